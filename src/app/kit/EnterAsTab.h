#pragma once
// Enter as Tab: the form sees every key before its controls, and Enter
// (Return or the keypad's Enter) in any of its controls moves the focus to the
// next control in tab order, as Tab would. On a focused push button Enter
// presses the button instead. Other keys pass unchanged.
class QWidget;

// Watches every key meant for a control inside form for as long as the form
// lives. Installing twice on one form has no further effect.
void InstallEnterAsTab(QWidget *form);

// The control after from in form's tab order (wrapping round inside the form),
// or null when there is none that takes the focus by Tab.
QWidget *NextTabControl(QWidget *form, QWidget *from);
