#pragma once
// What one visit of a point came to. The visit's steps return it and the run
// decides from it alone: the row's state, whether the row is done, and what
// the journal records.
#include "state/PointTable.h"

#include <string>

namespace vantrel {

struct Context;

struct VisitOutcome {
    // In rising weight: a finding never hides a weightier one, so a failure
    // after a star-count reject makes a failed visit.
    enum class Kind { Mapped, StarsRejected, NorthAngleRejected, OutOfBounds, Failed };
    Kind kind = Kind::Mapped;
    // The first error report the visit's own steps made; empty when none did
    // (the device steps report their failures themselves).
    std::string report;
    // The number of the visit's image, for the journal; empty when none was read.
    std::string imageNumber;

    void note(Kind found) {
        if (found > kind) kind = found;
    }
    void fail(const std::string& errorReport = {}) {
        note(Kind::Failed);
        if (report.empty()) report = errorReport;
    }
    bool failed() const { return kind == Kind::Failed; }
    // Neither failed nor out of bounds: the point is to be imaged.
    bool toImage() const { return kind == Kind::Mapped; }
};

// The row's state after a visit with this outcome.
PointState pointState(VisitOutcome::Kind kind);

// A failure of a visit's step: shown in the errors pane and counted, and kept
// as the visit's report when it is the first.
void reportFailure(Context& ctx, VisitOutcome& outcome, const std::string& report);

}  // namespace vantrel
