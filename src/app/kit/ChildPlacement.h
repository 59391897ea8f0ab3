#pragma once
// Where the main frame's child windows sit: centred in the frame's usable
// client area (MainClientWidth x MainClientHeight, stored by the main window
// at its last activation), and how a form sets up the sub-window that carries it.
#include <QtGlobal>
#include <qnamespace.h>

class QEvent;
class QMdiSubWindow;
class QWidget;

// The offset that centres an outer size in an area: (area - outer) / 2, an
// exact half rounded to the even neighbour (101 -> 50, 103 -> 52, -101 -> -50).
int CentreOffset(int area, int outer);

// Where a child window's frame goes along one side of an area: centred, but
// never before the area's start, so a window larger than the area keeps its
// top-left corner (its caption and its first controls) in sight and the rest
// is reached by scrolling the area.
int PlaceOffset(int area, int outer);

// The sub-window that carries form inside a QMdiArea, or null while the form
// stands alone.
QMdiSubWindow *SubWindowOf(const QWidget *form);
// Closes the sub-window that carries form (and the form with it), or the form
// itself when it stands alone.
void CloseChildForm(QWidget *form);

// Moves the form's sub-window (or the form itself when it stands alone) so
// that its outer frame is centred in the main window's usable client area
// (PlaceOffset: a window larger than the area starts at the area's edge).
void CentreInMainArea(QWidget *form);

// Gives the sub-window the form's border icons and makes it free itself, and
// the form with it, when it closes.
void SetUpSubWindow(QMdiSubWindow *sub, Qt::WindowFlags borderIcons);

// For a form the frame carries as a child window, called from its event():
// when the form is put into a sub-window, the sub-window gets the border
// icons; at the form's first show the sub-window is centred in the area the
// frame shows its child windows in (the user may move it after). placed
// remembers that first show.
void TrackChildWindow(QWidget *form, QEvent *event, Qt::WindowFlags borderIcons, bool &placed);

// Centres a top-level window over the visible main window (a window without
// owner that is still to appear over the frame); does nothing without one.
void CentreOverMainWindow(QWidget *window);
