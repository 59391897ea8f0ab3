// The transcript editor as a user meets it on an office screen of 1366 x 768
// (and the smallest the program supports, 1024 x 768): every control on
// screen, the tool bar folding, the keys of the editor pack's action list,
// Tab through the date pickers, a click on the template panel's blank space,
// and loads that must keep the stored values whole.
#include "app/kit/AppIcon.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "platform/gui/WrapLayout.h"
#include "support/TestFolder.h"
#include "EditorSession.h"
#include "support/gui/GuiDriver.h"
#include "transcript/EditorAccess.h"
#include "transcript/Register.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QRegularExpression>
#include <QtTest>

#include <unistd.h>

namespace {

// The controls a user needs, by the part of the window they sit in.
const char *const NeededControls[] = {
    "TabControl1", "Panel5",  "Panel10",  "tbCutAppend", "tbCopy",    "tbPaste", "tbDelete",
    "tbUndo",      "tbRedo",  "tbSearch", "FontName",    "cmbfontsize", "chkYS", "chkXHX",
    "SynEditor1",  "btnAsk",  "btnslt",   "dbgrid",      "dbgridans", "btnjm",   "btn_play",
    "btn_stop",    "btn_resume", "btncamcer", "btnfgcx", "btnSave",   "btnPrint", "btnEXIT"};

// The control's whole rectangle lies inside each of its parents up to the
// window and inside the window: nothing of it is cut off or off-screen.
bool wholeOnWindow(QWidget *control, QWidget *window, QString *why) {
  if (!control->isVisibleTo(window)) {
    *why = control->objectName() + " hidden";
    return false;
  }
  const QRect own(control->mapTo(window, QPoint(0, 0)), control->size());
  if (own.width() < 8 || own.height() < 8) {
    *why = control->objectName() + " squeezed";
    return false;
  }
  for (QWidget *p = control->parentWidget(); p; p = p->parentWidget()) {
    const QRect area = p == window ? p->rect() : QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if (!area.contains(own)) {
      *why = QStringLiteral("%1 at %2,%3 %4x%5 outside %6")
                 .arg(control->objectName())
                 .arg(own.x())
                 .arg(own.y())
                 .arg(own.width())
                 .arg(own.height())
                 .arg(p->objectName());
      return false;
    }
    if (p == window) break;
  }
  return true;
}

} // namespace

class TstEditorWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;

  db::Connection &conn() { return SharedConnection(); }
  int rowCount() { return conn().query("select count(*) from THXX").value(0, 0).toInt(); }

  TfrmXWBL *open(OpenMode mode, const QString &id = {}) { return OpenEditor(mode, id); }
  void activate(QWidget *w) {
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
  }
  QString storeTranscript(const QString &count, const QString &workplace) {
    conn().exec("insert into THXX (AJBH,ajmc,thlx,rylx,thcs,thkssj,thjssj,thdx_xm,thdx_zw,thnr,sfjm,cuserno)"
                " values (?,?,?,?,?,?,?,?,?,?,?,?)",
                {"20180126001", "张三盗窃案", "一般询问类", "证人", count, "2018-01-26", "2018-01-26",
                 "张三", workplace, "问：姓名？\r\n答：张三。\r\n", "0", "admin"});
    return QString::number(conn().lastInsertId());
  }

private slots:
  void initTestCase() {
    gate::setTestMode(true);
    RegisterTranscriptWindows();
    ApplyProgramIcon();
  }
  void init() {
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->ok());
    m_folder->loginAdmin();
    gate::clear();
  }
  void cleanup() {
    CloseEditors();
    m_folder.reset();
  }

  // ---- fitting the screen ------------------------------------------------------

  void fillsTheScreenItIsShownOn() {
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().size(), QSize(1366, 768));
    TfrmXWBL *w = open(OpenMode::New);
    QCOMPARE(w->geometry(), screen->availableGeometry());
    QString why;
    for (const char *name : NeededControls)
      QVERIFY2(wholeOnWindow(child<QWidget>(w, name), w, &why), qPrintable(why));
    // At the design width the side panels have their full widths.
    QCOMPARE(child<QWidget>(w, "Panel4")->width(), 390);
    QCOMPARE(child<QWidget>(w, "Panel9")->width(), 287);
    // The program's own icon, in the sizes a desktop asks for.
    const QList<QSize> sizes = w->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)));
    QVERIFY(!w->windowIcon().pixmap(32, 32).isNull());
  }

  // Work areas of office screens: 1366 x 768 and 1024 x 768 less a task bar
  // and a caption.
  void everyControlOnScreen_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("textWidth");  // the least the text column keeps
    QTest::newRow("1366 x 768, design client") << QSize(1366, 743) << 600;
    QTest::newRow("1366 x 768 less task bar") << QSize(1366, 705) << 600;
    QTest::newRow("1024 x 768 less task bar") << QSize(1024, 705) << 450;
    QTest::newRow("1024 x 768, no task bar") << QSize(1024, 743) << 450;
  }
  void everyControlOnScreen() {
    QFETCH(QSize, client);
    QFETCH(int, textWidth);
    TfrmXWBL *w = open(OpenMode::New);
    w->setWindowState(Qt::WindowNoState);
    w->resize(client);
    QCoreApplication::processEvents();
    QTRY_COMPARE(w->size(), client);
    QString why;
    for (const char *name : NeededControls)
      QVERIFY2(wholeOnWindow(child<QWidget>(w, name), w, &why), qPrintable(why));
    QVERIFY(w->textEditor()->width() >= textWidth);
    // The particulars' fields fit their column: nothing cut at the right.
    QVERIFY(child<QWidget>(w, "Panel1")->minimumSizeHint().width() <=
            child<QScrollArea>(w, "scrollBasic")->viewport()->width());
    // The bottom bar keeps its 54 pixels; the hint wraps instead of pushing.
    QCOMPARE(child<QWidget>(w, "Panel3")->height(), 54);
    QVERIFY2(wholeOnWindow(child<QWidget>(w, "lblHint"), w, &why), qPrintable(why));
    // The questions and common answers show whole within the template panel:
    // the column follows the panel, and a long question wraps onto its rows.
    for (const char *name : {"dbgrid", "dbgridans"}) {
      auto *grid = child<QTableView>(w, name);
      QTRY_VERIFY(grid->columnWidth(0) > 0);
      QVERIFY2(grid->columnViewportPosition(0) + grid->columnWidth(0) <= grid->viewport()->width(),
               qPrintable(QString("%1: column %2 px in %3 px").arg(name).arg(grid->columnWidth(0)).arg(grid->viewport()->width())));
      QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    }
    auto *questions = child<QTableView>(w, "dbgrid");
    for (int row = 0; row < questions->model()->rowCount(); ++row) {
      const QString text = questions->model()->index(row, 0).data().toString();
      const QRect needed = questions->fontMetrics().boundingRect(
          QRect(0, 0, questions->columnWidth(0) - 8, 10000), Qt::TextWordWrap, text);
      QVERIFY2(questions->rowHeight(row) >= needed.height(), qPrintable(text));
    }

    // Full-screen writing and back keep everything in place at this size.
    activate(w);
    QTest::keyClick(w->textEditor(), Qt::Key_F5);
    QTest::keyClick(w->textEditor(), Qt::Key_F5);
    QCoreApplication::processEvents();
    for (const char *name : NeededControls)
      QVERIFY2(wholeOnWindow(child<QWidget>(w, name), w, &why), qPrintable(why));
  }

  void toolBarFoldsWhenNarrow() {
    TfrmXWBL *w = open(OpenMode::New);
    auto *bar = child<QWidget>(w, "StandardToolBar");
    auto *wrap = dynamic_cast<WrapLayout *>(bar->layout());
    QVERIFY(wrap);
    w->setWindowState(Qt::WindowNoState);
    w->resize(1366, 743);
    QCoreApplication::processEvents();
    const int rowsWide = wrap->rowCount();
    w->resize(1024, 705);
    QCoreApplication::processEvents();
    QTRY_VERIFY(wrap->rowCount() >= 2);
    QVERIFY(wrap->rowCount() >= rowsWide);
    // The rows take room from the text, not from the screen.
    QCOMPARE(bar->contentsRect().height(), wrap->heightForWidth(bar->contentsRect().width()));
    QVERIFY(w->textEditor()->y() > bar->geometry().bottom());
    QString why;
    QVERIFY2(wholeOnWindow(child<QWidget>(w, "chkXHX"), bar, &why), qPrintable(why));
  }

  // ---- keys of the editor pack's action list ---------------------------------------

  void fileAndHighlighterKeys() {
    TfrmXWBL *w = open(OpenMode::New);
    activate(w);
    child<QLineEdit>(w, "edtAJMC")->setText("李四诈骗案");
    child<QLineEdit>(w, "edtXM")->setText("李四");
    TranscriptEdit *ed = w->textEditor();
    ed->setFocus();
    typeText(ed, "问：");
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QString("保存成功"));
    QCOMPARE(rowCount(), 1);

    // Ctrl+T switches the colouring as "颜色区分" does, and is remembered.
    auto *colours = child<QCheckBox>(w, "chkYS");
    const bool before = colours->isChecked();
    QTest::keyClick(ed, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(colours->isChecked(), !before);
    QCOMPARE(ed->colouring(), !before);
    QCOMPARE(DocColorSplit, QString(before ? "0" : "1"));
    QCOMPARE(ed->text(), QString("问："));  // not the text control's own Ctrl+T

    // Ctrl+N and Ctrl+O have no buttons here: nothing happens.
    gate::clear();
    QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(ed, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(ed->text(), QString("问："));

    // Ctrl+P saves silently and opens the print preview, from any control of the window.
    typeText(ed, "你好");
    child<QLineEdit>(w, "edtXM")->setFocus();
    bool previewed = false;
    whenModal([&](QWidget *modal) {
      previewed = true;
      modal->close();
    });
    QTest::keyClick(child<QLineEdit>(w, "edtXM"), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(previewed);
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(conn().query("select thnr from THXX").value(0, 0).toString(), QString("问：你好"));
    QCOMPARE(rowCount(), 1);
  }

  // ---- date pickers ---------------------------------------------------------------------

  void tabLeavesTheDatePickers_data() {
    QTest::addColumn<QString>("longDate");
    QTest::newRow("with clock time") << "1";
    QTest::newRow("date only") << "0";
  }
  void tabLeavesTheDatePickers() {
    QFETCH(QString, longDate);
    longDatetime = longDate;
    TfrmXWBL *w = open(OpenMode::New);
    activate(w);
    auto *start = child<QDateTimeEdit>(w, "dtKSSJ");
    auto *end = child<QDateTimeEdit>(w, "dtJSSJ");
    auto *place = child<QLineEdit>(w, "edtTHDD");
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(end->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(place->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(end->hasFocus());
    // The arrows still edit the picker's fields.
    const QDateTime before = end->dateTime();
    end->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(end->dateTime(), before.addYears(1));
    // The birth date picker, too.
    auto *birth = child<QDateTimeEdit>(w, "dtCSRQ");
    birth->setFocus();
    QTRY_VERIFY(birth->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!birth->hasFocus() && !birth->isAncestorOf(QApplication::focusWidget()));
    longDatetime.clear();
  }

  // A click into a picker's field followed by digits changes that field, as
  // a user fills in a date without Tab or the arrow keys.
  void clickAndTypeIntoADatePicker_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<int>("position");  // the caret position clicked in "yyyy-MM-dd"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("shown");
    QTest::newRow("birth year") << "dtCSRQ" << 2 << "1980" << QDate(1980, 12, 12);
    QTest::newRow("birth month") << "dtCSRQ" << 6 << "05" << QDate(2026, 5, 12);
    QTest::newRow("birth day") << "dtCSRQ" << 9 << "07" << QDate(2026, 12, 7);
    QTest::newRow("start month") << "dtKSSJ" << 5 << "03" << QDate(2026, 3, 12);
  }
  void clickAndTypeIntoADatePicker() {
    QFETCH(QString, picker);
    QFETCH(int, position);
    QFETCH(QString, typed);
    QFETCH(QDate, shown);
    TfrmXWBL *w = open(OpenMode::New);
    activate(w);
    auto *dates = child<QDateTimeEdit>(w, picker.toLatin1().constData());
    dates->setDate(QDate(2026, 12, 12));
    auto *field = dates->findChild<QLineEdit *>();
    QVERIFY(field);
    // Where the caret lands at the given position: the click goes there.
    QPoint at(-1, field->height() / 2);
    for (int x = 0; x < field->width() && at.x() < 0; ++x)
      if (field->cursorPositionAt(QPoint(x, at.y())) == position) at.setX(x);
    QVERIFY(at.x() >= 0);
    QTest::mouseClick(field, Qt::LeftButton, {}, at);
    QTRY_VERIFY(dates->hasFocus());
    QTest::qWait(20);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(dates->date(), shown);
  }

  // The date pickers' calendar and the file dialog speak Chinese: no English
  // month or day names, sizes in 字节 and dates written the Chinese way. (The
  // unit symbols KiB and MiB are what the Chinese locale itself writes.)
  void calendarAndFileDialogInChinese() {
    const QRegularExpression english(
        "\\b(January|February|March|April|May|June|July|August|September|October|November|December|"
        "Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sep|Oct|Nov|Dec|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|"
        "Sunday|Mon|Tue|Wed|Thu|Fri|Sat|Sun|bytes?|Name|Size|Type|Date Modified|Open|Cancel)\\b");
    TfrmXWBL *w = open(OpenMode::New);
    activate(w);
    auto *birth = child<QDateTimeEdit>(w, "dtCSRQ");
    birth->setDate(QDate(2026, 12, 12));
    QTest::mouseClick(birth, Qt::LeftButton, {}, QPoint(birth->width() - 6, birth->height() / 2));
    QCalendarWidget *calendar = birth->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QStringList calendarTexts;
    for (QToolButton *b : calendar->findChildren<QToolButton *>()) calendarTexts << b->text();
    auto *days = calendar->findChild<QTableView *>();
    QVERIFY(days);
    for (int c = 0; c < days->model()->columnCount(); ++c)
      calendarTexts << days->model()->index(0, c).data().toString();
    QVERIFY2(calendarTexts.contains("十二月"), qPrintable(calendarTexts.join('|')));
    QVERIFY2(calendarTexts.contains("周一"), qPrintable(calendarTexts.join('|')));
    QVERIFY2(!calendarTexts.join(' ').contains(english), qPrintable(calendarTexts.join('|')));
    QTest::keyClick(calendar, Qt::Key_Escape);

    QStringList dialogTexts;
    whenModal([&](QWidget *dialog) {
      auto *list = dialog->findChild<QTreeView *>("treeView");
      QTRY_VERIFY(list && list->model()->rowCount(list->rootIndex()) > 0);
      for (int c = 0; c < list->model()->columnCount(); ++c)
        dialogTexts << list->model()->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
        for (int c = 0; c < list->model()->columnCount(); ++c)
          dialogTexts << list->model()->index(r, c, list->rootIndex()).data().toString();
      for (QPushButton *b : dialog->findChildren<QPushButton *>()) dialogTexts << b->text();
      static_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseClick(child<QPushButton>(w, "btnAsk"), Qt::LeftButton);
    QVERIFY2(dialogTexts.contains("回答.txt"), qPrintable(dialogTexts.join('|')));
    QVERIFY2(dialogTexts.join('|').contains(" 字节|"), qPrintable(dialogTexts.join('|')));
    QVERIFY2(!dialogTexts.join(' ').contains(english), qPrintable(dialogTexts.join('|')));
  }

  // ---- template panel -------------------------------------------------------------------

  void blankClickKeepsTheTemplatePanel() {
    TfrmXWBL *w = open(OpenMode::New);
    auto *panel = child<QWidget>(w, "Panel7");
    auto *strip = child<QLabel>(w, "Panel10");
    // A point of the panel that no control covers.
    QPoint blank(-1, -1);
    for (int y = 0; y < panel->height() && blank.x() < 0; ++y)
      for (int x = 0; x < panel->width(); ++x)
        if (!panel->childAt(x, y)) {
          blank = QPoint(x, y);
          break;
        }
    QVERIFY(blank.x() >= 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, blank);
    QVERIFY(!panel->isHidden());
    QCOMPARE(strip->text(), QString(">>"));
    // The strip itself still hides it.
    QTest::mouseClick(strip, Qt::LeftButton);
    QVERIFY(panel->isHidden());
  }

  // ---- loads that keep stored values whole ---------------------------------------------------

  // A further interview of a transcript whose count is no number: all of it
  // loads, the user is told the count could not be raised and sets it, and
  // the new transcript is saved.
  void furtherInterviewOfAWordCount() {
    const QString id = storeTranscript("第二次", "某厂");
    TfrmXWBL *w = open(OpenMode::FurtherInterview, id);
    QVERIFY(!w->loadFailed());
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::last().text.contains(QStringLiteral("“第二次”")));
    QVERIFY(gate::last().text.contains(QStringLiteral("询问次数")));
    QVERIFY(!gate::last().text.contains(QStringLiteral("连接服务器失败")));
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString("张三盗窃案"));
    QCOMPARE(child<QLineEdit>(w, "edtXM")->text(), QString("张三"));
    QCOMPARE(w->textEditor()->text(), QString("问：姓名？\r\n答：张三。\r\n"));
    auto *count = child<QLineEdit>(w, "edtTHCS");
    QCOMPARE(count->text(), QString("第二次"));
    QVERIFY(count->isEnabled());  // for the user to set
    count->setText("3");
    gate::clear();
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(gate::last().text, QString("保存成功"));
    QCOMPARE(rowCount(), 2);
    QCOMPARE(conn().query("select thcs from THXX where AJBH<>'20180126001'").value(0, 0).toString(), QString("3"));
    QCOMPARE(conn().query("select thcs from THXX where AJBH='20180126001'").value(0, 0).toString(),
             QString("第二次"));
  }

  // A stored memo longer than its byte limit loads whole and is saved whole.
  void memoOverItsLimitLoadsWhole() {
    const QString long120 = QString(60, QChar(0x5382));  // 60 x "厂", 120 bytes; the limit is 100
    const QString id = storeTranscript("1", long120);
    TfrmXWBL *w = open(OpenMode::Modify, id);
    QCOMPARE(child<QPlainTextEdit>(w, "mZW")->toPlainText(), long120);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(conn().query("select thdx_zw from THXX").value(0, 0).toString(), long120);
  }
};

// The tests run on a screen of 1366 x 768, as the office's computers have.
int main(int argc, char **argv) {
  const QString config = QDir::temp().filePath(QStringLiteral("tarvelon-screen-%1.json").arg(getpid()));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 2;
  f.write(R"({"windowFrameMargins": false, "screens": [{"name": "office", "x": 0, "y": 0, "width": 1366, "height": 768,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  f.close();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
  QApplication app(argc, argv);
  QFile::remove(config);
  TstEditorWindow t;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&t, argc, argv);
}

#include "tst_editorwindow.moc"
