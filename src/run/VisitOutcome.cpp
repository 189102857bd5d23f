#include "run/VisitOutcome.h"

#include "config/Output.h"

namespace vantrel {

PointState pointState(VisitOutcome::Kind kind) {
    switch (kind) {
        case VisitOutcome::Kind::Mapped:
            return PointState::Mapped;
        case VisitOutcome::Kind::StarsRejected:
            return PointState::RejectedStars;
        case VisitOutcome::Kind::NorthAngleRejected:
            return PointState::RejectedNorthAngle;
        case VisitOutcome::Kind::OutOfBounds:
            return PointState::Skipped;
        case VisitOutcome::Kind::Failed:
            break;
    }
    return PointState::Failed;
}

void reportFailure(Context& ctx, VisitOutcome& outcome, const std::string& report) {
    outcome.fail(report);
    reportError(ctx, report);
}

}  // namespace vantrel
