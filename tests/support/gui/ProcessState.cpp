#include "support/gui/ProcessState.h"

#include "app/AppLife.h"
#include "app/core/Handover.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"

#include <QApplication>
#include <QWidget>

void resetProcessState() {
  gate::setTestMode(true);
  gate::clear();
  applife::resetTerminated();
  SelectedRecordId.clear();
  EditorOpenMode.clear();
  CurUserNo.clear();
  CurUserName.clear();
  CurUserPass.clear();
  CurDeptNo.clear();
  CurLoginIP.clear();
  ServerDate.clear();
  MainClientWidth = 0;
  MainClientHeight = 0;
  ADOConn.reset();
  ConnStr = {};
  LoginConnStr = {};
  // Windows free themselves on close and their references clear when they
  // are destroyed; the ones left over are deleted so none leaks into the next test.
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
    else w->deleteLater();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
