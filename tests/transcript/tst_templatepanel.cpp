// The editor's template panel driven offscreen through the editor window:
// the grids from folder "提问模板", a question or common answer written into
// the text, the answer popup, the whole template applied, another template
// file chosen, and templates that cannot be read.
#include "app/core/SysShare.h"
#include "app/core/EditorRequest.h"
#include "platform/core/Gbk.h"
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "transcript/Register.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"
#include "transcript/templates/TemplatePanel.h"
#include "transcript/templates/XWBLDA.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <sys/file.h>

namespace {

const QString Dictionaries = QStringLiteral(
    "[询问类型]\r\n1=一般询问类\r\n2=证人询问类\r\n3=测试类\r\n\r\n"
    "[人员类型]\r\n1=证人\r\n\r\n[学历]\r\n1=专科\r\n\r\n[民族]\r\n1=汉族\r\n\r\n"
    "[政治面貌]\r\n1=群众\r\n\r\n[国籍]\r\n1=中国\r\n");

// Q1 has stored answers, Q2 asks for the particulars (its stored answer is
// never offered), Q3 has none.
const QString Q1 = QStringLiteral("我们是DW的工作人员，你听清楚了吗？");
const QString Q2 = QStringLiteral("请讲一下你的个人基本情况？");
const QString Q3 = QStringLiteral("你还有什么补充？");
const QString Unit = QStringLiteral("某市应急管理局");
QString written(const QString &q) { return QString(q).replace("DW", Unit); }

QStringList gridRows(QTableView *grid) {
  QStringList rows;
  for (int r = 0; r < grid->model()->rowCount(); ++r) rows << grid->model()->index(r, 0).data().toString();
  return rows;
}

// Types the file's name into the open dialog and presses its open button.
void pick(QFileDialog *dialog, const QString &path) {
  if (!dialog) return;
  dialog->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(path).fileName());
  QMetaObject::invokeMethod(dialog, "accept");
}

void doubleClickRow(QTableView *grid, int row) {
  const QModelIndex index = grid->model()->index(row, 0);
  grid->scrollTo(index);
  const QPoint at = grid->visualRect(index).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TstTemplatePanel : public GuiTestCase {
  Q_OBJECT

private:
  std::unique_ptr<TestFolder> m_folder;

  TfrmXWBL *open() { return OpenEditor(OpenMode::New); }
  QString templatePath(const QString &name) { return m_folder->path("提问模板/" + name + ".txt"); }
  void chooseType(TfrmXWBL *w, const QString &type) {
    auto *combo = child<QComboBox>(w, "cmbTHLX");
    combo->setCurrentIndex(combo->findText(type));
    QCOMPARE(combo->currentText(), type);
    emit combo->textActivated(type);
  }
  QTableView *questions(TfrmXWBL *w) { return child<QTableView>(w, "dbgrid"); }
  TfrmXWBLDA *popup(TfrmXWBL *w) { return w->templatePanel()->answerPopup(); }
  // An editor in front, the first test question inserted and its answers offered.
  TfrmXWBL *withAnswerPopup() {
    TfrmXWBL *w = open();
    w->activateWindow();
    // An editor that never came to the front shows no popup: its test fails there.
    if (QTest::qWaitForWindowActive(w)) {
      chooseType(w, "测试类");
      doubleClickRow(questions(w), 0);
    }
    return w;
  }

protected:
  void setUp() override {
    RegisterTranscriptWindows();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->ok());
    m_folder->loginAdmin();
    writeGbkFile(m_folder->path("sys/zdxx.ini"), Dictionaries);
    writeGbkFile(templatePath("测试类"), Q1 + "\r\n~D听清楚了。\r\n~D没~D听清。\r\n" + Q2 +
                                             "\r\n~D存着的回答\r\n" + Q3 + "\r\n");
    UnitName = Unit;
  }
  void tearDown() override {
    CloseEditors();  // each popup goes with its editor
    m_folder.reset();
  }

private slots:

  // A new user sees the installed questions and common answers at once.
  void kitFillsThePanel() {
    TfrmXWBL *w = open();
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentText(), QString("一般询问类"));
    const QStringList rows = gridRows(questions(w));
    QVERIFY(rows.size() >= 10);
    QVERIFY(rows.first().contains("DW"));  // the grid shows the placeholder
    QVERIFY(rows.contains(Q2));
    QVERIFY(gridRows(child<QTableView>(w, "dbgridans")).contains("是。"));
    QVERIFY(child<QPushButton>(w, "btnAsk")->isEnabled());
    QVERIFY(child<QPushButton>(w, "btnslt")->isEnabled());
    QVERIFY(gate::shown().isEmpty());
  }

  // Picking a type shows its questions; a file that cannot be read is
  // reported and never leaves the previous type's questions under the new name.
  void typeChange_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("message");
    QTest::newRow("readable") << "" << "";
    QTest::newRow("missing") << "missing" << "找不到模板文件";
    QTest::newRow("held by another program") << "held" << "正被其他程序占用";
    QTest::newRow("unreadable") << "folder" << "无法读取模板文件";
  }
  void typeChange() {
    QFETCH(QString, problem);
    QFETCH(QString, message);
    const QString path = templatePath("证人询问类");
    QFile holder(path);
    if (problem == "missing") QVERIFY(QFile::remove(path));
    if (problem == "folder") QVERIFY(QFile::remove(path) && QDir().mkpath(path));
    if (problem == "held") {
      QVERIFY(holder.open(QIODevice::ReadWrite));
      QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    }
    TfrmXWBL *w = open();
    const QStringList before = gridRows(questions(w));
    QVERIFY(!before.isEmpty());
    chooseType(w, "证人询问类");
    const QStringList after = gridRows(questions(w));
    if (problem.isEmpty()) {
      QVERIFY(!after.isEmpty() && after != before);
      QVERIFY(gate::shown().isEmpty());
      return;
    }
    QVERIFY(after.isEmpty());
    QVERIFY(w->templatePanel()->templateLines().isEmpty());
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::last().text.contains(message));
    QVERIFY(gate::last().text.contains("证人询问类.txt"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
  }

  // Templates and common answers written with this system's text editor
  // (UTF-8, with or without a byte-order mark) show as written, and their
  // answers are offered; the office's GBK files as before.
  void filesInEitherEncoding_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("GBK") << QByteArray() << false;
    QTest::newRow("UTF-8") << QByteArray() << true;
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") << true;
  }
  void filesInEitherEncoding() {
    QFETCH(QByteArray, head);
    QFETCH(bool, utf8);
    const auto write = [&](const QString &path, const QString &text) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(head + (utf8 ? text.toUtf8() : gbk::encode(text)));
    };
    write(templatePath("测试类"), "你叫什么名字？\n~D我叫王五。\n你住哪里？\n");
    write(m_folder->path("提问模板/回答.txt"), "不知道。\n记不清了。\n");
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    QCOMPARE(gridRows(questions(w)), (QStringList{"你叫什么名字？", "你住哪里？"}));
    QCOMPARE(gridRows(child<QTableView>(w, "dbgridans")), (QStringList{"不知道。", "记不清了。"}));
    doubleClickRow(questions(w), 0);
    QVERIFY(popup(w));
    QCOMPARE(popup(w)->entries(), QStringList{"我叫王五。"});
    QVERIFY(gate::shown().isEmpty());
  }

  // The question goes on a line of its own, "DW" replaced, followed by "答：".
  void questionInserted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    const QString qa = "问：" + written(Q1) + "\r\n答：";
    QTest::newRow("empty editor") << "" << 0 << 0 << qa;
    QTest::newRow("caret on an empty line") << "甲\r\n\r\n乙" << 1 << 0 << "甲\r\n" + qa + "\r\n乙";
    QTest::newRow("caret at a line's end") << "前文" << 0 << 2 << "前文\r\n" + qa;
    QTest::newRow("caret inside a line") << "前文后文" << 0 << 2 << "前文\r\n" + qa + "后文";
    QTest::newRow("line of blanks, indent kept") << "  " << 0 << 2 << "  \r\n  问：" + written(Q1) + "\r\n  答：";
  }
  void questionInserted() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, expected);
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    TranscriptEdit *ed = w->textEditor();
    ed->setText(text);
    ed->setCursorPosition(line, column);
    doubleClickRow(questions(w), 0);
    QCOMPARE(ed->text(), expected);
    // The caret stands behind "答：" and the editor keeps the focus.
    int l = 0, c = 0;
    ed->getCursorPosition(&l, &c);
    QVERIFY(ed->text(l).left(c).endsWith("答："));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed));
    // The stored answers are offered in a popup that did not take the focus.
    TfrmXWBLDA *p = popup(w);
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->entries(), (QStringList{"听清楚了。", "没听清。"}));
    QVERIFY(!p->isActiveWindow());
  }

  void choosingASuggestion() {
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    doubleClickRow(questions(w), 0);
    QPointer<TfrmXWBLDA> p = popup(w);
    QVERIFY(p);
    auto *list = child<QListWidget>(p, "myListbox");
    // A double-click with nothing selected writes nothing and keeps the popup.
    list->clearSelection();
    p->myListboxDblClick();
    QVERIFY(p && p->isVisible());
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(w->textEditor()->text(), "问：" + written(Q1) + "\r\n答：没听清。");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p);
    QVERIFY(!popup(w));
  }

  // A particulars question offers the sentence built from the fields, not
  // the answers stored under it; a question without answers shows no popup.
  void particularsSentence() {
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    child<QLineEdit>(w, "edtXM")->setText("张三");
    child<QComboBox>(w, "cmbXB")->setCurrentText("男");
    child<QDateTimeEdit>(w, "dtCSRQ")->setDate(QDate(1980, 5, 7));
    child<QComboBox>(w, "cmbMZ")->setEditText("");
    child<QComboBox>(w, "cmbXL")->setEditText("");
    child<QLineEdit>(w, "edtSFZH")->setText("110101198005070011");
    child<QPlainTextEdit>(w, "mJTZZ")->setPlainText("某街1号");
    doubleClickRow(questions(w), 1);
    QVERIFY(popup(w));
    QCOMPARE(popup(w)->entries(),
             QStringList{"我叫张三，男，1980年05月07日出生，身份证号110101198005070011，家住某街1号。"});
    doubleClickRow(questions(w), 2);
    QVERIFY(!popup(w));
    QVERIFY(w->textEditor()->text().endsWith("问：" + Q3 + "\r\n答："));
  }

  // A box of two lines goes into the text with the text's own CR LF break,
  // as the user saw it in the box, and is stored so.
  void sentenceLineBreakIsCrLf() {
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    child<QLineEdit>(w, "edtAJMC")->setText("换行案");
    child<QLineEdit>(w, "edtXM")->setText("张三");
    child<QComboBox>(w, "cmbXB")->setCurrentText("男");
    child<QDateTimeEdit>(w, "dtCSRQ")->setDate(QDate(1980, 5, 7));
    child<QComboBox>(w, "cmbMZ")->setEditText("");
    child<QComboBox>(w, "cmbXL")->setEditText("");
    auto *zw = child<QPlainTextEdit>(w, "mZW");
    zw->setFocus();
    typeText(zw, "某公司");
    QTest::keyClick(zw, Qt::Key_Return);
    typeText(zw, "仓库主管");
    doubleClickRow(questions(w), 1);
    QVERIFY(popup(w));
    auto *list = child<QListWidget>(popup(w), "myListbox");
    const QRect entry = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    const QString answer = "我叫张三，男，1980年05月07日出生，职务某公司\r\n仓库主管。";
    QCOMPARE(w->textEditor()->text(), "问：" + written(Q2) + "\r\n答：" + answer);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(SharedConnection()
                 .query("select thnr from THXX where AJBH=?", {w->currentCaseNumber()})
                 .value(0, 0)
                 .toString(),
             "问：" + written(Q2) + "\r\n答：" + answer);
  }

  // F1 and F2 close the popup first and start their line after the answer
  // line; Escape in the text or a click into the text close it and write nothing.
  void keysAfterAPopup_data() {
    QTest::addColumn<int>("key");  // 0: a click into the text
    QTest::addColumn<QString>("added");
    QTest::newRow("F1") << int(Qt::Key_F1) << "\r\n问：";
    QTest::newRow("F2") << int(Qt::Key_F2) << "\r\n答：";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "";
    QTest::newRow("click in the text") << 0 << "";
  }
  void keysAfterAPopup() {
    QFETCH(int, key);
    QFETCH(QString, added);
    TfrmXWBL *w = withAnswerPopup();
    QVERIFY(popup(w));
    TranscriptEdit *ed = w->textEditor();
    if (key)
      QTest::keyClick(ed, Qt::Key(key));
    else
      QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(ed->viewport()->width() / 2, 3));
    QVERIFY(!popup(w));
    QCOMPARE(ed->text(), "问：" + written(Q1) + "\r\n答：" + added);
  }

  // The popup belongs to the text: going on in another field of the editor
  // closes it, and Escape there closes nothing else.
  void popupClosesWhenTheTextIsLeft_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("escape");
    QTest::newRow("click into 曾用名") << "edtCYM" << false;
    QTest::newRow("click into 曾用名, Escape") << "edtCYM" << true;
    QTest::newRow("click into the common answers") << "dbgridans" << false;
  }
  void popupClosesWhenTheTextIsLeft() {
    QFETCH(QString, field);
    QFETCH(bool, escape);
    TfrmXWBL *w = withAnswerPopup();
    QVERIFY(popup(w));
    auto *target = w->findChild<QWidget *>(field);
    QVERIFY(target);
    QWidget *clicked = qobject_cast<QAbstractScrollArea *>(target)
                           ? static_cast<QAbstractScrollArea *>(target)->viewport() : target;
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), target);
    if (escape) QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!popup(w));
    QCOMPARE(w->textEditor()->text(), "问：" + written(Q1) + "\r\n答：");
    if (auto *edit = qobject_cast<QLineEdit *>(target)) QCOMPARE(edit->text(), QString());
  }

  // The popup opens right under the caret's line, inside the main window's
  // client area wherever that area lies on the screen.
  void popupStaysInsideTheMainArea() {
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    TranscriptEdit *ed = w->textEditor();
    MainClientLeft = 40;
    MainClientTop = 30;
    MainClientWidth = 300;  // right edge at 340: no room for 400 pixels right of the caret
    MainClientHeight = 5000;
    ed->setText("\r\n");  // a line below the answer line, to measure where it starts
    doubleClickRow(questions(w), 0);
    QVERIFY(popup(w));
    int line = 0, column = 0;
    ed->getCursorPosition(&line, &column);
    const QPoint nextLine = ed->viewport()->mapToGlobal(
        QPoint(0, int(ed->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL,
                                        ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1)))));
    QCOMPARE(popup(w)->geometry(), QRect(340 - 400, nextLine.y(), 400, 100));
  }

  // On the text's last visible line the popup opens right above that line,
  // so it covers neither the answer being typed nor the buttons below.
  void popupAboveTheLineNearTheBottom() {
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    TranscriptEdit *ed = w->textEditor();
    ed->setText(QString("\r\n").repeated(300));
    ed->setCursorPosition(300, 0);
    ed->ensureCursorVisible();
    doubleClickRow(questions(w), 0);
    QVERIFY(popup(w));
    const long pos = ed->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const int lineTop = ed->viewport()
                            ->mapToGlobal(QPoint(0, int(ed->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION,
                                                                          0UL, pos))))
                            .y();
    const int textBottom = ed->viewport()->mapToGlobal(QPoint(0, ed->viewport()->height())).y();
    QVERIFY(lineTop + 100 > textBottom);  // no room under the line
    QCOMPARE(popup(w)->geometry().top(), lineTop - 100);
    QCOMPARE(popup(w)->geometry().height(), 100);
  }

  void commonAnswerAtTheCaret() {
    TfrmXWBL *w = open();
    TranscriptEdit *ed = w->textEditor();
    ed->setText("答：我X了");
    ed->setSelection(0, 3, 0, 4);  // "X"
    auto *answers = child<QTableView>(w, "dbgridans");
    const int row = gridRows(answers).indexOf("知道。");
    QVERIFY(row >= 0);
    doubleClickRow(answers, row);
    QCOMPARE(ed->text(), QString("答：我知道。了"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed));
  }

  // "套用当前模版" asks only when there is text, and Cancel keeps it.
  void applyWholeTemplate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("empty text") << "" << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("only line breaks") << "\r\n\r\n" << int(QMessageBox::Cancel) << false << true;
    QTest::newRow("text, Cancel") << "问：旧的\r\n答：旧的" << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("text, OK") << "问：旧的\r\n答：旧的" << int(QMessageBox::Ok) << true << true;
  }
  void applyWholeTemplate() {
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    TfrmXWBL *w = open();
    chooseType(w, "测试类");
    TranscriptEdit *ed = w->textEditor();
    ed->setText(text);
    ed->toggleBookmark(1);
    questions(w)->setCurrentIndex(questions(w)->model()->index(2, 0));  // scrolled to the end
    gate::queueAnswer(QMessageBox::StandardButton(answer));
    child<QPushButton>(w, "btnslt")->click();
    QCOMPARE(gate::shown().size(), asked ? 1 : 0);
    if (asked) {
      QCOMPARE(gate::last().text, QString("真的要套用模板吗？套用后，当前输入的询问内容将会被清除！"));
      QCOMPARE(gate::last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
      QCOMPARE(gate::last().icon, QMessageBox::NoIcon);
    }
    if (!replaced) {
      QCOMPARE(ed->text(), text);
      QCOMPARE(ed->bookmarkLine(1), 0);
      return;
    }
    QCOMPARE(ed->text(), "问：" + written(Q1) + "\r\n答：\r\n问：" + Q2 + "\r\n答：\r\n问：" + Q3 + "\r\n答：\r\n");
    QCOMPARE(ed->bookmarkLine(1), -1);
    QVERIFY(!ed->isUndoAvailable());
    QCOMPARE(questions(w)->currentIndex().row(), 0);
    QVERIFY(!popup(w));
  }

  // "选择模版" loads any text file; the interview type stays. A file held by
  // another program is reported and the shown template stays.
  void chooseTemplateFile() {
    const QString other = m_folder->path("提问模板/自编.txt");
    writeGbkFile(other, "自编问题一\r\n~D自编回答\r\n自编问题二");
    TfrmXWBL *w = open();
    const QStringList kit = gridRows(questions(w));
    QString folder, filter, title;
    whenModal([&](QWidget *m) {
      auto *d = qobject_cast<QFileDialog *>(m);
      QVERIFY(d);
      folder = d->directory().absolutePath();
      filter = d->nameFilters().join("|");
      title = d->windowTitle();
      pick(d, other);
    });
    child<QPushButton>(w, "btnAsk")->click();
    QCOMPARE(folder, QDir(m_folder->path("提问模板")).absolutePath());
    QCOMPARE(filter, QString("文本文档 (*.txt)"));  // the dialog shows the two blanks as one
    QCOMPARE(title, QString("打开文件"));
    QCOMPARE(gridRows(questions(w)), (QStringList{"自编问题一", "自编问题二"}));
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentText(), QString("一般询问类"));
    doubleClickRow(questions(w), 0);
    QVERIFY(popup(w));
    QCOMPARE(popup(w)->entries(), QStringList{"自编回答"});

    // Held elsewhere: reported, the template stays; Cancel changes nothing.
    QFile holder(templatePath("测试类"));
    QVERIFY(holder.open(QIODevice::ReadWrite));
    QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    whenModal([&](QWidget *m) {
      pick(qobject_cast<QFileDialog *>(m), templatePath("测试类"));
    });
    child<QPushButton>(w, "btnAsk")->click();
    QVERIFY(!popup(w));  // the button closed it first
    QVERIFY(gate::last().text.contains("正被其他程序占用"));
    QCOMPARE(gridRows(questions(w)), (QStringList{"自编问题一", "自编问题二"}));
    whenModal([](QWidget *m) { qobject_cast<QDialog *>(m)->reject(); });
    child<QPushButton>(w, "btnAsk")->click();
    QCOMPARE(gridRows(questions(w)), (QStringList{"自编问题一", "自编问题二"}));
  }
};

QTEST_MAIN(TstTemplatePanel)
#include "tst_templatepanel.moc"
