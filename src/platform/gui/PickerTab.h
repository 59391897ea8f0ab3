#pragma once
// Tab in a date or time picker leaves the picker for the next control (Shift+Tab
// for the one before), as in every other control; the arrow keys and typing
// still move between and edit the picker's fields.
class QAbstractSpinBox;

void TabLeavesPicker(QAbstractSpinBox *picker);
