#pragma once
// The limits editor's Add mount position: the telescope pointed at the tree
// line gives a control point there.
namespace vantrel {

struct Context;

// Connects for one operation as Map Cur does, reads the telescope's Az/Alt,
// disconnects, and adds a control point there under the right button's
// rules. The status label says where the mount was.
void addMountPositionClicked(Context& ctx);

}  // namespace vantrel
