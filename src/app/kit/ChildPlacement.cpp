/*
 * Places the frame's child windows and sets up the QMdiSubWindow that carries a form.
 * CentreInMainArea uses the stored MainClientWidth and MainClientHeight. TrackChildWindow instead
 * measures the sub-window's actual parent, and does so once, at the form's first show.
 */
#include "app/kit/ChildPlacement.h"

#include "app/core/SysShare.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QWidget>
#include <cmath>

// With area 300 and outer 200 the result is 50. With area 100 and outer 200 it is -50, which
// PlaceOffset raises to 0.
int CentreOffset(int area, int outer) {
  // nearbyint follows the current rounding mode, round-to-nearest-even by default.
  return static_cast<int>(std::nearbyint((area - outer) / 2.0));
}

int PlaceOffset(int area, int outer) { return qMax(0, CentreOffset(area, outer)); }

QMdiSubWindow *SubWindowOf(const QWidget *form) {
  // A form counts as carried only while its direct parent is a QMdiSubWindow.
  return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

void CloseChildForm(QWidget *form) {
  if (!form) return;
  if (QMdiSubWindow *sub = SubWindowOf(form)) sub->close();
  else form->close();
}

void CentreInMainArea(QWidget *form) {
  if (!form) return;
  if (QMdiSubWindow *sub = SubWindowOf(form)) {
    // The sub-window's geometry is its outer frame, in the coordinates of
    // the area in which the frame shows its child windows.
    sub->move(PlaceOffset(MainClientWidth, sub->width()), PlaceOffset(MainClientHeight, sub->height()));
    return;
  }
  QWidget *w = form->window();
  // The standalone window is measured by its frame geometry, so its title bar and borders count in
  // the centring.
  const QSize outer = w->frameGeometry().size();
  w->move(PlaceOffset(MainClientWidth, outer.width()), PlaceOffset(MainClientHeight, outer.height()));
}

void SetUpSubWindow(QMdiSubWindow *sub, Qt::WindowFlags borderIcons) {
  if (!sub) return;
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // setWindowFlags replaces all earlier flags, so borderIcons decide which title-bar buttons
  // appear besides the title.
  sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | borderIcons);
}

void TrackChildWindow(QWidget *form, QEvent *event, Qt::WindowFlags borderIcons, bool &placed) {
  // ParentChange arrives when the form is put into a sub-window, which is why the flags are set
  // here.
  if (event->type() == QEvent::ParentChange) SetUpSubWindow(SubWindowOf(form), borderIcons);
  if (event->type() == QEvent::Show && !placed) {
    placed = true;
    if (QMdiSubWindow *sub = SubWindowOf(form); sub && sub->parentWidget()) {
      const QSize area = sub->parentWidget()->size();
      sub->move(PlaceOffset(area.width(), sub->width()), PlaceOffset(area.height(), sub->height()));
    }
  }
}

void CentreOverMainWindow(QWidget *window) {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
      // rect() is in the window's own coordinates, so its centre is half its size, and the move
      // lines up the two centres.
      window->move(w->frameGeometry().center() - window->rect().center());
      return;
    }
  }
}
