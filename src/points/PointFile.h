#pragma once
// Point list files: reading one into the active list, writing the points not
// yet mapped, and the main window's point chooser.
#include "platform/Seams.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct Context;

inline constexpr std::string_view kPointFileFilter =
    "Data files (*.dat)|*.dat|Text files (*.txt)|*.txt|All files (*.*)|*.*";

// File > Select input file: asks for the file with the open dialog, then
// reads it as readNamedPointFile. Nullopt for a cancel (reported like a
// failure) and when the file was not read.
std::optional<int> readPointFile(Context& ctx);
// Reads the file at `path` into the active list. Gives the number of lines
// read, or nullopt when the file was not read (a failure reported on the
// message line).
std::optional<int> readNamedPointFile(Context& ctx, const std::string& path);

// Makes `lines` the active list as reading a file does: the rows filled and
// waiting, GO, Stop and Go to point enabled, the chooser refilled, the list
// shown to its watchers. More lines than the table holds are refused (false).
bool usePointLines(Context& ctx, const std::vector<std::string>& lines);

// One more than the highest position number of the active list's rows; 1
// when there is none that reads as a number.
long nextPositionNumber(const Context& ctx);

// File > Save unmapped points to file.
void saveUnmappedPoints(Context& ctx);

// Asks for a file with the save dialog and writes the rows not done to it.
// A cancel does nothing; a failure shows `failureLead`, the path, ".", the
// step and the failure.
void savePointsThroughDialog(Context& ctx, const FileDialogRequest& request, std::string_view failureLead);

// Writes the rows not done, each followed by CR LF, as the new
// content of `path`. Raises AutomationError; the callers report.
void writePointFile(Context& ctx, const std::string& path);

// Refills the point chooser from rows 0 to n-1 and selects the first entry.
void fillPointChooser(Context& ctx, int n);

// Makes rows 0 to n-1 the list shown to its watchers, every row waiting and
// no run's progress shown.
void publishPointList(Context& ctx, int n);

// GO, Stop and Go to point are enabled together once a list is active.
void enableListButtons(Context& ctx, bool enabled);

}  // namespace vantrel
