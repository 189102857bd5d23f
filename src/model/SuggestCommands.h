#pragma once
// Suggested points for the program's own model: the request that
// `--suggest` and the pointing-model window share, and the window's
// "Suggest points...", "Use them" and "Save to file...".
#include "model/PointSuggestion.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct Context;
namespace model {
class LiveModel;
struct ModelAnalysis;
}  // namespace model

// `count` picks at the site and on the mount kind of the recorded points,
// between the altitudes the point list dialog's generator would use.
model::SuggestRequest suggestRequestFor(const Context& ctx, const model::ModelAnalysis& analysis, int count);

// The point list dialog's remembered altitude range, where the generator
// would accept it.
void takePointListAltitudes(const Context& ctx, model::SuggestRequest& request);

struct SuggestedList {
    std::vector<model::SuggestedPoint> points;
    // Their point lines, numbered on from the active list's highest when
    // they were chosen, so that the list used and the file saved agree.
    std::vector<std::string> lines;
    // "With the 12 suggested points: largest sigma 1.10″ (now 2.30″)".
    std::string prediction;
};

// The largest predicted sigma of the fit's terms with `points` added to the
// points it fitted, then of those alone, at `noise` arc seconds an axis;
// the points placed as `request` chose them.
std::string suggestionPredictionText(const model::ModelAnalysis& analysis,
                                     const std::vector<model::SuggestedPoint>& points,
                                     const model::SuggestRequest& request, double noise);

// How many "Suggest points..." offers first.
inline constexpr int kSuggestedAtFirst = 12;

// "Suggest points...": asks how many, then chooses them for the fit shown.
// Nullopt when the question is cancelled; none, with a message box saying
// why, when there is no fit, no horizon limits or no room.
std::optional<SuggestedList> suggestModelPoints(Context& ctx, const model::LiveModel& live);

// "Use them": the lines become the active list as a list read from a file
// does. Refused while a run or a single-point command is under way.
void useSuggestedPoints(Context& ctx, const std::vector<std::string>& lines);

// "Save to file...": the lines as a point list file.
void saveSuggestedPoints(Context& ctx, const std::vector<std::string>& lines);

}  // namespace vantrel
