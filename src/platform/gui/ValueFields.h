#pragma once
// Rules for the fields whose value is picked from a range or a list: date and
// time pickers, number boxes and drop-down lists, in every window.

// Installs them for the whole program, once (a second call does nothing):
// - the mouse wheel changes such a field only while it has the focus; over
//   any other one it scrolls the panel or list that holds the field, as over
//   a label, and it never gives such a field the focus;
// - every date and time picker takes a date typed as it is written, and one
//   that shows no date keeps it until the user picks a day (DateTyping.h).
void InstallValueFieldRules();
