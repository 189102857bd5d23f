#pragma once
// The two single-point commands of the main window: Map Cur maps where the
// telescope stands now; Go to point slews to the point in the chooser. Each
// connects for itself, does its one job and disconnects.

namespace vantrel {

struct Context;

// Opens the observatory for one command (the pointing check's too); false
// when the connection failed.
bool openObservatory(Context& ctx);

void mapCurrentPosition(Context& ctx);
void goToPoint(Context& ctx);

}  // namespace vantrel
