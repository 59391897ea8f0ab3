#pragma once
// How the main frame carries a feature window in a sub-window, whatever the
// window itself does: Esc leaves it as its close box does (an open drop-down
// inside it takes the key first and closes alone), the access keys of
// its buttons win over the frame's menu while the focus is inside it, a form
// that closes itself takes its sub-window along, and a window wider or taller
// than the frame's area is narrowed to the area so that every button stays
// in sight.
class QMdiSubWindow;
class QWidget;

// Sets all of the above up for sub, which carries form.
void CarryChildWindow(QMdiSubWindow *sub, QWidget *form);

// Narrows form (a fixed-size form in a sub-window) to what the frame's area
// shows, keeping its own size on each side where the area holds it.
void FitInFrameArea(QWidget *form);
