#include "app/ChildPlacement.h"

#include "app/core/SysShare.h"

#include <QMdiSubWindow>
#include <QWidget>
#include <cmath>

int CentreOffset(int area, int outer) {
  // nearbyint follows the current rounding mode, round-to-nearest-even by default.
  return static_cast<int>(std::nearbyint((area - outer) / 2.0));
}

QMdiSubWindow *SubWindowOf(const QWidget *form) {
  return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

void CentreInMainArea(QWidget *form) {
  if (!form) return;
  if (QMdiSubWindow *sub = SubWindowOf(form)) {
    // The sub-window's geometry is its outer frame, in the coordinates of
    // the area in which the frame shows its child windows.
    sub->move(CentreOffset(MainClientWidth, sub->width()),
              CentreOffset(MainClientHeight, sub->height()));
    return;
  }
  QWidget *w = form->window();
  const QSize outer = w->frameGeometry().size();
  w->move(CentreOffset(MainClientWidth, outer.width()),
          CentreOffset(MainClientHeight, outer.height()));
}

void SetUpSubWindow(QMdiSubWindow *sub, Qt::WindowFlags borderIcons) {
  if (!sub) return;
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | borderIcons);
}
