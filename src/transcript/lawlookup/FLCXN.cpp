/*
 * Keeps at most one editor lookup window open: a guarded pointer holds it, showLookup creates it
 * on first need and otherwise brings the existing one forward, and window() hands it out.
 */
#include "transcript/lawlookup/FLCXN.h"

#include "app/kit/ChildPlacement.h"
#include "app/kit/PubTool.h"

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
  // The pointer is cleared only by the window it holds, so the next showLookup builds a new
  // window.
  if (frmFLCXN == this) frmFLCXN = nullptr;
}

TfrmFLCXN *TfrmFLCXN::window() { return frmFLCXN; }

TfrmFLCXN *TfrmFLCXN::showLookup(QWidget *editor) {
  if (!frmFLCXN) {
    if (editor) SetFormTopMost(editor, false);
    frmFLCXN = new TfrmFLCXN;
    CentreOverMainWindow(frmFLCXN);  // like its twin inside the frame
  }
  frmFLCXN->show();
  frmFLCXN->raise();
  frmFLCXN->activateWindow();
  return frmFLCXN;
}
