// The editor's content encryption end to end on a real database: encrypt,
// save, reload, decrypt with the right and the wrong password, the refusals,
// the password dialog's close box, cipher texts stored without a check value,
// the read-only placeholder (every way of writing into it refused with the
// reason, the reading commands still at work), and the editor's own law
// lookup window.
#include "app/kit/PubTool.h"
#include "app/core/EditorRequest.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "support/PrivateDisplay.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"
#include "transcript/lawlookup/FLCXN.h"
#include "transcript/report/TranscriptReport.h"
#include "transcript/templates/TemplatePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTableView>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {

const QString Text = QStringLiteral("问：你叫什么名字？\r\n答：我叫张三。\r\n");

// Answers the next password dialog; a flag tells whether one came.
std::shared_ptr<bool> answerPassword(const QString &first, const QString &second,
                                     int waitMs = 2000) {
  auto asked = std::make_shared<bool>(false);
  whenModal([=](QWidget *w) {
    *asked = true;
    child<QLineEdit>(w, "edtPass1")->setText(first);
    child<QLineEdit>(w, "edtPass")->setText(second);
    clickButton(w, "btnQuit");
  }, waitMs);
  return asked;
}

// Runs the test function again in a process of its own on an X server of
// its own, where the window system keeps a selection and carries drags;
// empty when it passed there, else what it said.
QString passesOnOwnXServer(const char *function) {
  PrivateDisplay display;
  if (!display.ok()) return QStringLiteral("no X server of the test's own could be started");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess self;
  self.setProcessEnvironment(env);
  self.setProcessChannelMode(QProcess::MergedChannels);
  auto stop = qScopeGuard([&self] {
    self.kill();
    self.waitForFinished(5000);
  });
  self.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
  const bool finished = self.waitForFinished(120000);
  const QString said = QString::fromUtf8(self.readAll());
  const QString passed = QStringLiteral("PASS   : TstContentCipher::%1()").arg(QLatin1String(function));
  if (finished && self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0 && said.contains(passed))
    return {};
  return finished ? said : QStringLiteral("did not finish in 120 s:\n") + said;
}

} // namespace

// Offscreen, the test function runs again on an X server of its own, and
// passes or fails as it did there.
#define ON_AN_X_SERVER_OF_ITS_OWN()                                            \
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {              \
    const QString said = passesOnOwnXServer(QTest::currentTestFunction());    \
    QVERIFY2(said.isEmpty(), qPrintable(said));                                \
    return;                                                                    \
  }

// What the editor shows in place of an encrypted text.
const QString Placeholder = QStringLiteral("********************************内容已加密**********************************************");

class TstContentCipher : public GuiTestCase {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;

  db::Connection &conn() { return SharedConnection(); }
  QString stored(const QString &ajbh, const char *column) {
    return conn().query("select * from THXX where AJBH=?", {ajbh}).value(0, column).toString();
  }
  QString storeRow(const QString &ajbh, const QString &thnr, const QString &sfjm) {
    conn().exec("insert into THXX (AJBH, ajmc, thdx_xm, thcs, thnr, sfjm) values (?,?,?,?,?,?)",
                {ajbh, "张三盗窃案", "张三", "1", thnr, sfjm});
    return QString::number(conn().lastInsertId());
  }
  TfrmXWBL *open(OpenMode mode, const QString &id = {}) { return OpenEditor(mode, id); }
  TfrmXWBL *newWithText(const QString &text) {
    TfrmXWBL *w = open(OpenMode::New);
    child<QLineEdit>(w, "edtAJMC")->setText("李四诈骗案");
    child<QLineEdit>(w, "edtXM")->setText("李四");
    w->textEditor()->setText(text);
    return w;
  }
  // A new transcript holding Text on the screen, encrypted with "pw"; the
  // stored cipher text in cipher. Null when the window did not show.
  TfrmXWBL *encryptedOnScreen(QString *cipher) {
    TfrmXWBL *w = newWithText(Text);
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return nullptr;
    w->activateWindow();
    answerPassword("pw", "pw");
    clickButton(w, "btnjm");
    expectEncrypted(w);
    *cipher = stored(w->currentCaseNumber(), "thnr");
    gate::clear();
    return w;
  }
  void expectEncrypted(TfrmXWBL *w) {
    QCOMPARE(w->textEditor()->text(), Placeholder);
    QVERIFY(w->textEditor()->isReadOnly());
    QCOMPARE(child<QPushButton>(w, "btnjm")->text(), QString("解密"));
    QCOMPARE(w->contentCiphered(), 1);
  }

protected:
  void setUp() override {
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->ok());
    m_folder->loginAdmin();
  }
  void tearDown() override {
    CloseEditors();
    delete TfrmFLCXN::window();
    m_folder.reset();
  }

private slots:
  void encryptSaveReloadDecrypt() {
    TfrmXWBL *w = newWithText(Text);
    auto asked = answerPassword("ab12", " ab12 ");
    clickButton(w, "btnjm");
    QVERIFY(*asked);
    expectEncrypted(w);
    const QString ajbh = w->currentCaseNumber();  // saved at once
    QVERIFY(!ajbh.isEmpty());
    const QString cipher = stored(ajbh, "thnr");
    QCOMPARE(stored(ajbh, "sfjm"), QString("1"));
    QVERIFY(!cipher.contains("张三"));
    QVERIFY(gate::shown().isEmpty());  // a silent save

    const QString id = conn().query("select id from THXX where AJBH=?", {ajbh}).value(0, 0).toString();
    CloseEditors();
    w = open(OpenMode::Modify, id);
    expectEncrypted(w);
    w->textEditor()->editAction(TranscriptEdit::ActUndo)->trigger();
    expectEncrypted(w);

    // A wrong password is refused; the stored row stays as it was.
    answerPassword("ab13", "ab13");
    clickButton(w, "btnjm");
    QVERIFY(gate::last().text.contains("密码不正确"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    expectEncrypted(w);
    QCOMPARE(stored(ajbh, "thnr"), cipher);
    QCOMPARE(stored(ajbh, "sfjm"), QString("1"));

    // The right one gives the text back, saves it plain and makes it editable.
    gate::clear();
    answerPassword("ab12", "ab12");
    clickButton(w, "btnjm");
    QCOMPARE(w->textEditor()->text(), Text);
    QVERIFY(!w->textEditor()->isReadOnly());
    QCOMPARE(child<QPushButton>(w, "btnjm")->text(), QString("加密"));
    QCOMPARE(stored(ajbh, "thnr"), Text);
    QCOMPARE(stored(ajbh, "sfjm"), QString("0"));
    QVERIFY(gate::shown().isEmpty());
    // Undo cannot bring the placeholder back as the text.
    w->textEditor()->editAction(TranscriptEdit::ActUndo)->trigger();
    QCOMPARE(w->textEditor()->text(), Text);
  }

  void emptyTextRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << "";
    QTest::newRow("line breaks only") << "\r\n\r\n";
  }
  void emptyTextRefused() {
    QFETCH(QString, text);
    TfrmXWBL *w = newWithText(text);
    auto asked = answerPassword("x", "x", 200);
    clickButton(w, "btnjm");
    QTest::qWait(300);  // the unused answer has expired
    QVERIFY(!*asked);
    QCOMPARE(gate::last().text, QString("询问内容不允许为空，请输入!"));
    QCOMPARE(w->contentCiphered(), 0);
    QCOMPARE(conn().query("select count(*) from THXX").value(0, 0).toInt(), 0);
  }

  void singleBlankIsContent() {
    TfrmXWBL *w = newWithText(" ");
    answerPassword("x", "x");
    clickButton(w, "btnjm");
    expectEncrypted(w);
  }

  void closeBoxChangesNothing() {
    TfrmXWBL *w = newWithText(Text);
    whenModal([](QWidget *dlg) { dlg->close(); });
    clickButton(w, "btnjm");
    QCOMPARE(w->contentCiphered(), 0);
    QCOMPARE(w->textEditor()->text(), Text);
    QVERIFY(!w->textEditor()->isReadOnly());
    QCOMPARE(conn().query("select count(*) from THXX").value(0, 0).toInt(), 0);
    QVERIFY(gate::shown().isEmpty());
  }

  // Nothing typed while encrypted reaches the stored row.
  void placeholderIsReadOnly() {
    TfrmXWBL *w = newWithText(Text);
    answerPassword("pw", "pw");
    clickButton(w, "btnjm");
    const QString ajbh = w->currentCaseNumber();
    const QString cipher = stored(ajbh, "thnr");
    w->show();
    w->textEditor()->setFocus();
    QTest::keyClicks(w->textEditor(), "abc");
    QCOMPARE(w->textEditor()->text(), Placeholder);
    w->textEditor()->editAction(TranscriptEdit::ActUndo)->trigger();
    QCOMPARE(w->textEditor()->text(), Placeholder);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(stored(ajbh, "thnr"), cipher);
  }

  // Nothing that writes into the text acts on the placeholder: the user is
  // told that the text is encrypted, the placeholder stays (and is what
  // prints), no answer popup opens, and decrypting gives the text back.
  void writingRefusedWhileEncrypted_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("apply the template") << "btnslt";
    QTest::newRow("apply an empty template") << "btnslt empty";
    QTest::newRow("question double-click") << "dbgrid";
    QTest::newRow("common answer double-click") << "dbgridans";
    QTest::newRow("F1") << "F1";
    QTest::newRow("F2") << "F2";
    QTest::newRow("a typed letter") << "key a";
    QTest::newRow("Chinese through the input method") << "input 你好";
    QTest::newRow("Return") << "key Return";
    QTest::newRow("Backspace") << "key Backspace";
    QTest::newRow("Delete") << "key Delete";
    QTest::newRow("Ctrl+V") << "key Ctrl+V";
    // The editor's own commands that write, by the keys that call them.
    for (const char *key : {"Tab", "Shift+Tab", "Shift+Return", "Enter", "Shift+Backspace", "Ctrl+Backspace",
                            "Ctrl+Del", "Ctrl+Shift+Backspace", "Ctrl+Shift+Del", "Ctrl+L", "Ctrl+Shift+L",
                            "Ctrl+D", "Ctrl+U", "Ctrl+Shift+U", "Ctrl+X", "Shift+Del", "Shift+Ins"})
      QTest::newRow(key) << QStringLiteral("key %1").arg(QLatin1String(key));
    QTest::newRow("a private-use character") << QStringLiteral("type \uE000");
    QTest::newRow("a private-use character through the input method") << QStringLiteral("input \uE001");
    QTest::newRow("paste on the tool bar") << "tbPaste";
    QTest::newRow("delete on the tool bar") << "tbDelete";
    QTest::newRow("replace") << "replace";
  }
  void writingRefusedWhileEncrypted() {
    QFETCH(QString, command);
    QString cipher;
    TfrmXWBL *w = encryptedOnScreen(&cipher);
    QVERIFY(w);
    auto *questions = child<QTableView>(w, "dbgrid");
    if (command == "btnslt empty") questions->model()->removeRows(0, questions->model()->rowCount());
    if (command.startsWith("btnslt")) {
      gate::queueAnswer(QMessageBox::Ok);  // should the question still come
      QTest::mouseClick(child<QPushButton>(w, "btnslt"), Qt::LeftButton);
    } else if (command.startsWith("dbgrid")) {
      auto *grid = child<QTableView>(w, command.toLatin1().constData());
      QVERIFY(grid->model()->rowCount() > 0);
      const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    } else {
      w->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(w));
      TranscriptEdit *ed = w->textEditor();
      ed->setFocus();
      QApplication::clipboard()->setText(QStringLiteral("粘贴的内容"));
      if (command == "key a") {
        QTest::keyClick(ed, Qt::Key_A);
      } else if (command.startsWith("type ")) {
        typeText(ed, command.mid(5));
      } else if (command.startsWith("input ")) {
        QInputMethodEvent typed;
        typed.setCommitString(command.mid(6));
        QApplication::sendEvent(ed, &typed);
      } else if (command.startsWith("key ")) {
        QTest::keySequence(ed, QKeySequence(command.mid(4)));
      } else if (command.startsWith("tb")) {
        QTest::mouseClick(child<QToolButton>(w, command.toLatin1().constData()), Qt::LeftButton);
      } else if (command == "replace") {
        // Should a dialog come up after all, "*" is replaced everywhere.
        whenModal([](QWidget *dialog) {
          if (auto *combo = dialog->findChild<QComboBox *>("cmbSearchText")) combo->setCurrentText("*");
          if (auto *b = dialog->findChild<QPushButton *>("btnReplaceAll")) b->click();
        }, 2000);
        QTest::keyClick(ed, Qt::Key_R, Qt::ControlModifier);
      } else {
        QTest::keyClick(ed, command == "F1" ? Qt::Key_F1 : Qt::Key_F2);
      }
    }
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QString("询问内容已加密，不能写入。请先点击“解密”解开内容。"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    expectEncrypted(w);
    QVERIFY(!w->templatePanel()->answerPopup());
    QCOMPARE(w->printRecord().lines, QStringList{TfrmXWBL::cipherPlaceholder()});
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(stored(w->currentCaseNumber(), "thnr"), cipher);

    gate::clear();
    answerPassword("pw", "pw");
    clickButton(w, "btnjm");
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(w->textEditor()->text(), Text);
    QCOMPARE(w->contentCiphered(), 0);
  }

  // While the text is encrypted, the editor's commands that only read still
  // work and say nothing: caret moves, selections, copies.
  void readingCommandsWorkWhileEncrypted_data() {
    QTest::addColumn<QString>("keys");  // pressed in turn, from the start of the text
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("clipboard");
    const QString before = QStringLiteral("剪贴板原有的内容");
    QTest::newRow("Shift+Right") << "Shift+Right" << "*" << before;
    QTest::newRow("Right, Right, Shift+Right") << "Right, Right, Shift+Right" << "*" << before;
    QTest::newRow("Ctrl+Right, Shift+Right") << "Ctrl+Right, Shift+Right" << "内" << before;
    QTest::newRow("Ctrl+End, Shift+Home") << "Ctrl+End, Shift+Home" << Placeholder << before;
    QTest::newRow("End, Shift+Left, Shift+Left") << "End, Shift+Left, Shift+Left" << "**" << before;
    QTest::newRow("Ctrl+A") << "Ctrl+A" << Placeholder << before;
    QTest::newRow("Ctrl+A, Ctrl+C") << "Ctrl+A, Ctrl+C" << Placeholder << Placeholder;
    QTest::newRow("Ctrl+A, Ctrl+Ins") << "Ctrl+A, Ctrl+Ins" << Placeholder << Placeholder;
    QTest::newRow("Ctrl+Shift+T (copy the line)") << "Ctrl+Shift+T" << "" << Placeholder;
  }
  void readingCommandsWorkWhileEncrypted() {
    QFETCH(QString, keys);
    QFETCH(QString, selected);
    QFETCH(QString, clipboard);
    QString cipher;
    TfrmXWBL *w = encryptedOnScreen(&cipher);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    TranscriptEdit *ed = w->textEditor();
    ed->setFocus();
    ed->setCursorPosition(0, 0);
    QApplication::clipboard()->setText(QStringLiteral("剪贴板原有的内容"));
    QTest::keySequence(ed, QKeySequence(keys));
    QCOMPARE(ed->selectedText(), selected);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    expectEncrypted(w);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(stored(w->currentCaseNumber(), "thnr"), cipher);
  }

  // A middle click on the text pastes the selection where the window system
  // keeps one (X11): into encrypted text it says why it writes nothing, into
  // plain text it pastes. Offscreen there is no selection: the test then
  // runs itself again on an X server of its own, as the next one does.
  void middleClickPaste() {
    ON_AN_X_SERVER_OF_ITS_OWN();
    QString cipher;
    TfrmXWBL *w = encryptedOnScreen(&cipher);
    QVERIFY(w);
    TranscriptEdit *ed = w->textEditor();
    QApplication::clipboard()->setText(QStringLiteral("选中的内容"), QClipboard::Selection);
    QTest::mouseClick(ed->viewport(), Qt::MiddleButton, {}, QPoint(4, 4));
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QString("询问内容已加密，不能写入。请先点击“解密”解开内容。"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    expectEncrypted(w);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(stored(w->currentCaseNumber(), "thnr"), cipher);

    gate::clear();
    answerPassword("pw", "pw");
    clickButton(w, "btnjm");
    QCOMPARE(ed->text(), Text);
    QApplication::clipboard()->setText(QStringLiteral("选中的内容"), QClipboard::Selection);
    QTest::mouseClick(ed->viewport(), Qt::MiddleButton, {}, QPoint(4, 4));
    QCOMPARE(ed->text(), QStringLiteral("选中的内容问：你叫什么名字？\r\n答：我叫张三。\r\n"));
    QVERIFY(gate::shown().isEmpty());
  }

  // Text dragged from another box and dropped onto the encrypted text: the
  // user is told why the text takes nothing, and the dragged text stays in
  // its box. The drag is made with the X server's own pointer.
  void droppedTextRefusedWhileEncrypted() {
    ON_AN_X_SERVER_OF_ITS_OWN();
    QString cipher;
    TfrmXWBL *w = encryptedOnScreen(&cipher);
    QVERIFY(w);
    QPlainTextEdit source;
    source.setPlainText(QStringLiteral("拖来的内容"));
    source.setGeometry(0, 0, 240, 80);
    source.show();
    QVERIFY(QTest::qWaitForWindowExposed(&source));
    source.selectAll();
    TranscriptEdit *ed = w->textEditor();
    const QPoint from = source.viewport()->mapToGlobal(QPoint(12, source.cursorRect().center().y()));
    const QPoint to = ed->viewport()->mapToGlobal(ed->viewport()->rect().center());
    QVERIFY(!source.frameGeometry().contains(to));
    auto at = [](const QPoint &p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList steps = QStringList{"mousemove"} + at(from) + QStringList{"sleep", "0.3", "mousedown", "1"};
    for (int i = 1; i <= 8; ++i)
      steps += QStringList{"sleep", "0.1", "mousemove"} + at(from + (to - from) * i / 8);
    steps += QStringList{"sleep", "0.5", "mouseup", "1"};
    QProcess pointer;
    pointer.start("xdotool", steps);
    QVERIFY(pointer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(pointer.state() == QProcess::NotRunning, 20000);
    QCOMPARE(pointer.exitCode(), 0);
    QTRY_COMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QString("询问内容已加密，不能写入。请先点击“解密”解开内容。"));
    QCOMPARE(source.toPlainText(), QStringLiteral("拖来的内容"));
    expectEncrypted(w);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(stored(w->currentCaseNumber(), "thnr"), cipher);
  }

  // A new transcript without a case name: the save after encrypting reports
  // the required field; the editor stays encrypted, and a later save stores it.
  void encryptBeforeTheRequiredFields() {
    TfrmXWBL *w = open(OpenMode::New);
    w->textEditor()->setText(Text);
    answerPassword("pw", "pw");
    clickButton(w, "btnjm");
    QCOMPARE(gate::last().text, QString("案件名称不允许为空，请输入!"));
    expectEncrypted(w);
    child<QLineEdit>(w, "edtAJMC")->setText("王五案");
    child<QLineEdit>(w, "edtXM")->setText("王五");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(stored(w->currentCaseNumber(), "sfjm"), QString("1"));
    QVERIFY(stored(w->currentCaseNumber(), "thnr").startsWith("V1:"));
  }

  // Cipher texts stored without a check value still open; since a wrong
  // password cannot be told there, the user confirms the text before it is
  // saved plain, and declining leaves the stored row alone.
  void uncheckedCipherAsksForConfirmation() {
    const QString legacy = EncryptStr(Text, "old1");
    const QString id = storeRow("20200101001", legacy, "1");
    TfrmXWBL *w = open(OpenMode::Modify, id);
    expectEncrypted(w);

    gate::queueAnswer(QMessageBox::Cancel);
    answerPassword("wrong", "wrong");
    clickButton(w, "btnjm");
    QCOMPARE(gate::last().icon, QMessageBox::Question);
    QVERIFY(gate::last().text.contains("确认"));
    expectEncrypted(w);
    QCOMPARE(stored("20200101001", "thnr"), legacy);

    gate::clear();
    gate::queueAnswer(QMessageBox::Ok);
    answerPassword("old1", "old1");
    clickButton(w, "btnjm");
    QCOMPARE(w->textEditor()->text(), Text);
    QCOMPARE(stored("20200101001", "thnr"), Text);
    QCOMPARE(stored("20200101001", "sfjm"), QString("0"));
  }

  void damagedCipherIsReported() {
    const QString id = storeRow("20200101002", "问：这不是密文", "1");
    TfrmXWBL *w = open(OpenMode::Modify, id);
    expectEncrypted(w);
    answerPassword("pw", "pw");
    clickButton(w, "btnjm");
    QVERIFY(gate::last().text.contains("无法解密"));
    expectEncrypted(w);
    QCOMPARE(stored("20200101002", "thnr"), QString("问：这不是密文"));
  }

  // The editor's law button opens its own top-level lookup, once, and the
  // lookup outlives the editor.
  void lawButtonOpensTheEditorsLookup() {
    TfrmXWBL *w = open(OpenMode::New);
    clickButton(w, "btnfgcx");
    TfrmFLCXN *lookup = TfrmFLCXN::window();
    QVERIFY(lookup);
    QVERIFY(lookup->isVisible());
    QVERIFY(lookup->isWindow());
    clickButton(w, "btnfgcx");
    QCOMPARE(TfrmFLCXN::window(), lookup);
    CloseEditors();
    QCOMPARE(TfrmFLCXN::window(), lookup);
    QVERIFY(lookup->isVisible());
  }
};

QTEST_MAIN(TstContentCipher)
#include "tst_contentcipher.moc"
