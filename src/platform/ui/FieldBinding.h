#pragma once
// Keeps a widget and its core field in step both ways: the user's edits go
// into the field, the field's changes show in the widget. A binding ends when
// the widget is destroyed; fields outlive widgets.
#include "platform/Observable.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace vantrel {

// Positions and sizes are given in twips; 15 twips make a pixel.
constexpr int px(int twips) { return twips / 15; }

void bindText(QLineEdit* edit, TextField& field);
void bindText(QLabel* label, TextField& field);
void bindTitle(QWidget* window, TextField& field);
void bindCheck(QAbstractButton* box, CheckField& field);
void bindCombo(QComboBox* combo, ComboField& field);
void bindButton(QAbstractButton* button, ButtonState& state);
void bindAction(QAction* action, MenuItemState& state);
// Where a pane's view goes when text is appended: to the end each time, or
// only when the core asks (TextPane::scrollToEnd).
enum class PaneScroll { FollowAppends, OnRequest };
void bindPane(QPlainTextEdit* pane, TextPane& field, PaneScroll scroll = PaneScroll::FollowAppends);
// A vertical scroll bar whose upper arrow increases the field. Qt's bars grow
// downwards, so the bar holds the field mirrored within its range: the
// arrows, keys, wheel, dragging and drawing all agree.
void bindUpwardScrollBar(QScrollBar* bar, IntField& field);
// Runs `timer` while the state is enabled, with its interval.
void bindTimer(QTimer* timer, TimerState& state);

}  // namespace vantrel
