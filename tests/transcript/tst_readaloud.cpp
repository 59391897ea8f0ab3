// The editor's read-aloud with a voice that records what it was handed: the
// pieces of each read mode, the rate steps, pause and resume, the buttons'
// states, and the message when no voice can be had. And the real voice with
// a sound service of the test's own that stops answering.
#include "platform/gui/MessageGate.h"
#include "support/EventLoopWatch.h"
#include "support/OpenFiles.h"
#include "support/PrivatePulse.h"
#include "support/TestFolder.h"
#include "support/WatchedProcess.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/DeviceFakes.h"
#include "support/gui/GuiTestCase.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"

#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Lines 0..4; line 2 and line 4 hold the same text.
const QString Text = QStringLiteral("问：借款3.5万元，全角．不动\r\n"
                                    "\r\n"
                                    "答：是的。\r\n"
                                    "问：还了吗?\r\n"
                                    "答：是的。\r\n");

// This process's threads and open descriptors, once Qt's thread pool has
// let its idle threads go (they would wait for more work half a minute).
long threads() {
  QThreadPool::globalInstance()->waitForDone();
  return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
qsizetype descriptors() {
  QThreadPool::globalInstance()->waitForDone();
  return openFiles().size();
}
// The sound streams the service plays for its clients (the test's own
// service: PULSE_SERVER names it).
QStringList soundStreams() {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
  pactl.waitForFinished(5000);
  return QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Resumes the stopped service after a while from a thread of its own, so
// that a click that waits for the service comes back at last and the test
// fails on its time rather than waiting for ever.
class ResumeLater {
public:
  ResumeLater(PrivatePulse *pulse, std::chrono::milliseconds after)
      : m_thread([this, pulse, after] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_done.wait_for(lock, after, [this] { return m_cancelled; })) pulse->resume();
        }) {}
  ~ResumeLater() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_cancelled = true;
    }
    m_done.notify_all();
    m_thread.join();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_cancelled = false;
  std::thread m_thread;
};

} // namespace

class TstReadAloud : public GuiTestCase {
  Q_OBJECT
  std::unique_ptr<TestFolder> m_folder;
  std::shared_ptr<speech::RecordingVoice::Log> m_voice;
  TfrmXWBL *m_editor = nullptr;
  // For the whole program: the sound output connects to the service it
  // finds at its first use, and keeps that connection.
  std::unique_ptr<PrivatePulse> m_pulse;

  QPushButton *button(const char *name) { return child<QPushButton>(m_editor, name); }
  QMenu *menu() { return child<QMenu>(m_editor, "PopupMenu3"); }
  void choose(const char *item) {
    QAction *a = menu()->findChild<QAction *>(QString::fromLatin1(item));
    QVERIFY2(a, item);
    a->trigger();
  }
  void pressPlay(Qt::MouseButton mouseButton = Qt::LeftButton) {
    QTest::mousePress(button("btn_play"), mouseButton);
    QTest::mouseRelease(button("btn_play"), mouseButton);
    menu()->hide();
  }
  // A press as the window system delivers it: to the window, which also
  // raises the context menu of the widget under the right button.
  void pressThroughTheWindow(Qt::MouseButton mouseButton) {
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    QWindow *window = m_editor->windowHandle();
    const QPoint at = window->mapFromGlobal(button("btn_play")->mapToGlobal(button("btn_play")->rect().center()));
    QTest::mousePress(window, mouseButton, {}, at);
    QTest::mouseRelease(window, mouseButton, {}, at);
    QCoreApplication::processEvents();
  }
  // A left click as the window system delivers it, at the middle of the control.
  void clickThroughTheWindow(QWidget *control) {
    QWindow *window = control->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(control->mapToGlobal(control->rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
  }
  // Clicks an item of the read menu that a press on "朗读》" opened.
  void clickMenuItem(const char *item) {
    QTRY_VERIFY(menu()->isVisible());
    QAction *a = menu()->findChild<QAction *>(QString::fromLatin1(item));
    QVERIFY2(a, item);
    QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(a).center());
    QTRY_VERIFY(!menu()->isVisible());
  }
  // In the program run once more by programEndsWhileTheServiceIsStopped.
  static bool endingProgram() { return qEnvironmentVariableIsSet("TARVELON_ENDING_PROGRAM"); }
  void endWhileTheServiceIsStopped(const QString &clicked) {
    CloseEditors();
    speech::setVoiceFactory({});
    m_editor = OpenEditor(OpenMode::New);
    m_editor->textEditor()->setText(QStringLiteral("问：案发当天你在哪里？\r\n答：我在家里看电视。\r\n").repeated(20));
    if (clicked == QLatin1String("btn_stop")) {
      clickThroughTheWindow(button("btn_play"));
      clickMenuItem("N5");
      QTest::qWait(500);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16] = {};
    QVERIFY(std::fgets(line, sizeof line, stdin));  // the service is stopped now
    clickThroughTheWindow(button(clicked.toLatin1().constData()));
    QCOMPARE(gate::shown().size(), 1);  // it does not answer
    std::printf("ending\n");
    std::fflush(stdout);
  }
  void expectButtons(bool play, bool stop, bool resume) {
    QCOMPARE(button("btn_play")->isEnabled(), play);
    QCOMPARE(button("btn_stop")->isEnabled(), stop);
    QCOMPARE(button("btn_resume")->isEnabled(), resume);
  }

protected:
  void setUp() override {
    m_folder = std::make_unique<TestFolder>();
    m_folder->loginAdmin();
    m_voice = UseRecordingVoice();
    m_editor = OpenEditor(OpenMode::New);
  }
  void tearDown() override {
    CloseEditors();  // a fresh editor (and voice) for each case
    m_folder.reset();
  }

private slots:
  void initTestCase() {
    // The program run once more uses the service of the test that runs it.
    if (!endingProgram()) m_pulse = std::make_unique<PrivatePulse>();
  }
  void cleanupTestCase() { m_pulse.reset(); }

  // The real voice while the test's own sound service is stopped (SIGSTOP):
  // each button clicked then comes back within 2 s and says that the sound
  // device does not answer, and the window handles events all the while.
  // Once the service goes on again, what waited for it ends: the service
  // plays no stream of the program's, and the program holds no more threads
  // and descriptors than before, but for what the first start of the voice
  // and of the sound output keep for good.
  // The rows run in this order: the first starts come first.
  void stoppedSoundServiceNeverHoldsTheEditor_data() {
    QTest::addColumn<QString>("before");  // done while the service answers
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("message");  // the one box shown
    QTest::addColumn<int>("keptThreads");  // -1: not counted
    QTest::addColumn<int>("keptFiles");
    const QString notAnswering = QStringLiteral("声音设备没有响应（PulseAudio 声音服务没有应答）");
    const QString atPress = QStringLiteral("连接服务器失败，错误原因：电脑语音组件异常：%1，请稍后再试。").arg(notAnswering);
    // espeak keeps a thread of its own once started.
    QTest::newRow("朗读》, the voice's first start") << "" << "btn_play" << atPress << 1 << 0;
    // The program's sound thread and Qt's connections to the sound service
    // stay for good, with their threads and descriptors (their number is
    // Qt's and PulseAudio's); the rows after it show that nothing more is kept.
    QTest::newRow("朗读》, the sound output's first start") << "" << "btn_play" << atPress << -1 << -1;
    QTest::newRow("朗读》") << "" << "btn_play" << atPress << 0 << 0;
    QTest::newRow("暂停朗读") << "read" << "btn_stop"
                              << QStringLiteral("连接服务器失败，错误原因：暂停朗读：%1，声音设备恢复响应后朗读即暂停。")
                                     .arg(notAnswering)
                              << 0 << 0;
    QTest::newRow("继续朗读") << "read, pause" << "btn_resume"
                              << QStringLiteral("连接服务器失败，错误原因：继续朗读：%1，声音设备恢复响应后朗读即继续。")
                                     .arg(notAnswering)
                              << 0 << 0;
    // The editor goes after its question; nothing more is said.
    QTest::newRow("退出") << "read" << "btnEXIT" << QStringLiteral("您确定要退出吗？退出前请确认是否保存数据！") << 0
                          << 0;
  }
  void stoppedSoundServiceNeverHoldsTheEditor() {
    QFETCH(QString, before);
    QFETCH(QString, clicked);
    QFETCH(QString, message);
    QFETCH(int, keptThreads);
    QFETCH(int, keptFiles);
    if (!m_pulse->running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + m_pulse->whyNot()));
    CloseEditors();
    speech::setVoiceFactory({});
    m_editor = OpenEditor(OpenMode::New);
    QPointer<TfrmXWBL> editor = m_editor;
    m_editor->textEditor()->setText(QStringLiteral("问：案发当天你在哪里？\r\n答：我在家里看电视，大约3.5小时。\r\n")
                                        .repeated(20));
    const long threadsBefore = threads();
    const qsizetype filesBefore = descriptors();
    const auto resumed = qScopeGuard([this] { m_pulse->resume(); });
    if (before.startsWith(QLatin1String("read"))) {
      clickThroughTheWindow(button("btn_play"));
      clickMenuItem("N5");
      QCOMPARE(gate::shown().size(), 0);
      QTest::qWait(500);
    }
    if (before.endsWith(QLatin1String("pause"))) clickThroughTheWindow(button("btn_stop"));
    if (clicked == QLatin1String("btnEXIT")) gate::queueAnswer(QMessageBox::Ok);
    QVERIFY(gate::shown().isEmpty());

    EventLoopWatch watch;
    m_pulse->freeze();
    std::optional<ResumeLater> failSafe(std::in_place, m_pulse.get(), std::chrono::seconds(6));
    QElapsedTimer took;
    took.start();
    clickThroughTheWindow(button(clicked.toLatin1().constData()));
    if (clicked == QLatin1String("btnEXIT")) QTRY_VERIFY_WITH_TIMEOUT(!editor, 2000);
    const qint64 tookMs = took.elapsed();
    QVERIFY2(tookMs < 2000, qPrintable(QString::number(tookMs)));
    QVERIFY2(watch.longestPause() < 1500, qPrintable(QString::number(watch.longestPause())));
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    if (editor) QVERIFY(!menu()->isVisible());
    if (clicked == QLatin1String("btn_play")) expectButtons(true, false, false);
    if (clicked == QLatin1String("btn_stop")) expectButtons(false, false, true);
    if (clicked == QLatin1String("btn_resume")) expectButtons(false, true, false);

    // The window stays usable while the service is stopped.
    QTest::qWait(1000);
    QVERIFY2(watch.longestPause() < 1500, qPrintable(QString::number(watch.longestPause())));

    failSafe.reset();
    m_pulse->resume();
    CloseEditors();
    QTRY_COMPARE_WITH_TIMEOUT(soundStreams(), QStringList(), 10000);
    if (keptThreads < 0) return;
    const auto left = [&] {
      return QStringLiteral("threads %1 -> %2, descriptors %3 -> %4")
          .arg(threadsBefore)
          .arg(threads())
          .arg(filesBefore)
          .arg(descriptors());
    };
    QElapsedTimer back;
    back.start();
    QTRY_VERIFY2_WITH_TIMEOUT(threads() <= threadsBefore + keptThreads && descriptors() <= filesBefore + keptFiles,
                              qPrintable(left()), 10000);
    qInfo("%s, after %lld ms", qPrintable(left()), back.elapsed());
  }

  // The program's end while the service is stopped and a click still waits
  // for it: the test program runs once more as the program, clicks after
  // the service stopped, and ends (its editor, its application and what the
  // libraries keep to the end). It is gone within 2 s, normally.
  void programEndsWhileTheServiceIsStopped_data() {
    QTest::addColumn<QString>("clicked");
    QTest::newRow("after 暂停朗读") << "btn_stop";
    QTest::newRow("after 朗读》, the voice's first start") << "btn_play";
  }
  void programEndsWhileTheServiceIsStopped() {
    QFETCH(QString, clicked);
    if (endingProgram()) {
      endWhileTheServiceIsStopped(clicked);
      return;
    }
    if (!m_pulse->running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + m_pulse->whyNot()));
    const auto resumed = qScopeGuard([this] { m_pulse->resume(); });
    WatchedProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // PULSE_SERVER included
    env.insert(QStringLiteral("TARVELON_ENDING_PROGRAM"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag())});
    QTRY_VERIFY_WITH_TIMEOUT(program.standardOutput().contains("ready\n"), 30000);
    m_pulse->freeze();
    std::optional<ResumeLater> failSafe(std::in_place, m_pulse.get(), std::chrono::seconds(10));
    program.write("stopped\n");
    QTRY_VERIFY_WITH_TIMEOUT(program.standardOutput().contains("ending\n"), 5000);
    QElapsedTimer took;
    took.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 8000);
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.standardOutput().contains(
        QStringLiteral("PASS   : TstReadAloud::programEndsWhileTheServiceIsStopped(%1)").arg(QTest::currentDataTag()).toUtf8()));
  }

  void menuItemsInOrder() {
    QStringList captions;
    for (QAction *a : menu()->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions, QStringList({"全文朗读", "选取指定内容朗读", "光标位置开始朗读", "-", "朗读速递-快",
                                    "朗读速递-标准", "朗读速递-慢"}));
    expectButtons(true, false, false);
    QVERIFY(!child<QPushButton>(m_editor, "btn_discont")->isVisible());
  }

  void piecesHandedToTheVoice_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QStringList>("spoken");
    const QString first = QStringLiteral("问：借款3。5万元，全角．不动");
    QTest::newRow("whole text, empty line included")
        << "N5" << 3 << false
        << QStringList{first, "", QStringLiteral("答：是的。"), QStringLiteral("问：还了吗?"), QStringLiteral("答：是的。")};
    QTest::newRow("selection, one piece")
        << "N6" << 0 << true << QStringList{QString(Text).replace(QLatin1Char('.'), QChar(0x3002))};
    QTest::newRow("nothing selected") << "N6" << 0 << false << QStringList{""};
    QTest::newRow("from the caret's own line, not its earlier copy")
        << "N7" << 4 << false << QStringList{QStringLiteral("答：是的。")};
    QTest::newRow("from a middle line")
        << "N7" << 2 << false
        << QStringList{QStringLiteral("答：是的。"), QStringLiteral("问：还了吗?"), QStringLiteral("答：是的。")};
    QTest::newRow("caret below the last line") << "N7" << 5 << false << QStringList{};
  }
  void piecesHandedToTheVoice() {
    QFETCH(QString, item);
    QFETCH(int, caretLine);
    QFETCH(bool, selectAll);
    QFETCH(QStringList, spoken);
    TranscriptEdit *text = m_editor->textEditor();
    text->setText(Text);
    text->setCursorPosition(caretLine, 0);
    if (selectAll) text->selectAll();
    pressPlay();
    choose(item.toLatin1().constData());
    QCOMPARE(m_voice->spoken, spoken);
    expectButtons(false, true, false);  // also when nothing was spoken
  }

  void pauseAndResume() {
    m_editor->textEditor()->setText(Text);
    pressPlay();
    choose("N5");
    clickButton(m_editor, "btn_stop");
    expectButtons(false, false, true);
    clickButton(m_editor, "btn_resume");
    expectButtons(false, true, false);
    clickButton(m_editor, "btn_stop");
    QCOMPARE(m_voice->calls.filter(QRegularExpression("^(pause|resume)$")),
             QStringList({"pause", "resume", "pause"}));
    QVERIFY(!button("btn_play")->isEnabled());  // read once per editor window
  }

  // Each press of "朗读》" reads the rate in force, so two presses each
  // followed by "快" raise it by 10; "标准" keeps it, a step the voice
  // refuses leaves it as it was.
  void rateSteps() {
    pressPlay();
    choose("N8");
    QCOMPARE(m_voice->rate, 5);
    pressPlay(Qt::RightButton);
    choose("N8");
    QCOMPARE(m_voice->rate, 10);
    pressPlay();
    choose("N10");
    QCOMPARE(m_voice->rate, 10);
    choose("N8");  // 15: refused
    QCOMPARE(m_voice->rate, 10);
    choose("N11");
    QCOMPARE(m_voice->rate, 5);
    QVERIFY(gate::shown().isEmpty());
  }

  // With a voice, the right button opens the same menu as its context menu.
  void rightButtonOpensTheMenu() {
    pressThroughTheWindow(Qt::RightButton);
    QTRY_VERIFY(menu()->isVisible());
    menu()->hide();
  }

  void keyboardDoesNotOpenTheMenu() {
    button("btn_play")->setFocus();
    QTest::keyClick(button("btn_play"), Qt::Key_Space);
    QVERIFY(!menu()->isVisible());
    QVERIFY(!m_voice->calls.contains("connect"));
  }

  // Either button: the message, and no menu after it.
  void noVoiceNamesThePackage_data() {
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
  }
  void noVoiceNamesThePackage() {
    QFETCH(Qt::MouseButton, mouseButton);
    m_voice->connectError = QStringLiteral("找不到普通话语音 cmn（请安装 espeak-ng-data 软件包）");
    pressThroughTheWindow(mouseButton);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("连接服务器失败，错误原因：电脑语音组件异常：找不到普通话语音 cmn"
                                               "（请安装 espeak-ng-data 软件包）。安装完成后，重新运行程序！"));
    QVERIFY(!menu()->isVisible());
    expectButtons(true, false, false);
  }
};

QTEST_MAIN(TstReadAloud)
#include "tst_readaloud.moc"
