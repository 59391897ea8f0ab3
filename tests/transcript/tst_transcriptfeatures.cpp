// The main window's commands for the law lookup and template management:
// each opens its child window in the frame, one of a kind, and the window's
// own "退出" closes it.
#include "app/Main.h"
#include "app/SysLogin.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/Register.h"
#include "transcript/lawlookup/FLCX.h"
#include "transcript/templatefolders/MBGL.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <memory>

class TstTranscriptFeatures : public GuiTestCase {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;
  std::unique_ptr<TfrmLogin> m_login;

protected:
  // Registers the transcript windows first, so the frame's commands can create them, then sets up
  // a test folder with an admin login.
  void setUp() override {
    RegisterTranscriptWindows();
    m_folder = std::make_unique<TestFolder>();
    m_folder->loginAdmin();
    m_login = std::make_unique<TfrmLogin>();
  }
  // Releases the login before the folder, the reverse of the order setUp built them in.
  void tearDown() override {
    m_login.reset();
    m_folder.reset();
  }

private slots:
  // Two different command names, a tool-bar one and a menu one, are expected to open the same
  // TfrmMBSZ window.
  void frameCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("tool bar 法规查询") << "tbFLCX" << "TfrmFLCX" << "法律法规条文查询";
    QTest::newRow("tool bar 模版管理") << "tbSearchTax" << "TfrmMBSZ" << "模版设置";
    QTest::newRow("menu 模版管理") << "A_MBGL" << "TfrmMBSZ" << "模版设置";
  }
  void frameCommands() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    TfrmMain w(m_login.get());
    w.show();
    QAction *action = w.findChild<QAction *>(command);
    QVERIFY(action);
    action->trigger();
    action->trigger();  // brings the open one forward
    // Triggering twice must still leave only one sub-window, which proves the second trigger
    // reused the open window.
    const QList<QMdiSubWindow *> subs = w.mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QWidget *form = subs.first()->widget();
    QCOMPARE(QString(form->metaObject()->className()), window);
    QCOMPARE(form->windowTitle(), caption);
    // The sub-window must not offer a maximize button.
    QVERIFY(!(subs.first()->windowFlags() & Qt::WindowMaximizeButtonHint));

    // The QPointer turns null once the form is deleted, so the wait below ends only after the exit
    // really destroys it.
    QPointer<QWidget> gone = form;
    clickButton(form, "btnExit");
    QTRY_VERIFY(gone.isNull());
    QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
  }
};

QTEST_MAIN(TstTranscriptFeatures)
#include "tst_transcriptfeatures.moc"
