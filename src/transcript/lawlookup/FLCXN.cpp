#include "transcript/lawlookup/FLCXN.h"

#include "app/PubTool.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {
QPointer<TfrmFLCXN> frmFLCXN;
}

TfrmFLCXN::TfrmFLCXN() : TfrmFLCX(nullptr) {
  setObjectName(QStringLiteral("TfrmFLCXN"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
}

TfrmFLCXN::~TfrmFLCXN() {
  if (frmFLCXN == this) frmFLCXN = nullptr;
}

TfrmFLCXN *TfrmFLCXN::window() { return frmFLCXN; }

TfrmFLCXN *TfrmFLCXN::showLookup(QWidget *editor) {
  if (!frmFLCXN) {
    if (editor) SetFormTopMost(editor, false);
    frmFLCXN = new TfrmFLCXN;
    // Centred on the main window, like its twin inside it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
        frmFLCXN->move(w->frameGeometry().center() - frmFLCXN->rect().center());
        break;
      }
    }
  }
  frmFLCXN->show();
  frmFLCXN->raise();
  frmFLCXN->activateWindow();
  return frmFLCXN;
}
