// Every command of the main window opens its own window, in the program as
// it is put together: child windows in the frame, dialogs run over it.
#include "records/Register.h"
#include "records/petition/Register.h"
#include "support/frame/FrameSession.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/Register.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Clicks the command where the user reaches it: its tool button, or its entry
// in the drop-down menu of the menu bar.
void clickCommand(TfrmMain &frame, QAction *action) {
  for (QObject *o : action->associatedObjects()) {
    if (auto *bar = qobject_cast<QToolBar *>(o)) {
      QWidget *button = bar->widgetForAction(action);
      QVERIFY(button && button->isVisible());
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  for (QObject *o : action->associatedObjects()) {
    if (auto *menu = qobject_cast<QMenu *>(o)) {
      menu->popup(frame.mapToGlobal(QPoint(0, 0)));
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      const QRect entry = menu->actionGeometry(action);
      QVERIFY(!entry.isEmpty());
      QTest::mouseClick(menu, Qt::LeftButton, {}, entry.center());
      return;
    }
  }
  QFAIL(qPrintable("no button or menu entry for " + action->objectName()));
}

} // namespace

class TestMainCommands : public GuiTestCase {
  Q_OBJECT
private slots:
  void commandOpensItsWindow_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("询问笔录 (menu)") << "actXWBL" << "TfrmSearchTHDX" << false;
    QTest::newRow("询问笔录 (tool bar)") << "tbBill" << "TfrmSearchTHDX" << false;
    QTest::newRow("呈请文书 (menu)") << "A_CQBG" << "TfrmCQBG" << false;
    QTest::newRow("呈请文书 (tool bar)") << "ToolButton1" << "TfrmCQBG" << false;
    QTest::newRow("模板管理 (menu)") << "A_MBGL" << "TfrmMBSZ" << false;
    QTest::newRow("模板管理 (tool bar)") << "tbSearchTax" << "TfrmMBSZ" << false;
    QTest::newRow("空白笔录 (menu)") << "actKBBL" << "TfrmKBBL" << false;
    QTest::newRow("空白笔录 (tool bar)") << "ToolButton2" << "TfrmKBBL" << false;
    QTest::newRow("法规查询") << "tbFLCX" << "TfrmFLCX" << false;
    QTest::newRow("单位设置") << "A_DWSZ" << "TfrmSysDWSZ" << false;
    QTest::newRow("用户管理") << "A_YHGL" << "TfrmUser" << false;
    QTest::newRow("修改密码") << "tbEditPassword" << "TfrmEditPass" << true;
    QTest::newRow("关于") << "actAbout" << "TfrmAbout" << true;
    QTest::newRow("锁定") << "tbLock" << "TfrmLock" << true;
  }
  void commandOpensItsWindow() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(bool, dialog);
    FrameSession session(QSize(1366, 768));
    RegisterTranscriptWindows();
    RegisterRecordWindows();
    RegisterPetitionWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&session.frame));
    auto *action = session.frame.findChild<QAction *>(command);
    QVERIFY(action);

    QString shown;
    if (dialog)
      whenModal([&shown](QWidget *modal) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        qobject_cast<QDialog *>(modal)->done(QDialog::Rejected);
      });
    clickCommand(session.frame, action);
    if (!dialog) {
      QMdiSubWindow *sub = session.frame.mdiArea()->activeSubWindow();
      QVERIFY(sub && sub->widget());
      shown = QString::fromLatin1(sub->widget()->metaObject()->className());
      QCOMPARE(session.frame.mdiArea()->subWindowList().size(), 1);
    }
    QTRY_COMPARE(shown, window);
  }
};

QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
