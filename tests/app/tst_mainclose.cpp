// The main window's close box on an X server of the test's own, clicked as a
// window manager passes it on, while the law lookup has a rich-text law
// converted: no window closes and the lookup says why; 退出系统 does nothing
// either; every window goes on answering the user's clicks and keys, the
// conversion ends as it would have (done, 取消, its time limit), nothing
// typed is lost, and afterwards the close box asks the quit question, which
// is answered.
#include "app/Main.h"
#include "app/SysLogin.h"
#include "app/kit/AppLife.h"
#include "support/CloseRequest.h"
#include "support/PrivateDisplay.h"
#include "support/XScreen.h"
#include "support/TestFolder.h"
#include "transcript/Register.h"
#include "transcript/core/RtfToHtml.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {

void typeText(const QString &text) { QProcess::execute("xdotool", {"type", "--delay", "20", text}); }

QMessageBox *shownBox() {
  auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

const QString Refusal = QStringLiteral("正在转换法规“乙法”：转换结束或点击“取消”之前，不能关闭窗口或退出系统。");

} // namespace

class TestMainClose : public QObject {
  Q_OBJECT
  TestFolder *m_tf = nullptr;

private slots:
  void initTestCase() {
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
    RegisterTranscriptWindows();
    const QString laws = m_tf->path("法律法规");
    writeGbkFile(laws + "/zdxx.ini", "[法规类别]\r\n1=乙法\r\n");
    QFile rtf(laws + "/乙法.txt");
    QVERIFY(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rtf.write("{\\rtf1\\ansi plain text\\par}");
  }
  void cleanupTestCase() {
    setOfficeProgram("soffice");
    setOfficeTimeout(120);
    delete m_tf;
  }
  void init() { applife::resetTerminated(); }

  void closeBoxDuringConversion_data() {
    QTest::addColumn<QString>("end");      // how the conversion ends
    QTest::addColumn<int>("officeSeconds"); // how long the office takes
    QTest::newRow("converted") << "converted" << 6;
    QTest::newRow("取消") << "cancel" << 60;
    QTest::newRow("time limit") << "limit" << 60;
  }
  void closeBoxDuringConversion() {
    QFETCH(QString, end);
    QFETCH(int, officeSeconds);
    // An office that takes its time, then writes what LibreOffice writes.
    const QString office = m_tf->path("office.sh");
    QFile program(office);
    QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    program.write(QStringLiteral("#!/bin/sh\n"
                                 "while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                                 "sleep %1\n"
                                 "printf '<html><body><p>第一条 plain text</p></body></html>' > \"$out/law.html\"\n")
                      .arg(officeSeconds)
                      .toUtf8());
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    setOfficeProgram(office);
    setOfficeTimeout(end == "limit" ? 6 : 120);

    TfrmLogin login;
    auto *main = new TfrmMain(&login);
    const auto noWindowLeft = qScopeGuard([main] { delete main; });
    main->setGeometry(main->screen()->availableGeometry());
    main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QWidget *lookup = main->openFeature(features::Window::LawLookup);
    QVERIFY(lookup);
    QVERIFY(QTest::qWaitForWindowExposed(lookup));
    QTest::qWait(300);
    auto *label = lookup->findChild<QLabel *>("Label6");
    auto *cancel = lookup->findChild<QAbstractButton *>("btnCancel");
    auto *where = lookup->findChild<QLineEdit *>("edtWhere");
    lookup->findChild<QComboBox *>("cmbFLLB")->setCurrentIndex(0);
    QWidget *exitButton =
        main->findChild<QToolBar *>("CoolBar1")->widgetForAction(main->findChild<QAction *>("tbExit"));
    QVERIFY(exitButton);

    // The user's steps, each taken once what it waits for is on the screen.
    QStringList failures;
    auto check = [&failures](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    QElapsedTimer clock;
    clock.start();
    qint64 since = 0;
    QStringList questions;
    using Step = std::function<bool()>;
    const QList<Step> steps = {
        [&] {
          ClickOn(where);
          typeText("plain");
          ClickOn(lookup->findChild<QWidget *>("btnOK"));
          return true;
        },
        [&] {  // the conversion runs: the close box
          if (!cancel->isVisible()) return false;
          QTest::qWait(400);
          check(SendCloseRequest(quint32(main->winId())), "close request not sent");
          since = clock.elapsed();
          return true;
        },
        [&] {  // refused and said so; 退出系统 likewise does nothing
          if (label->text() != Refusal) {
            if (clock.elapsed() - since < 3000) return false;
            check(false, "no refusal shown: " + label->text());
          }
          check(!shownBox(), "a box opened on the close box");
          check(MapState(main->winId()) == "IsViewable", "main window not shown");
          check(label->isVisible(), "refusal not visible");
          ClickOn(exitButton);
          since = clock.elapsed();
          return true;
        },
        [&] {
          if (clock.elapsed() - since < 600) return false;
          check(!shownBox(), "a box shown after 退出系统 during the conversion");
          check(main->isVisible(), "main window gone");
          if (end == "cancel") ClickOn(cancel);
          since = clock.elapsed();
          return true;
        },
        [&] {  // the conversion ends as it would have
          if (end == "limit") {
            QMessageBox *box = shownBox();
            if (!box) return false;
            check(box->text().contains("LibreOffice在6秒内未完成转换"), "time limit: " + box->text());
            ClickOn(box->button(QMessageBox::Ok));
            return true;
          }
          if (cancel->isVisible()) return false;
          if (end == "cancel") check(clock.elapsed() - since < 2500, "取消 took too long");
          return true;
        },
        [&] {  // every window answers: the lookup takes typed keys
          if (shownBox() || cancel->isVisible() || label->isVisible()) return false;
          auto *set = lookup->findChild<QTabWidget *>("pageSet");
          if (end == "converted") {
            check(set && set->count() == 1 && set->tabText(0) == "乙法", "no result page");
            if (set && set->count() == 1)
              check(qobject_cast<QTextEdit *>(set->widget(0))->toPlainText().contains("plain text"), "law not shown");
          } else {
            check(!set, "a result page after an ended conversion");
          }
          check(where->text() == "plain", "typed text lost: " + where->text());
          ClickOn(where);
          QProcess::execute("xdotool", {"key", "End"});
          typeText("2");
          return true;
        },
        [&] {
          if (where->text() != "plain2") return false;
          check(SendCloseRequest(quint32(main->winId())), "close request not sent");
          return true;
        },
        [&] {  // the quit question, answered 取消: the program stays
          QMessageBox *box = shownBox();
          if (!box) return false;
          questions << box->text();
          ClickOn(box->button(QMessageBox::Cancel));
          return true;
        },
        [&] {
          if (shownBox()) return false;
          check(main->isVisible() && !applife::terminated(), "program ended on 取消");
          check(SendCloseRequest(quint32(main->winId())), "close request not sent");
          return true;
        },
        [&] {  // asked again, answered 确定: the program ends
          QMessageBox *box = shownBox();
          if (!box) return false;
          questions << box->text();
          ClickOn(box->button(QMessageBox::Ok));
          return true;
        },
    };
    int next = 0;
    QTimer driver;
    connect(&driver, &QTimer::timeout, [&] {
      if (next < steps.size() && steps[next]()) ++next;
    });
    driver.start(200);
    QTimer giveUp;  // a test that goes wrong does not wait for ever
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] {
      // Whatever holds the loops: a question left open, or the conversion.
      cancelRtfConversion();
      QCoreApplication::exit(1);
    });
    giveUp.start(40000);
    const int rc = QApplication::exec();
    driver.stop();
    giveUp.stop();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    QVERIFY2(rc == 0, qPrintable(QStringLiteral("stuck at step %1").arg(next)));
    QCOMPARE(next, steps.size());
    QCOMPARE(questions, QStringList(2, "您确定要退出本系统吗？"));
    QVERIFY(applife::terminated());
    QCOMPARE(MapState(main->winId()), QStringLiteral("IsUnMapped"));
  }
};

// The program's windows on an X server of the test's own.
TARVELON_TEST_MAIN_ON_PRIVATE_DISPLAY(TestMainClose)
#include "tst_mainclose.moc"
