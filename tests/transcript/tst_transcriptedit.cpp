// The transcript text editor: byte-exact text with CR LF, question and answer
// line starts, dividers, rule colouring, bookmarks, find and replace.
#include "app/kit/PubTool.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/TestFolder.h"
#include "transcript/textedit/RuleLexer.h"
#include "transcript/textedit/TranscriptEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The caret as (line, character index).
QPair<int, int> caret(const TranscriptEdit &e) {
  int line = 0, index = 0;
  e.getCursorPosition(&line, &index);
  return {line, index};
}

// Scintilla styles text lazily, so SCI_COLOURISE from 0 to -1 styles the whole document first;
// without it, text not yet styled would read back as style 0 and look plain.
int styleAt(TranscriptEdit &e, int line, int index) {
  e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
  const int pos = e.positionFromLineIndex(line, index);
  // The position is passed as unsigned long to pick the SendScintilla overload that takes a
  // position as its first argument.
  return int(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

// Rule files for the tests go through writeGbkFile, so the Chinese rule text that loadRuleFile
// reads back below must come through that encoding intact.
void writeRules(const QString &path, const QString &text) { writeGbkFile(path, text); }

} // namespace

// Qt Test cases for TranscriptEdit. Each *_data slot fills a table, and Qt Test runs the slot of
// the same name once per row of it.
class TstTranscriptEdit : public GuiTestCase {
  Q_OBJECT

private slots:
  // Runs once before any test. The gate is put in test mode, and the tests then read shown message
  // boxes through gate::shown and gate::last, and answer them ahead of time with
  // gate::queueAnswer.
  void initTestCase() { gate::setTestMode(true); }

  void textRoundTrip_data();
  void textRoundTrip();
  void enterInsertsCrLf();
  void typedCharactersAsALineFieldTakesThem_data();
  void typedCharactersAsALineFieldTakesThem();
  void prefixedLine_data();
  void prefixedLine();
  void prefixedLineTakesFocusFromAnotherField();
  void prefixedLineIsOneUndoStep();
  void dividersUnderEveryLine();
  void dividersArePaintedAndSpacingDoubles();
  void colouringFollowsRules();
  void colouringOffAndOnKeepsRules();
  void ruleFile_data();
  void ruleFile();
  void ruleFileHeldElsewhere();
  void ruleParsing_data();
  void ruleParsing();
  void styleLineRuns_data();
  void styleLineRuns();
  void bookmarks();
  void bookmarkActions();
  void goToLine_data();
  void goToLine();
  void goToLineAsksForTheNumber();
  void cutAppend();
  void actionShortcuts_data();
  void actionShortcuts();
  void functionKeysReachTheWindow();
  void findThroughDialog();
  void findBackwardsAndOptions_data();
  void findBackwardsAndOptions();
  void replaceAllThroughDialog();
  void replaceAllAsksEachWhenPrompted();
  void replaceAllInSelection();
  void replaceNextAndNotFound();
};

// ---- text -------------------------------------------------------------------------

void TstTranscriptEdit::textRoundTrip_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("CR LF and Chinese") << QString("问：你叫什么名字？\r\n答：张三。\r\n");
  // A lone LF, like a lone CR below, must come back unchanged: setText and text() keep every break
  // as given and do not turn it into CR LF.
  QTest::newRow("LF alone kept") << QString("问：一\n答：二");
  QTest::newRow("CR alone kept") << QString("问：一\r答：二");
  QTest::newRow("mixed breaks") << QString("甲\r\n乙\n丙\r丁\r\n");
  QTest::newRow("blank lines and tabs") << QString("\r\n\r\n\t  问：\u3000全角空格\r\n");
  // A character outside the basic plane, a Latin letter with diaeresis and an emoji all have to
  // survive, so the stored text is not limited to what GBK can encode.
  QTest::newRow("outside GBK") << QString("𠀀姓名：Ünal 😀\r\n");
  // A null QString round-trips as an empty text.
  QTest::newRow("empty") << QString();
}

void TstTranscriptEdit::textRoundTrip() {
  QFETCH(QString, text);
  TranscriptEdit edit;
  edit.setText(text);
  QCOMPARE(edit.text(), text);
  QCOMPARE(edit.text().toUtf8(), text.toUtf8());
}

void TstTranscriptEdit::enterInsertsCrLf() {
  TranscriptEdit edit;
  QTest::keyClicks(&edit, "abc");
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClicks(&edit, "def");
  // A typed Return inserts CR LF, never a bare LF: "abc", Return, "def" gives "abc\r\ndef".
  QCOMPARE(edit.text(), QString("abc\r\ndef"));

  // Chinese committed by an input method, then several characters in one
  // (compressed) key event; Enter inside an LF-only text still inserts CR LF
  // without touching the existing break.
  edit.setText("问：甲\n答：乙");
  // Index 3 is the end of "问：甲", so the committed text, the compressed event's text and the new CR
  // LF all go in before the existing LF: "问：甲" + "中文" + "输入😀" + "\r\n", then "\n答：乙".
  edit.setCursorPosition(0, 3);
  QInputMethodEvent ime;
  ime.setCommitString(QStringLiteral("中文"));
  QApplication::sendEvent(&edit, &ime);
  // Key code 0 with a text of several characters stands for a compressed key event; the editor has
  // to insert the whole text, not only its first character.
  QKeyEvent compressed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("输入😀"));
  QApplication::sendEvent(&edit, &compressed);
  QTest::keyClick(&edit, Qt::Key_Return);
  QCOMPARE(edit.text(), QString("问：甲中文输入😀\r\n\n答：乙"));
}

// Every character a line field takes from the keyboard or an input method
// reaches the text as well: those of the private-use area (where offices keep
// home-made characters of rare names), a joiner, a character outside the
// basic plane. Each key event carries one character, as a keyboard sends it.
void TstTranscriptEdit::typedCharactersAsALineFieldTakesThem_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("inputMethod");
  QTest::addColumn<QString>("expected");
  // Six private-use characters, each sent as its own key event, must all land between 张 and 三.
  QTest::newRow("private use, keys") << QStringLiteral("\uE000\uE001\uE002\uE003\uE004\uE005") << false
                                     << QStringLiteral("张\uE000\uE001\uE002\uE003\uE004\uE005三");
  QTest::newRow("private use, input method") << QStringLiteral("\uE000\uE005") << true
                                             << QStringLiteral("张\uE000\uE005三");
  QTest::newRow("private use and Chinese, input method") << QStringLiteral("\uE003伟") << true
                                                         << QStringLiteral("张\uE003伟三");
  QTest::newRow("zero-width joiner, key") << QStringLiteral("\u200D") << false << QStringLiteral("张\u200D三");
  QTest::newRow("outside the basic plane, key") << QStringLiteral("𠀀") << false << QStringLiteral("张𠀀三");
  QTest::newRow("plain Chinese, keys") << QStringLiteral("晓明") << false << QStringLiteral("张晓明三");
}

void TstTranscriptEdit::typedCharactersAsALineFieldTakesThem() {
  QFETCH(QString, typed);
  QFETCH(bool, inputMethod);
  QFETCH(QString, expected);
  QWidget window;
  // The QLineEdit is the reference: whatever it takes from the same events, the editor must take
  // too. Both start as "张三".
  auto *line = new QLineEdit(QStringLiteral("张三"), &window);
  auto *edit = new TranscriptEdit(&window);
  edit->setText(QStringLiteral("张三"));
  auto *row = new QHBoxLayout(&window);
  row->addWidget(line);
  row->addWidget(edit);
  window.show();
  // Focus only works once the window is really on screen, so the test waits for exposure first.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  for (QWidget *w : {static_cast<QWidget *>(line), static_cast<QWidget *>(edit)}) {
    w->setFocus();
    // A focus change is not synchronous after show, so QTRY_VERIFY polls until it has taken
    // effect.
    QTRY_VERIFY(w->hasFocus());
    QTest::keyClick(w, Qt::Key_Home);
    // Home then Right puts the caret after 张, so the typed text goes between 张 and 三 in both
    // widgets.
    QTest::keyClick(w, Qt::Key_Right);
    if (inputMethod) {
      QInputMethodEvent commit;
      commit.setCommitString(typed);
      QApplication::sendEvent(w, &commit);
    } else {
      // toUcs4 yields one code point for a character such as 𠀀, so that character goes as one key
      // event carrying both of its UTF-16 units, as a keyboard would send it.
      for (const char32_t c : typed.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // Key_unknown leaves the text argument as the only carrier of the character.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, one, Qt::NoModifier);
      }
    }
  }
  QCOMPARE(line->text(), expected);
  QCOMPARE(edit->text(), expected);
}

// ---- F1 / F2 --------------------------------------------------------------------------

void TstTranscriptEdit::prefixedLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("index");
  QTest::addColumn<bool>("question");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("caretLine");
  QTest::addColumn<int>("caretIndex");

  // The answer prefix "答：" is two characters long, so on an empty text the caret ends at (0, 2),
  // right after the prefix.
  QTest::newRow("empty text") << QString() << 0 << 0 << false << QString("答：") << 0 << 2;
  QTest::newRow("end of a line") << QString("问：姓名？") << 0 << 5 << false
                                 << QString("问：姓名？\r\n答：") << 1 << 2;
  // At index 3, right after 你, the line is broken: the remainder "好吗" moves to a new line behind
  // the prefix, and the caret goes to (1, 2), between the prefix and 好.
  QTest::newRow("middle of a line breaks it")
      << QString("问：你好吗") << 0 << 3 << true << QString("问：你\r\n问：好吗") << 1 << 2;
  QTest::newRow("start of a line") << QString("答：是") << 0 << 0 << true
                                   << QString("\r\n问：答：是") << 1 << 2;
  // On an empty line no new break is made: the prefix is written into that line, and the caret
  // ends at (1, 2).
  QTest::newRow("empty line between") << QString("问：一\r\n\r\n答：二") << 1 << 0 << false
                                      << QString("问：一\r\n答：\r\n答：二") << 1 << 2;
  QTest::newRow("blanks count as text") << QString("问：一\r\n  ") << 1 << 2 << false
                                        << QString("问：一\r\n  \r\n  答：") << 2 << 4;
  // The four-space indent of the current line is copied before the prefix, so the caret ends at 4
  // + 2 = 6.
  QTest::newRow("indent carried on") << QString("    问：一") << 0 << 7 << false
                                     << QString("    问：一\r\n    答：") << 1 << 6;
  // The caret is on the empty line after the LF, so the prefix is written there, and the LF
  // already in the text stays an LF.
  QTest::newRow("LF text keeps its break") << QString("问：一\n") << 1 << 0 << false
                                           << QString("问：一\n答：") << 1 << 2;
}

void TstTranscriptEdit::prefixedLine() {
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(int, index);
  QFETCH(bool, question);
  QFETCH(QString, expected);
  QFETCH(int, caretLine);
  QFETCH(int, caretIndex);

  TranscriptEdit edit;
  edit.setText(text);
  edit.setCursorPosition(line, index);
  // startQuestionLine writes "问：" and startAnswerLine writes "答："; the row's flag picks one of
  // them.
  question ? edit.startQuestionLine() : edit.startAnswerLine();
  QCOMPARE(edit.text(), expected);
  QCOMPARE(caret(edit), qMakePair(caretLine, caretIndex));
}

void TstTranscriptEdit::prefixedLineTakesFocusFromAnotherField() {
  QWidget window;
  auto *layout = new QHBoxLayout(&window);
  auto *name = new QLineEdit(&window);
  auto *edit = new TranscriptEdit(&window);
  layout->addWidget(name);
  layout->addWidget(edit);
  window.show();
  // Making the window active is needed before setFocus can move keyboard focus between its two
  // fields.
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  edit->setText("问：一");
  edit->setCursorPosition(0, 3);
  name->setFocus();
  QTRY_VERIFY(name->hasFocus());

  // The call is made while the line edit has focus. The editor must take focus and get the text
  // itself, and the line edit must stay empty.
  edit->startQuestionLine();
  QVERIFY(edit->hasFocus());
  QCOMPARE(name->text(), QString());
  QCOMPARE(edit->text(), QString("问：一\r\n问："));

  // A selection on a line with text goes with the Enter, as a typed Enter does.
  edit->setText("问：一\r\n答：删掉");
  edit->setSelection(1, 0, 1, 4);
  edit->startAnswerLine();
  QCOMPARE(edit->text(), QString("问：一\r\n\r\n答："));
}

void TstTranscriptEdit::prefixedLineIsOneUndoStep() {
  TranscriptEdit edit;
  edit.setText("问：一");
  // Clearing the undo history drops setText from it, so the single undo below has to revert the
  // break and the prefix together, back to exactly "问：一".
  edit.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  edit.setCursorPosition(0, 3);
  edit.startAnswerLine();
  QCOMPARE(edit.text(), QString("问：一\r\n答："));
  edit.undo();
  QCOMPARE(edit.text(), QString("问：一"));
}

// ---- dividers ----------------------------------------------------------------------------

void TstTranscriptEdit::dividersUnderEveryLine() {
  TranscriptEdit edit;
  // Dividers are on for a new editor.
  QVERIFY(edit.dividersVisible());
  edit.setText("一\r\n二\r\n三");
  for (int l = 0; l < 3; ++l) QVERIFY2(edit.lineHasDivider(l), qPrintable(QString::number(l)));

  edit.setCursorPosition(1, 1);
  QTest::keyClick(&edit, Qt::Key_Return);
  edit.startQuestionLine();
  QCOMPARE(edit.lines(), 4);
  for (int l = 0; l < 4; ++l) QVERIFY2(edit.lineHasDivider(l), qPrintable(QString::number(l)));

  // dividersChanged fires once for one change of visibility.
  QSignalSpy changed(&edit, &TranscriptEdit::dividersChanged);
  edit.setDividersVisible(false);
  QCOMPARE(changed.count(), 1);
  QVERIFY(!edit.editAction(TranscriptEdit::ActDividers)->isChecked());
  for (int l = 0; l < 4; ++l) QVERIFY(!edit.lineHasDivider(l));
  // With dividers off, a line added by Return gets no divider either.
  QTest::keyClick(&edit, Qt::Key_Return);
  QVERIFY(!edit.lineHasDivider(edit.lines() - 1));

  // Triggering the checkable action switches dividers back on. Every line then has one again,
  // including the line added while they were off.
  edit.editAction(TranscriptEdit::ActDividers)->trigger();  // on again through the action
  QVERIFY(edit.dividersVisible());
  for (int l = 0; l < edit.lines(); ++l) QVERIFY(edit.lineHasDivider(l));
  // Divider markers never change the text.
  QCOMPARE(edit.text(), QString("一\r\n二\r\n问：\r\n\r\n三"));
}

void TstTranscriptEdit::dividersArePaintedAndSpacingDoubles() {
  TranscriptEdit edit;
  edit.setTextPointSize(16);
  edit.setLineSpacing(1.0);
  const int single = edit.textHeight(0);
  edit.setLineSpacing(2.0);
  // At double spacing the line height is twice the single height, give or take one pixel for
  // rounding.
  QVERIFY(qAbs(edit.textHeight(0) - 2 * single) <= 1);

  edit.resize(400, 300);
  edit.setText("问：一\r\n答：二\r\n问：三");
  edit.show();
  QVERIFY(QTest::qWaitForWindowExposed(&edit));
  // The lambda counts the pixel rows of a screenshot in which more than half the pixels have the
  // colour the test expects dividers to be painted in. grab() repaints, so each call sees the
  // current divider state.
  auto ruledRows = [&edit] {
    const QImage img = edit.grab().toImage();
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y) {
      int sky = 0;
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == QColor(135, 206, 235)) ++sky;
      if (sky > img.width() / 2) rows << y;
    }
    return rows;
  };
  const QList<int> rows = ruledRows();
  // Two pixel rows under each of the three lines, one line height apart.
  QCOMPARE(rows.size(), 6);
  QCOMPARE(rows[2] - rows[0], edit.textHeight(0));
  edit.setDividersVisible(false);
  QVERIFY(ruledRows().isEmpty());
}

// ---- colouring -----------------------------------------------------------------------------

void TstTranscriptEdit::colouringFollowsRules() {
  TestFolder folder(false);
  QVERIFY(folder.ok());
  TranscriptEdit edit;
  // The rule file laid out with the program colours question and answer lines.
  QVERIFY(edit.loadRuleFile(TranscriptEdit::defaultRuleFile()));
  const QList<ColourRule> &rules = edit.ruleLexer()->rules();
  QVERIFY(rules.size() >= 2);
  QCOMPARE(rules[0].text, QString("问："));
  QVERIFY(rules[0].bold);

  edit.setText("问：你叫什么？\r\n答：张三。\r\n其他内容\r\n  问：缩进的提问");
  const int question = styleAt(edit, 0, 3);
  const int answer = styleAt(edit, 1, 3);
  QVERIFY(question != 0);
  QVERIFY(answer != 0);
  QVERIFY(question != answer);
  QCOMPARE(styleAt(edit, 2, 1), 0);
  // "  问：缩进的提问" has two blanks before the prefix, and index 5 is 进. It still gets the question
  // style, so leading blanks do not stop a line rule.
  QCOMPARE(styleAt(edit, 3, 5), question);
  QVERIFY(edit.ruleLexer()->font(question).bold());
  QVERIFY(!edit.ruleLexer()->font(0).bold());
  QCOMPARE(qAbs(edit.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT,
                                   static_cast<unsigned long>(question))),
           long(QFont::Bold));
  // Scintilla returns a colour as 0xBBGGRR, with red in the low byte, so the bytes are unpacked in
  // that order before comparing with the rule's QColor.
  const long fore = edit.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                       static_cast<unsigned long>(question));
  QCOMPARE(QColor(int(fore & 0xff), int((fore >> 8) & 0xff), int((fore >> 16) & 0xff)),
           rules[0].colour);
}

void TstTranscriptEdit::colouringOffAndOnKeepsRules() {
  QTemporaryDir dir;
  const QString path = dir.filePath("ini.hgl");
  // A rule line reads kind, colour, attributes, text. Here rule 0 is a bold red line rule for
  // "问：", and rule 1 is a green word rule for "张三".
  writeRules(path, "line red bold 问：\r\nword #008000 张三\r\n");
  TranscriptEdit edit;
  QVERIFY(edit.loadRuleFile(path));
  edit.setText("问：你是张三吗？\r\n答：我是张三。");
  const int q = styleAt(edit, 0, 0);
  const int name = styleAt(edit, 1, 4);
  // RuleStyle(i) is the style of the rule at index i.
  QCOMPARE(q, RuleStyle(0));
  QCOMPARE(name, RuleStyle(1));
  // In "问：你是张三吗？" index 5 is 三, inside the word 张三, so the word rule's style replaces the line
  // rule's style there.
  QCOMPARE(styleAt(edit, 0, 5), RuleStyle(1));  // word rule on top of the line rule

  QSignalSpy changed(&edit, &TranscriptEdit::colouringChanged);
  // With colouring off, every character reads style 0.
  edit.setColouring(false);
  QVERIFY(!edit.colouring());
  QCOMPARE(styleAt(edit, 0, 0), 0);
  QCOMPARE(styleAt(edit, 1, 4), 0);
  QVERIFY(!edit.editAction(TranscriptEdit::ActColouring)->isChecked());

  // The file is deleted before colouring comes back on, so the old styles returning proves the
  // rules were kept in memory, not read again.
  QFile::remove(path);  // no reload: the lexer keeps its rules while off
  edit.editAction(TranscriptEdit::ActColouring)->trigger();
  QVERIFY(edit.colouring());
  // One signal for the change to off and one for the change to on, through the action.
  QCOMPARE(changed.count(), 2);
  QCOMPARE(styleAt(edit, 0, 0), q);
  QCOMPARE(styleAt(edit, 1, 4), name);
  QCOMPARE(edit.text(), QString("问：你是张三吗？\r\n答：我是张三。"));
}

void TstTranscriptEdit::ruleFile_data() {
  // Two sentinel contents select other setups: "<missing>" writes no file, "<dir>" puts a
  // directory at the path.
  QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<int>("rules");
  QTest::newRow("valid") << QByteArray("line blue 问：\r\nline black 答：\r\n") << true << 2;
  QTest::newRow("missing") << QByteArray("<missing>") << false << 0;
  // The length is given because the bytes contain NULs that would end a plain C string. Such a
  // file still loads, but yields no rules.
  QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x81\x30line\x00\x01 zz", 14)
                                  << true << 0;
  // An empty file loads, with zero rules.
  QTest::newRow("empty file") << QByteArray() << true << 0;
  // A directory at the path cannot be read as a file, so the load fails.
  QTest::newRow("a directory") << QByteArray("<dir>") << false << 0;
}

void TstTranscriptEdit::ruleFile() {
  QFETCH(QByteArray, content);
  QFETCH(bool, loaded);
  QFETCH(int, rules);
  QTemporaryDir dir;
  const QString path = dir.filePath("ini.hgl");
  if (content == "<dir>") {
    QDir().mkpath(path);
  } else if (content != "<missing>") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  TranscriptEdit edit;
  QCOMPARE(edit.loadRuleFile(path), loaded);
  QCOMPARE(edit.ruleLexer()->rules().size(), rules);
  // The editor goes on working, with or without colouring.
  edit.setText("问：一\r\n答：二");
  edit.setColouring(false);
  edit.setColouring(true);
  // With no rules loaded, even a question line has to read style 0.
  if (rules == 0) QCOMPARE(styleAt(edit, 0, 0), 0);
  QCOMPARE(edit.text(), QString("问：一\r\n答：二"));
}

void TstTranscriptEdit::ruleFileHeldElsewhere() {
  QTemporaryDir dir;
  const QString path = dir.filePath("ini.hgl");
  writeRules(path, "line blue 问：\r\n");
  // The fcntl lock is taken on a separate descriptor opened read-write.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
  QVERIFY(fd >= 0);
  // The zero-initialised flock has l_start and l_len at 0, which locks the whole file.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Open file description locks conflict even within one process, unlike classic POSIX record
  // locks, so this process can hold a lock that its own loadRuleFile runs into. A load must fail
  // while the lock is held.
  QCOMPARE(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  TranscriptEdit edit;
  QVERIFY(!edit.loadRuleFile(path));
  QVERIFY(edit.ruleLexer()->rules().isEmpty());
  ::close(fd);
  // Closing the descriptor releases the lock, and the same path then loads its one rule.
  QVERIFY(edit.loadRuleFile(path));
  QCOMPARE(edit.ruleLexer()->rules().size(), 1);
}

void TstTranscriptEdit::ruleParsing_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("colour");
  QTest::addColumn<QString>("attributes");  // b, i, u letters
  QTest::addColumn<QString>("text");

  // QColor::name() gives lower-case hex, so "#0000FF" compares as "#0000ff".
  QTest::newRow("line rule") << "line #0000FF bold 问：" << true << int(ColourRule::LineStart)
                             << "#0000ff" << "b" << "问：";
  // The Chinese keywords work like the English ones: 行首 as the line kind, 粗体, 斜体 and 下划线 for bold,
  // italic and underline.
  QTest::newRow("Chinese keywords") << "行首 navy 粗体 斜体 下划线 答：" << true
                                    << int(ColourRule::LineStart) << "#000080" << "biu" << "答：";
  // Blanks around the line are trimmed, but the blank inside the text "以上 笔录" is kept.
  QTest::newRow("word with blanks inside") << "  word darkred  以上 笔录  " << true
                                           << int(ColourRule::Word) << "#8b0000" << ""
                                           << "以上 笔录";
  // Kind and attribute keywords, and colour names, are matched regardless of case.
  QTest::newRow("keyword case") << "WORD Red Italic 张" << true << int(ColourRule::Word)
                                << "#ff0000" << "i" << "张";
  // Every row below yields no rule: comment lines starting with ; or #, an unknown kind, a
  // too-short hex colour, a missing text and a blank line.
  QTest::newRow("comment ;") << "; line red 问：" << false << 0 << "" << "" << "";
  QTest::newRow("comment #") << "# line red 问：" << false << 0 << "" << "" << "";
  QTest::newRow("unknown kind") << "lines red 问：" << false << 0 << "" << "" << "";
  QTest::newRow("bad colour") << "line #12 问：" << false << 0 << "" << "" << "";
  QTest::newRow("no text") << "line red bold" << false << 0 << "" << "" << "";
  QTest::newRow("blank") << "   " << false << 0 << "" << "" << "";
}

void TstTranscriptEdit::ruleParsing() {
  QFETCH(QString, line);
  QFETCH(bool, valid);
  const QList<ColourRule> rules = ParseColourRules(line);
  // Each valid line yields exactly one rule.
  QCOMPARE(rules.size(), valid ? 1 : 0);
  if (!valid) return;
  QFETCH(int, kind);
  QFETCH(QString, colour);
  QFETCH(QString, attributes);
  QFETCH(QString, text);
  const ColourRule &r = rules[0];
  QCOMPARE(int(r.kind), kind);
  QCOMPARE(r.colour.name(), colour);
  QCOMPARE(r.bold, attributes.contains('b'));
  QCOMPARE(r.italic, attributes.contains('i'));
  QCOMPARE(r.underline, attributes.contains('u'));
  QCOMPARE(r.text, text);
}

void TstTranscriptEdit::styleLineRuns_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("styles");  // one digit per character: rule index + 1, 0 plain

  // The rules give 1 for "问：", 2 for "答：", 3 for 张三 and 4 for 三丰. The line style also covers the
  // CR and LF, and 张三 at 2–3 takes 3: "113311".
  QTest::newRow("question line, break included") << "问：张三\r\n" << "113311";
  QTest::newRow("answer line") << "答：是" << "222";
  // An ideographic space and a blank before the prefix still start a question line, and the whole
  // line, blanks included, takes style 1.
  QTest::newRow("indented") << "\u3000 问：" << "1111";
  QTest::newRow("plain with a word") << "他说张三来了" << "003300";
  QTest::newRow("word on a line rule") << "答：张三" << "2233";
  // 张三 matches first and takes the shared 三, so 三丰 finds no match, and 丰 stays plain: "330".
  QTest::newRow("first word rule keeps its chars") << "张三丰" << "330";
  // "问：" after other text does not start the line, so no line rule applies, and all four
  // characters stay at 0.
  QTest::newRow("prefix later in the line") << "他问：好" << "0000";
  QTest::newRow("empty") << "" << "";
}

void TstTranscriptEdit::styleLineRuns() {
  QFETCH(QString, line);
  QFETCH(QString, styles);
  const QList<ColourRule> rules = ParseColourRules(
      "line blue 问：\nline black 答：\nword red 张三\nword green 三丰\n");
  QCOMPARE(rules.size(), 4);
  const QList<StyleRun> runs = StyleLine(rules, line);
  QString got;
  int next = 0;
  for (const StyleRun &r : runs) {
    // The runs must follow one another from 0 without gaps or overlaps, and together cover the
    // whole line.
    QCOMPARE(r.start, next);
    next += r.length;
    for (int k = 0; k < r.length; ++k) got += QString::number(r.style);
  }
  QCOMPARE(next, int(line.size()));
  QCOMPARE(got, styles);
}

// ---- bookmarks and lines --------------------------------------------------------------------

void TstTranscriptEdit::bookmarks() {
  TranscriptEdit edit;
  edit.setText("第一行\r\n第二行\r\n第三行\r\n第四行");
  edit.setCursorPosition(1, 2);
  // Bookmark 3 records the caret line, 1, and its column, 2.
  edit.toggleBookmark(3);
  QCOMPARE(edit.bookmarkLine(3), 1);
  QCOMPARE(edit.bookmarkLine(4), -1);
  QVERIFY(!edit.gotoBookmark(4));

  // The bookmark stays with its line when lines are added above it.
  edit.setCursorPosition(0, 0);
  // Inserting a line at the top pushes the bookmarked line down to 2, and the bookmark follows it.
  // Going there restores the column too: (2, 2).
  edit.insert("新的\r\n");
  QCOMPARE(edit.bookmarkLine(3), 2);
  edit.setCursorPosition(4, 1);
  QVERIFY(edit.gotoBookmark(3));
  QCOMPARE(caret(edit), qMakePair(2, 2));

  // Set on another line: it moves; set on its own line: it is cleared.
  edit.setCursorPosition(4, 0);
  edit.toggleBookmark(3);
  QCOMPARE(edit.bookmarkLine(3), 4);
  // Toggling a bookmark on the line it already marks clears it.
  edit.toggleBookmark(3);
  QCOMPARE(edit.bookmarkLine(3), -1);

  // A remembered column beyond a shortened line lands at its end.
  edit.setCursorPosition(1, 3);
  edit.toggleBookmark(0);
  edit.setSelection(1, 1, 1, 3);
  edit.removeSelectedText();
  QVERIFY(edit.gotoBookmark(0));
  QCOMPARE(caret(edit), qMakePair(1, 1));

  // New text forgets the bookmarks.
  edit.setText("别的内容");
  QCOMPARE(edit.bookmarkLine(0), -1);
}

void TstTranscriptEdit::bookmarkActions() {
  TranscriptEdit edit;
  edit.setText("一\r\n二\r\n三");
  // There are ten bookmark slots, 0 to 9. Ctrl+digit goes to a slot, and Ctrl+Shift+digit sets it.
  for (int n = 0; n < 10; ++n) {
    QCOMPARE(edit.goBookmarkAction(n)->text(), QString("书签%1").arg(n));
    QCOMPARE(edit.goBookmarkAction(n)->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n)));
    QCOMPARE(edit.setBookmarkAction(n)->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(Qt::Key_0 + n)));
  }
  edit.setCursorPosition(2, 1);
  edit.setBookmarkAction(9)->trigger();
  edit.setCursorPosition(0, 0);
  edit.goBookmarkAction(9)->trigger();
  QCOMPARE(caret(edit), qMakePair(2, 1));
}

void TstTranscriptEdit::goToLine_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("caretLine");
  QTest::newRow("first") << 1 << true << 0;
  QTest::newRow("last") << 3 << true << 2;
  QTest::newRow("zero") << 0 << false << 1;
  QTest::newRow("past the end") << 4 << false << 1;
}

void TstTranscriptEdit::goToLine() {
  QFETCH(int, line);
  QFETCH(bool, ok);
  QFETCH(int, caretLine);
  TranscriptEdit edit;
  edit.setText("一\r\n二二\r\n三");
  edit.setCursorPosition(1, 1);
  QCOMPARE(edit.goToLine(line), ok);
  QCOMPARE(caret(edit).first, caretLine);
}

void TstTranscriptEdit::goToLineAsksForTheNumber() {
  TranscriptEdit edit;
  edit.setText("一\r\n二\r\n三\r\n四");
  int shownMax = 0;
  whenModal([&shownMax](QWidget *w) {
    auto *spin = w->findChild<QSpinBox *>();
    shownMax = spin ? spin->maximum() : -1;
    if (spin) spin->setValue(3);
    static_cast<QDialog *>(w)->accept();
  });
  edit.editAction(TranscriptEdit::ActGoToLine)->trigger();
  QCOMPARE(shownMax, 4);
  QCOMPARE(caret(edit), qMakePair(2, 0));
}

// ---- actions ----------------------------------------------------------------------------------

void TstTranscriptEdit::cutAppend() {
  TranscriptEdit edit;
  edit.setText("问：甲乙丙");
  QApplication::clipboard()->setText("已有");
  // The selection is "甲乙". It is added after the clipboard's "已有" and removed from the text,
  // leaving "问：丙".
  edit.setSelection(0, 2, 0, 4);
  edit.editAction(TranscriptEdit::ActCutAppend)->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QString("已有甲乙"));
  QCOMPARE(edit.text(), QString("问：丙"));
  // Nothing selected: nothing changes.
  edit.editAction(TranscriptEdit::ActCutAppend)->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QString("已有甲乙"));
}

void TstTranscriptEdit::actionShortcuts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QKeySequence>("key");
  QTest::newRow("undo") << "actUndo" << "撒消(&U)" << QKeySequence(Qt::CTRL | Qt::Key_Z);
  QTest::newRow("redo") << "actRedo" << "重做(&R)" << QKeySequence(Qt::CTRL | Qt::Key_Y);
  QTest::newRow("cut append") << "actCutAppend" << "剪切并附加" << QKeySequence();
  QTest::newRow("copy") << "actCopy" << "复制(&C)" << QKeySequence(Qt::CTRL | Qt::Key_C);
  QTest::newRow("paste") << "actPaste" << "粘贴(&P)" << QKeySequence(Qt::CTRL | Qt::Key_V);
  QTest::newRow("delete") << "actDelete" << "删除(&D)" << QKeySequence(Qt::Key_Delete);
  QTest::newRow("select all") << "actSelectAll" << "全部选择(&A)"
                              << QKeySequence(Qt::CTRL | Qt::Key_A);
  QTest::newRow("find") << "actFind" << "查找(&F)..." << QKeySequence(Qt::CTRL | Qt::Key_F);
  QTest::newRow("find next") << "actFindNext" << "查找下一个" << QKeySequence(Qt::Key_F3);
  QTest::newRow("replace") << "actReplace" << "替换(&R)..." << QKeySequence(Qt::CTRL | Qt::Key_R);
  QTest::newRow("replace next") << "actReplaceNext" << "替换下一个" << QKeySequence(Qt::Key_F4);
  QTest::newRow("go to line") << "actGoToLine" << "跳转(&G)..."
                              << QKeySequence(Qt::CTRL | Qt::Key_G);
  QTest::newRow("last change") << "actLastChange" << "跳转到上次修改处"
                               << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G);
  QTest::newRow("dividers") << "actDividers" << "下划线" << QKeySequence();
  QTest::newRow("colouring") << "actColouring" << "颜色区分" << QKeySequence();
}

void TstTranscriptEdit::actionShortcuts() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QKeySequence, key);
  TranscriptEdit edit;
  // The actions are found by objectName. An empty QKeySequence in the table means the action has
  // no shortcut.
  auto *a = edit.findChild<QAction *>(name);
  QVERIFY(a);
  QCOMPARE(a->text(), caption);
  QCOMPARE(a->shortcut(), key);
  // Each action must be on the widget, so its shortcut works there, and also in the list from
  // editActions().
  QVERIFY(edit.actions().contains(a));
  QVERIFY(edit.editActions().contains(a));
}

void TstTranscriptEdit::functionKeysReachTheWindow() {
  TranscriptEdit edit;
  // A ShortcutOverride the editor accepts is claimed by it, and the window's shortcuts do not
  // fire. The event is ignored first because Qt events start accepted.
  auto claimed = [&edit](int key, Qt::KeyboardModifiers mods, const QString &text = {}) {
    QKeyEvent e(QEvent::ShortcutOverride, key, mods, text);
    e.ignore();
    QApplication::sendEvent(&edit, &e);
    return e.isAccepted();
  };
  // F1, F2, F5 and Ctrl+F are left to the window, while a plain "a" stays with the editor for
  // typing.
  QVERIFY(!claimed(Qt::Key_F1, Qt::NoModifier));
  QVERIFY(!claimed(Qt::Key_F2, Qt::NoModifier));
  QVERIFY(!claimed(Qt::Key_F5, Qt::NoModifier));
  QVERIFY(!claimed(Qt::Key_F, Qt::ControlModifier));
  QVERIFY(claimed(Qt::Key_A, Qt::NoModifier, "a"));  // typing stays with the editor

  // The last change is where the caret is sent back to.
  edit.setText("问：一\r\n答：二");
  edit.setCursorPosition(0, 3);
  edit.insert("改");
  edit.setCursorPosition(1, 0);
  edit.editAction(TranscriptEdit::ActLastChange)->trigger();
  QCOMPARE(caret(edit), qMakePair(0, 4));
}

// ---- find and replace ----------------------------------------------------------------------------

void TstTranscriptEdit::findThroughDialog() {
  TranscriptEdit edit;
  edit.setText("问：张三在吗？\r\n答：张三不在。\r\n问：李四呢？");
  edit.setCursorPosition(0, 0);
  bool seen = false;
  whenModal([&seen](QWidget *w) {
    seen = w->objectName() == "FindDialog";
    w->findChild<QComboBox *>("cmbSearchText")->setCurrentText("张三");
    // btnOK starts the search from the caret at (0, 0). The first 张三 occupies (0, 2)–(0, 4); it is
    // selected, with the caret at its end.
    clickButton(w, "btnOK");
  });
  edit.editAction(TranscriptEdit::ActFind)->trigger();
  QVERIFY(seen);
  QCOMPARE(edit.selectedText(), QString("张三"));
  QCOMPARE(caret(edit), qMakePair(0, 4));
  QVERIFY(gate::shown().isEmpty());

  edit.editAction(TranscriptEdit::ActFindNext)->trigger();  // F3
  QCOMPARE(caret(edit), qMakePair(1, 4));
  QVERIFY(gate::shown().isEmpty());

  edit.editAction(TranscriptEdit::ActFindNext)->trigger();  // no more
  QCOMPARE(gate::shown().size(), 1);
  QCOMPARE(gate::last().caption, QString("提示"));
  QCOMPARE(gate::last().text, QString("找不到“张三”。"));
  QCOMPARE(gate::last().icon, QMessageBox::Information);
  QCOMPARE(caret(edit), qMakePair(1, 4));  // unchanged

  // Cancel leaves everything as it was.
  whenModal([](QWidget *w) {
    w->findChild<QComboBox *>("cmbSearchText")->setCurrentText("李四");
    clickButton(w, "btnCancel");
  });
  edit.showFindDialog();
  QCOMPARE(edit.selectedText(), QString("张三"));
  QCOMPARE(edit.lastSearch().text, QString("张三"));
}

void TstTranscriptEdit::findBackwardsAndOptions_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<bool>("wholeWord");
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<bool>("fromCaret");
  QTest::addColumn<int>("foundLine");  // -1: none
  QTest::addColumn<int>("foundIndex");

  // caret at (1, 1) in "abc ABC\r\nxabc abc\r\nAbc"
  QTest::newRow("forward from caret") << "abc" << false << false << false << true << 1 << 1;
  // Searching backwards without case, the nearest match before the caret is "ABC" at (0, 4).
  QTest::newRow("backwards from caret") << "abc" << false << false << true << true << 0 << 4;
  QTest::newRow("case sensitive backwards") << "ABC" << true << false << true << true << 0 << 4;
  // With whole words only, the "abc" inside "xabc" is skipped, and the next one is at (1, 5).
  QTest::newRow("whole word skips xabc") << "abc" << false << true << false << true << 1 << 5;
  QTest::newRow("from the start") << "abc" << false << false << false << false << 0 << 0;
  // Searching backwards from the end, the last match is "Abc" at (2, 0).
  QTest::newRow("from the end backwards") << "abc" << false << false << true << false << 2 << 0;
  // Matching case, the only "ABC" is at (0, 4), before the caret, so nothing is found going
  // forwards.
  QTest::newRow("case sensitive none after") << "ABC" << true << false << false << true << -1
                                             << 0;
}

void TstTranscriptEdit::findBackwardsAndOptions() {
  QFETCH(QString, text);
  QFETCH(bool, caseSensitive);
  QFETCH(bool, wholeWord);
  QFETCH(bool, backwards);
  QFETCH(bool, fromCaret);
  QFETCH(int, foundLine);
  QFETCH(int, foundIndex);
  TranscriptEdit edit;
  edit.setText("abc ABC\r\nxabc abc\r\nAbc");
  edit.setCursorPosition(1, 1);
  SearchOptions o;
  o.text = text;
  o.caseSensitive = caseSensitive;
  o.wholeWord = wholeWord;
  o.backwards = backwards;
  o.fromCaret = fromCaret;
  const bool found = edit.findText(o);
  QCOMPARE(found, foundLine >= 0);
  // A failed search leaves the caret where it was.
  if (!found) {
    QCOMPARE(caret(edit), qMakePair(1, 1));
    return;
  }
  int l1, i1, l2, i2;
  edit.getSelection(&l1, &i1, &l2, &i2);
  QCOMPARE(qMakePair(l1, i1), qMakePair(foundLine, foundIndex));
  // The found text may differ in case from the search text, for example "Abc", so the two are
  // compared without case.
  QCOMPARE(edit.selectedText().compare(text, Qt::CaseInsensitive), 0);
}

void TstTranscriptEdit::replaceAllThroughDialog() {
  TranscriptEdit edit;
  const QString before = "问：张三在吗？\r\n答：张三不在，张三走了。";
  edit.setText(before);
  edit.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  edit.setCursorPosition(1, 0);
  whenModal([](QWidget *w) {
    w->findChild<QComboBox *>("cmbSearchText")->setCurrentText("张三");
    w->findChild<QComboBox *>("cmbReplaceText")->setCurrentText("王五");
    w->findChild<QCheckBox *>("chkFromCaret")->setChecked(false);
    clickButton(w, "btnReplaceAll");
  });
  edit.editAction(TranscriptEdit::ActReplace)->trigger();
  QCOMPARE(edit.text(), QString("问：王五在吗？\r\n答：王五不在，王五走了。"));
  QVERIFY(gate::shown().isEmpty());
  // All replacements were made as one undo step, so one undo brings back the original.
  edit.undo();  // one step
  QCOMPARE(edit.text(), before);

  // Nothing to replace is told.
  whenModal([](QWidget *w) {
    w->findChild<QComboBox *>("cmbSearchText")->setCurrentText("赵六");
    clickButton(w, "btnReplaceAll");
  });
  edit.showReplaceDialog();
  QCOMPARE(gate::last().text, QString("找不到“赵六”。"));
  QCOMPARE(edit.text(), before);
}

void TstTranscriptEdit::replaceAllAsksEachWhenPrompted() {
  TranscriptEdit edit;
  edit.setText("甲乙甲乙甲乙甲");
  SearchOptions o;
  o.text = "甲";
  o.replacement = "丙丙";
  o.fromCaret = false;
  o.prompt = true;
  // One queued answer per prompt. No skips the 甲 at 0, Yes replaces the one at 2 with 丙丙, and
  // Cancel at the third stops. So one is replaced, after three matches were found and asked about.
  gate::queueAnswer(QMessageBox::No);
  gate::queueAnswer(QMessageBox::Yes);
  gate::queueAnswer(QMessageBox::Cancel);
  int found = 0;
  QCOMPARE(edit.replaceAll(o, &found), 1);
  QCOMPARE(found, 3);
  QCOMPARE(edit.text(), QString("甲乙丙丙乙甲乙甲"));
  QCOMPARE(gate::shown().size(), 3);
  QCOMPARE(gate::last().text, QString("是否替换此处的“甲”？"));
  QCOMPARE(gate::last().caption, QString("提示"));

  gate::clear();
  // No skips the first 甲, and YesToAll replaces it and the remaining two without asking again.
  // That makes 4 found, 3 replaced and 2 prompts.
  gate::queueAnswer(QMessageBox::No);
  gate::queueAnswer(QMessageBox::YesToAll);
  edit.setText("甲乙甲乙甲乙甲");
  QCOMPARE(edit.replaceAll(o, &found), 3);
  QCOMPARE(found, 4);
  QCOMPARE(gate::shown().size(), 2);
  QCOMPARE(edit.text(), QString("甲乙丙丙乙丙丙乙丙丙"));
}

void TstTranscriptEdit::replaceAllInSelection() {
  TranscriptEdit edit;
  edit.setText("a a a\r\na a a\r\na a a");
  edit.setSelection(1, 0, 1, 5);
  SearchOptions o;
  o.text = "a";
  o.replacement = "bb";
  o.selectionOnly = true;
  QCOMPARE(edit.replaceAll(o), 3);
  QCOMPARE(edit.text(), QString("a a a\r\nbb bb bb\r\na a a"));
  QCOMPARE(edit.selectedText(), QString("bb bb bb"));
}

void TstTranscriptEdit::replaceNextAndNotFound() {
  TranscriptEdit edit;
  edit.setText("一二一二一");
  // The caret at index 1 is past the first 一, so the 一 at index 2 is replaced, and the caret ends
  // right after 壹, at (0, 3).
  edit.setCursorPosition(0, 1);
  whenModal([](QWidget *w) {
    w->findChild<QComboBox *>("cmbSearchText")->setCurrentText("一");
    w->findChild<QComboBox *>("cmbReplaceText")->setCurrentText("壹");
    clickButton(w, "btnReplace");
  });
  edit.showReplaceDialog();
  QCOMPARE(edit.text(), QString("一二壹二一"));
  QCOMPARE(caret(edit), qMakePair(0, 3));

  // F4 repeats the replacement from the caret, changing the 一 at index 4. A further F4 finds none
  // and reports it.
  edit.editAction(TranscriptEdit::ActReplaceNext)->trigger();  // F4
  QCOMPARE(edit.text(), QString("一二壹二壹"));
  QVERIFY(gate::shown().isEmpty());
  edit.editAction(TranscriptEdit::ActReplaceNext)->trigger();
  QCOMPARE(edit.text(), QString("一二壹二壹"));
  QCOMPARE(gate::last().text, QString("找不到“一”。"));

  // A match selected by a find is itself replaced.
  edit.setText("一二一");
  SearchOptions f;
  f.text = "一";
  f.fromCaret = false;
  // The search from the start selects the 一 at index 0. replaceNext with from-caret then replaces
  // that selected match itself instead of looking past it.
  QVERIFY(edit.findText(f));
  SearchOptions r = f;
  r.replacement = "1";
  r.fromCaret = true;
  QVERIFY(edit.replaceNext(r));
  QCOMPARE(edit.text(), QString("1二一"));
}

// QTEST_MAIN creates the QApplication that these widget tests need and runs every test slot.
QTEST_MAIN(TstTranscriptEdit)
#include "tst_transcriptedit.moc"
