#pragma once
// The rows a mapping pass visits, in the order it visits them, when the run
// takes the shortest visiting order.
#include "run/VisitOrder.h"

#include <optional>
#include <vector>

namespace vantrel {

struct Context;
struct PointTable;

// The point of a row's line; none when its coordinates are not numbers.
std::optional<SkyPlace> placeOfRow(const PointTable& table, int row);

// The open rows, shortest estimated order first from where the mount and
// dome are now; rows without usable coordinates come last, in list order.
std::vector<int> shortestPassOrder(Context& ctx);

// For the informative order: moves to rows[step] the open row of
// rows[step...] with usable coordinates that the model probe finds teaches
// the fit most per second of moving there from where the last visit left the
// mount. Nothing moves when no such row is left or the probe is not set.
void bringMostInformativeForward(Context& ctx, std::vector<int>& rows, std::size_t step);

}  // namespace vantrel
