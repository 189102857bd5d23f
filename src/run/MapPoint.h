#pragma once
// Mapping one position once the telescope is there: exposure, image number,
// plate solve, north angle and star checks, AutoMap, and the record of the
// outcome, which is returned.
#include "observatory/Exposure.h"
#include "run/VisitOutcome.h"

#include <string>

namespace vantrel {

struct Context;

// The main window's bin mode compared exactly: "1x1" 1, "2x2" 2, "3x3" 3,
// anything else 2.
int binFactor(const Context& ctx);

// True when the measured north angle lies inside the window of width
// `tolerance` around `expected` (which wraps through 0/360).
bool northAngleAccepted(double measured, double expected, double tolerance);

// `pointNumber` is the 1-based row of the point in the list; 0 maps the
// telescope's current position (Map Cur), whose azimuth and altitude texts
// are in the run state like a row's.
// `shutterClosed` is told when the image's shutter has closed (see exposeImage).
VisitOutcome mapPoint(Context& ctx, int pointNumber, const ShutterClosed& shutterClosed = {});

}  // namespace vantrel
