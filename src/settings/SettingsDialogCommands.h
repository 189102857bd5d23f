#pragma once
// The settings dialog's logic: checking and saving the defaults, the two GET
// buttons, the folder and TheSky version items of its File menu.
#include <string>
#include <string_view>

namespace vantrel {

struct Context;

// The text when it is a number from `lowest` to `highest` (a whole number when
// `whole`); otherwise its message box and an empty text.
std::string validateField(Context& ctx, const std::string& text, std::string_view name, double lowest, double highest,
                          bool whole);

// Hangs the dialog's handler on the confirm box (its click sets confirmMode
// at once); returns the listener to remove.
int connectSettingsDialog(Context& ctx);

// Done: checks nine fields, writes every key, refreshes the committed
// settings and hides the dialog. A refused field leaves everything as it was.
void settingsDoneClicked(Context& ctx);
// Cancel: hides the dialog; the fields keep their edits.
void settingsCancelClicked(Context& ctx);
// GET beside the north angle: plate-solves the image open in the camera
// program and shows its north angle.
void northAngleGetClicked(Context& ctx);
// GET beside the image scale: the scale stored by the sibling tool Ondrel.
void imageScaleGetClicked(Context& ctx);

enum class OutputFolder { Log, Csv, Unmapped };
// One of the three folder items: chooses a folder and stores it at once.
void folderItemClicked(Context& ctx, OutputFolder which);
// "Use TheSky version 6", kept in step with the main window's item.
void versionItemClicked(Context& ctx);

}  // namespace vantrel
