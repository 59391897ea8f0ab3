// The editor's read-aloud with a voice that records what it was handed: the
// pieces of each read mode, the rate steps, pause and resume, the buttons'
// states, and the message when no voice can be had.
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/DeviceFakes.h"
#include "support/gui/GuiTestCase.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"

#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

// Lines 0..4; line 2 and line 4 hold the same text.
const QString Text = QStringLiteral("问：借款3.5万元，全角．不动\r\n"
                                    "\r\n"
                                    "答：是的。\r\n"
                                    "问：还了吗?\r\n"
                                    "答：是的。\r\n");

} // namespace

class TstReadAloud : public GuiTestCase {
  Q_OBJECT
  std::unique_ptr<TestFolder> m_folder;
  std::shared_ptr<speech::RecordingVoice::Log> m_voice;
  TfrmXWBL *m_editor = nullptr;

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
