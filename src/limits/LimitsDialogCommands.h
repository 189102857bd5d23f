#pragma once
// The horizon limits editor's logic: the profile drawn on an azimuth/altitude
// chart in twips (azimuth 0 at x 300 to 360 at x 11100, altitude 0 at y 4800
// to 90 at y 300), its markers, lines and limit bars, and its events.
#include <string>

namespace vantrel {

struct Context;

enum class MouseButton { Left, Right, Other };
enum class KeypadKey { Plus, Minus };
enum class LimitBar { Low, High };

// Loads the profile and makes the markers, bars and lines. False when the
// opening failed; its box has been shown, the profile in force before is
// back, and the window must close.
bool limitsEditorOpened(Context& ctx);
// The window closes, however it is closed. Unless Done applied the edits,
// the profile and azimuth limits in force at opening come back, filled as
// they were; nothing is stored.
void limitsEditorClosed(Context& ctx);

// A press on the chart, not on a marker or bar.
void chartPressed(Context& ctx, MouseButton button, int x, int y);
// A press on marker `number`, at (offsetX, offsetY) inside it.
void markerPressed(Context& ctx, int number, int offsetX, int offsetY, bool shiftAlone);
// A press on a limit bar, `offsetX` inside it: the bar is dragged.
void barPressed(Context& ctx, LimitBar bar, int offsetX);
// The pointer of the drag in progress is at (x, y) of the window: the status
// label tells where the marker would drop, or which azimuth the bar stands for.
void dragMoved(Context& ctx, int x, int y);
// The drag in progress ends at (x, y) of the window.
void dropped(Context& ctx, int x, int y);
// A keypad key, with Shift alone held or not.
void keypadPressed(Context& ctx, KeypadKey key, bool shiftAlone);

void clearClicked(Context& ctx);
// Applies the profile (setLimits), then closes the editor.
void limitsDoneClicked(Context& ctx);
void limitsCancelClicked(Context& ctx);

// The routines the events use.
void drawLines(Context& ctx);
void eraseLines(Context& ctx);
// Moves marker `number` to (alt, az): its old row is cleared and row az
// takes it. A row that holds another point refuses the move ("Illegal
// move."); false then.
bool makeMoveReal(Context& ctx, int number, int alt, int az);
void resetLimits(Context& ctx);
// A control point at (alt, az) with its marker's corner at (left, top), as
// the right button makes one.
void newControlPoint(Context& ctx, int alt, int az, int left, int top);
// A control point at a position in degrees, rounded to whole ones, under the
// right button's rules: "Outside boundaries" or "Duplicate point" in the
// click label and false when it cannot go there.
bool addPointAt(Context& ctx, double azimuth, double altitude);
// The markers and lines made again from the profile's rows, after the rows
// were replaced as a whole.
void showProfile(Context& ctx);

}  // namespace vantrel
