#pragma once
// The point list dialog's logic: its fields filled from the store, the checks
// of Make List, and the generation from the fields.
#include <optional>
#include <string>
#include <string_view>
#include "platform/StoreNames.h"

namespace vantrel {

struct Context;

// Section "resume" of the store (the same section as "Resume").
inline constexpr std::string_view kPointListSection = keys::section::pointList;

// Make List's box after a generation that made no list.
inline constexpr std::string_view kListNotMadeMessage =
    "An error occured while creating the list of points. The values on this form have not been saved, and a "
    "valid list has not been created.";

// Fills the fields and boxes from the remembered parameters (their defaults
// when missing) and disables Save to file. A box whose stored text is not 0
// or 1 takes its default.
void loadPointListFields(Context& ctx);

// One remembered field's text (`key` as the store names it), its default
// when missing, without touching the dialog's fields.
std::string rememberedPointListText(const Context& ctx, std::string_view key);

// Checks every field in order, one message box per refused check. 1 when all
// are good, -1 otherwise. A number that does not fit 16 bits is refused.
int validateInputs(Context& ctx);

// The dialog's events.
// Opening: the fields from the store, an empty list view, Done enabled and
// Save to file disabled.
void pointListOpened(Context& ctx);
// Make List: checks, generates, activates the list and remembers the values,
// then shows the list's predicted largest sigma. A press while a list is
// being made is ignored.
void makeListClicked(Context& ctx);
// Save to file: writes the active list to a file chosen in the save dialog.
void saveListClicked(Context& ctx);
// Done: closes the dialog; nothing is saved.
void pointListDoneClicked(Context& ctx);

// "Predicted largest sigma: 1.23″ (noise 3.54″ an axis)" for the active
// list, or why none can be predicted; empty when nothing predicts.
std::string listPredictionText(const Context& ctx);

// A field's number as a 16-bit whole number, halves to even; nullopt when
// it is not numeric or does not fit.
std::optional<int> sixteenBitValue(std::string_view text);

// Hands the fields' whole-number values to the column grid (ALT first on)
// or the row grid. The fields must have passed validateInputs. Returns the
// generator's result.
int generateFromFields(Context& ctx);

}  // namespace vantrel
