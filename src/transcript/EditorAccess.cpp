#include "transcript/EditorAccess.h"

#include "transcript/XWBL.h"

#include <QPointer>

// The one editor window; emptied when the window is destroyed.
static QPointer<TfrmXWBL> frmXWBL;

TfrmXWBL *EditorWindow() {
  // A window whose close was accepted is only waiting to be deleted.
  return frmXWBL && !frmXWBL->isClosing() ? frmXWBL.data() : nullptr;
}

bool EditorShowing() {
  TfrmXWBL *w = EditorWindow();
  return w && w->isVisible();
}

TfrmXWBL *ShowEditor(QWidget *owner, const EditorRequest &request) {
  TfrmXWBL *w = EditorWindow();
  if (!w) {
    w = new TfrmXWBL(request, owner);
    frmXWBL = w;
  }
  w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}
