#pragma once
// The limits editor's Import... and Export...: what Import brings in goes
// into the rows being edited, so Done keeps it and Cancel drops it as any
// other edit.
namespace vantrel {

struct Context;

// Asks for a file and replaces the edited rows with its horizon (the format
// recognised from the file); a file that cannot be used changes nothing and a
// box names the line and the reason.
void importHorizonClicked(Context& ctx);
// Asks for a file and writes the edited profile, filled, in the format its
// extension names (.hpts, .hrz or .txt; otherwise our csv).
void exportHorizonClicked(Context& ctx);

}  // namespace vantrel
