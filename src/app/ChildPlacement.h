#pragma once
// Where the main frame's child windows sit: centred in the frame's usable
// client area (MainClientWidth x MainClientHeight, stored by the main window
// at its last activation), and how a form sets up the sub-window that carries it.
#include <QtGlobal>
#include <qnamespace.h>

class QMdiSubWindow;
class QWidget;

// The offset that centres an outer size in an area: (area - outer) / 2, an
// exact half rounded to the even neighbour (101 -> 50, 103 -> 52, -101 -> -50).
int CentreOffset(int area, int outer);

// The sub-window that carries form inside a QMdiArea, or null while the form
// stands alone.
QMdiSubWindow *SubWindowOf(const QWidget *form);

// Moves the form's sub-window (or the form itself when it stands alone) so
// that its outer frame is centred in the main window's usable client area.
// There is no clamping: a window larger than the area gets a negative place.
void CentreInMainArea(QWidget *form);

// Gives the sub-window the form's border icons and makes it free itself, and
// the form with it, when it closes.
void SetUpSubWindow(QMdiSubWindow *sub, Qt::WindowFlags borderIcons);
