#pragma once
// Moving the focus as Tab does, and Tab in a date or time picker.
class QAbstractSpinBox;
class QWidget;

// The control Tab (Shift+Tab when backwards) moves to from `from`: the next in
// the window's focus chain that takes the focus by Tab, is enabled and shown,
// lies inside scope and not inside from; null when the chain comes round
// without one.
QWidget *TabNeighbour(QWidget *from, QWidget *scope, bool backwards = false);

// Tab in the picker leaves it for the next control (Shift+Tab for the one
// before), as in every other control; the arrow keys and typing still move
// between and edit the picker's fields. In a date or time picker a click
// selects the field under the mouse, so digits typed next replace it.
void TabLeavesPicker(QAbstractSpinBox *picker);
