// The program's end as the user sees it, on an X server of the test's own:
// 退出系统 and then 确定 are clicked on the main window while the program's
// own office (with the program's own limits) shows a document, holds only
// its Start Center, or is stopped (SIGSTOP). A notice over the main window
// tells why the program is still there, and the end is bounded.
#include "app/Main.h"
#include "app/ProgramEnd.h"
#include "app/SysLogin.h"
#include "app/kit/AppLife.h"
#include "platform/wordproc/LibreOfficeWriter.h"
#include "support/OfficeLeftovers.h"
#include "support/OfficeProcesses.h"
#include "support/PrivateDisplay.h"
#include "support/XScreen.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QtTest>

#include <csignal>

using namespace wordproc;

class TestProgramEnd : public QObject {
  Q_OBJECT
  TestFolder *m_tf = nullptr;

private slots:
  void initTestCase() {
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
  }
  void cleanupTestCase() {
    ConfigureOffice(OfficeSettings());
    delete m_tf;
  }
  void init() { applife::resetTerminated(); }

  void quitWithTheOffice_data() {
    QTest::addColumn<QString>("office");
    QTest::addColumn<bool>("officeLeft");  // the office runs on after the program
    QTest::addColumn<int>("minMs");        // how long the end takes at least
    QTest::addColumn<int>("maxMs");        // and at most
    // The program's own limit, 30 s, is waited for; then the office is ended.
    QTest::newRow("office stopped") << "stopped" << false << 29500 << 40000;
    QTest::newRow("only its Start Center") << "start center" << false << 0 << 10000;
    QTest::newRow("a document shown") << "document" << true << 0 << 5000;
  }
  void quitWithTheOffice() {
    QFETCH(QString, office);
    QFETCH(bool, officeLeft);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    QTemporaryDir profile;
    const OfficeLeftovers leftovers({profile.path()});  // of the office the test ends itself
    // The office the program runs, in a profile of the test's own.
    OfficeSettings settings = ProgramOfficeSettings(m_tf->path());
    settings.profileDir = profile.path();
    settings.pluginDir = TARVELON_PLUGIN_DIR;
    ConfigureOffice(settings);
    const auto noOfficeLeft = qScopeGuard([&profile] { KillProcessesWithProfile(profile.path()); });
    const QString target = m_tf->path("导出文件/结束.doc");
    QVERIFY_THROWS_NO_EXCEPTION(
        Office().produce({m_tf->path("提问模板/询问模版.doc"), target, "询问笔录", {{{"#XM", "张三"}}, {}}}));
    const QList<qint64> bins = ProcessesWithProfile(profile.path(), true);
    QCOMPARE(bins.size(), 1);
    if (office == "start center") {
      // The user closes the document in the office's window.
      QProcess::execute("xdotool", {"mousemove", "512", "400", "click", "1", "sleep", "0.5", "key", "ctrl+w"});
      QTRY_COMPARE_WITH_TIMEOUT(Office().openCopy(target), OpenCopy::None, 15000);
    }
    if (office == "stopped") QCOMPARE(::kill(pid_t(bins.first()), SIGSTOP), 0);

    TfrmLogin login;
    auto *main = new TfrmMain(&login);
    const auto noWindowLeft = qScopeGuard([main] { delete main; });
    main->setGeometry(main->screen()->availableGeometry());
    main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Over the office's window: no window manager raises it.
    main->raise();
    QTest::qWait(300);

    // 退出系统, then 确定 in the question, as the user clicks them.
    auto *exit = main->findChild<QAction *>("tbExit");
    QVERIFY(exit);
    QWidget *exitButton = main->findChild<QToolBar *>("CoolBar1")->widgetForAction(exit);
    QVERIFY(exitButton);
    QString question;
    QTimer clicks;
    bool exitClicked = false;
    connect(&clicks, &QTimer::timeout, [&] {
      if (!exitClicked) {
        exitClicked = true;
        ClickOn(exitButton);
        return;
      }
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || !question.isEmpty()) return;
      question = box->text();
      ClickOn(box->button(QMessageBox::Ok));
    });
    clicks.start(300);
    QTimer giveUp;  // a test that goes wrong does not wait for ever
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    clicks.stop();
    giveUp.stop();
    QCOMPARE(question, QStringLiteral("您确定要退出本系统吗？"));

    // What the X server shows one second into the end.
    QString mainState;
    bool mainEnabled = true;
    QString noticeState;
    QString noticeText;
    QTimer look;
    look.setSingleShot(true);
    connect(&look, &QTimer::timeout, [&] {
      mainState = MapState(main->winId());
      mainEnabled = main->isEnabled();
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || !label->isVisible()) continue;
        noticeText = label->text();
        noticeState = MapState(label->winId());
      }
    });
    look.start(1000);
    QElapsedTimer clock;
    clock.start();
    EndProgram(main);
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= minMs && took < maxMs, qPrintable(QString::number(took)));
    if (took > 1500) {
      // The main window, drawn again over the question and closed to the
      // user, with the notice over it.
      QCOMPARE(mainState, QStringLiteral("IsViewable"));
      QVERIFY(!mainEnabled);
      QCOMPARE(noticeText, QStringLiteral("正在关闭LibreOffice，请稍候……"));
      QCOMPARE(noticeState, QStringLiteral("IsViewable"));
    }
    // Nothing of the program is on the screen afterwards.
    QCOMPARE(MapState(main->winId()), QStringLiteral("IsUnMapped"));
    for (QWidget *w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    if (officeLeft)
      QCOMPARE(ProcessesWithProfile(profile.path(), true), bins);
    else
      QCOMPARE(ProcessesWithProfile(profile.path(), false), QList<qint64>());
  }
};

// The program's windows and its office's on an X server of the test's own.
TARVELON_TEST_MAIN_ON_PRIVATE_DISPLAY(TestProgramEnd)
#include "tst_programend.moc"
