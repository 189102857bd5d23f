#pragma once

namespace vantrel {

struct Context;

// Makes the observatory backends known to the object factory: "simulator"
// (the default). Problems with their settings go to the message line.
void addObservatoryBackends(Context& ctx);

}  // namespace vantrel
