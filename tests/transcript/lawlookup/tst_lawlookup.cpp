// The law lookup windows offscreen: the law list, the two search modes, the
// article search, one law chosen versus all laws, the highlighted hits, the
// refusals and reports, and the main window's and the editor's windows open
// at once, each searching on its own.
#include "app/kit/PubTool.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/TestFolder.h"
#include "platform/core/Gbk.h"
#include "transcript/core/RtfToHtml.h"
#include "transcript/lawlookup/FLCX.h"
#include "transcript/lawlookup/FLCXN.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include <csignal>
#include <unistd.h>

namespace {

// Two laws that share a phrase, and a listed law whose file is missing.
const QString LawA = QStringLiteral("第一章　总则\r\n第一条　甲法的目的。\r\n第十条　佩戴PPE。\r\n");
const QString LawB = QStringLiteral("第一条　乙法的目的，ppe与Ppe。\r\n第二条　aaa\r\n");

// A process as /proc/<pid>/stat shows it.
struct Process {
  int pid = 0, parent = 0, session = 0;
  QString name;
  char state = '?';
};

QList<Process> processes() {
  QList<Process> all;
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const int pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < 0) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');  // state ppid pgrp session ...
    if (fields.size() < 4) continue;
    all << Process{pid, fields[1].toInt(), fields[3].toInt(), QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                   fields[0].isEmpty() ? '?' : fields[0][0]};
  }
  return all;
}

bool alive(int pid) {
  for (const Process &p : processes())
    if (p.pid == pid) return p.state != 'Z';
  return false;
}

QTextEdit *pageView(QTabWidget *set, int i) { return qobject_cast<QTextEdit *>(set->widget(i)); }

QStringList captions(QTabWidget *set) {
  QStringList c;
  for (int i = 0; i < set->count(); ++i) c << set->tabText(i);
  return c;
}

// Positions (start of each run) set bold in the highlight colour.
QList<int> marked(QTextEdit *view) {
  const QColor mark = QApplication::palette().color(QPalette::Highlight);
  QList<bool> on(view->document()->characterCount(), false);
  for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const bool hit = f.charFormat().fontWeight() == QFont::Bold && f.charFormat().foreground().color() == mark;
      for (int i = 0; i < f.length(); ++i) on[f.position() + i] = hit;
    }
  }
  QList<int> starts;
  for (int i = 0; i < on.size(); ++i)
    if (on[i] && (i == 0 || !on[i - 1])) starts << i;
  return starts;
}

} // namespace

class TstFLCX : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TestFolder> m_folder;

  void search(TfrmFLCX &w, const QString &law, const QString &text, const QString &article = {}) {
    auto *list = child<QComboBox>(&w, "cmbFLLB");
    list->setCurrentIndex(law.isEmpty() ? -1 : list->findText(law));
    if (article.isEmpty()) {
      child<QRadioButton>(&w, "RadioButton1")->click();
      child<QLineEdit>(&w, "edtWhere")->setText(text);
    } else {
      child<QRadioButton>(&w, "RadioButton2")->click();
      child<QLineEdit>(&w, "edttk")->setText(article);
    }
    clickButton(&w, "btnOK");
  }

private slots:
  void initTestCase() { gate::setTestMode(true); }
  void init() {
    gate::clear();
    m_folder = std::make_unique<TestFolder>(false);
    const QString laws = m_folder->path("法律法规");
    writeGbkFile(laws + "/zdxx.ini", "[法规类别]\r\n1=甲法\r\n2=缺失法\r\n3=乙法\r\n");
    writeGbkFile(laws + "/甲法.txt", LawA);
    writeGbkFile(laws + "/乙法.txt", LawB);
  }
  void cleanup() {
    delete TfrmFLCXN::window();
    m_folder.reset();
  }

  void opensWithTheListInTextMode() {
    TfrmFLCX w;
    auto *list = child<QComboBox>(&w, "cmbFLLB");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QString("甲法"));
    QCOMPARE(list->currentIndex(), -1);
    QVERIFY(child<QRadioButton>(&w, "RadioButton1")->isChecked());
    QVERIFY(!child<QLineEdit>(&w, "edttk")->isVisibleTo(&w));
    QVERIFY(!child<QLabel>(&w, "Label6")->isVisibleTo(&w));
    QVERIFY(child<QWidget>(&w, "Panel3")->isVisibleTo(&w));
    QCOMPARE(w.windowTitle(), QString("法律法规条文查询"));
    QVERIFY(gate::shown().isEmpty());
  }

  void missingListIsReported() {
    QFile::remove(m_folder->path("法律法规/zdxx.ini"));
    TfrmFLCX w;
    QCOMPARE(child<QComboBox>(&w, "cmbFLLB")->count(), 0);
    QVERIFY(gate::last().text.contains("zdxx.ini"));
  }

  void switchingModesEmptiesTheOtherField() {
    TfrmFLCX w;
    child<QLineEdit>(&w, "edtWhere")->setText("目的");
    child<QRadioButton>(&w, "RadioButton2")->click();
    QCOMPARE(child<QLineEdit>(&w, "edtWhere")->text(), QString());
    QVERIFY(child<QLineEdit>(&w, "edttk")->isVisibleTo(&w));
    QVERIFY(child<QLabel>(&w, "Label3")->isVisibleTo(&w));
    child<QLineEdit>(&w, "edttk")->setText("10");
    child<QRadioButton>(&w, "RadioButton1")->click();
    QCOMPARE(child<QLineEdit>(&w, "edttk")->text(), QString());
    QVERIFY(!child<QLabel>(&w, "Label4")->isVisibleTo(&w));
  }

  void articleFieldTakesTypedDigitsOnly() {
    TfrmFLCX w;
    w.show();
    child<QRadioButton>(&w, "RadioButton2")->click();
    auto *tk = child<QLineEdit>(&w, "edttk");
    tk->setFocus();
    QTest::keyClicks(tk, "1a-2");
    QCOMPARE(tk->text(), QString("12"));
    QTest::keyClick(tk, Qt::Key_Backspace);
    QCOMPARE(tk->text(), QString("1"));
  }

  // Everything found is bold in the highlight colour, once per hit, without
  // regard to letter case; the rest of the text is not.
  void oneLawChosen() {
    TfrmFLCX w;
    search(w, "乙法", "PPE");
    QTabWidget *set = w.pageSet();
    QVERIFY(set);
    QCOMPARE(captions(set), QStringList({"乙法"}));
    QTextEdit *view = pageView(set, 0);
    QCOMPARE(marked(view), QList<int>({10, 14}));
    QVERIFY(!child<QLabel>(&w, "Label6")->isVisibleTo(&w));
    QVERIFY(!child<QWidget>(&w, "Panel3")->isVisibleTo(&w));

    search(w, "乙法", "aa");  // "aaa": one hit, the overlapping second is not one
    QCOMPARE(marked(pageView(w.pageSet(), 0)), QList<int>({23}));
  }

  void allLawsInListOrderLastActive() {
    TfrmFLCX w;
    search(w, "", "ppe");
    QTabWidget *set = w.pageSet();
    QCOMPARE(captions(set), QStringList({"甲法", "乙法"}));
    QCOMPARE(set->currentIndex(), 1);
    QCOMPARE(marked(pageView(set, 0)).size(), 1);
    QCOMPARE(marked(pageView(set, 1)).size(), 2);
    // The listed law without a file is reported, not silently passed over.
    QVERIFY(gate::last().text.contains("缺失法.txt"));
  }

  // Long laws searched all at once: whichever page the user brings to the
  // front by clicking its tab, it shows its first hit, not the law's end.
  void everyPageOpensAtItsFirstHit() {
    const QString laws = m_folder->path("法律法规");
    QString list = "[法规类别]\r\n";
    const QStringList names{"一法", "二法", "三法", "四法"};
    for (int n = 0; n < names.size(); ++n) {
      list += QString("%1=%2\r\n").arg(n + 1).arg(names[n]);
      QString text;
      for (int i = 1; i <= 300; ++i)
        text += (i == 105 ? QString("第一百零五条") : QString("第%1款").arg(i)) +
                QString("　本条文字较长，") .repeated(n + 3) + "\r\n";
      writeGbkFile(laws + "/" + names[n] + ".txt", text);
    }
    writeGbkFile(laws + "/zdxx.ini", list);
    TfrmFLCX w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w, "", "", "105");
    QTabWidget *set = w.pageSet();
    QCOMPARE(captions(set), names);
    QTabBar *tabs = set->tabBar();
    for (int i : {3, 0, 1, 2}) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      QTextEdit *view = pageView(set, i);
      QCOMPARE(set->currentWidget(), view);
      QTextCursor hit(view->document());
      hit.setPosition(int(view->toPlainText().indexOf("第一百零五条")));
      // A long text is laid out in steps; on a busy machine the last step,
      // and the scroll after it, may come well after the click.
      QTRY_VERIFY2_WITH_TIMEOUT(view->viewport()->rect().contains(view->cursorRect(hit)),
                                qPrintable(names[i]), 3000);
    }
  }

  // A rich-text law is converted by the real LibreOffice, which takes
  // seconds: meanwhile the window goes on painting, shows the busy cursor
  // (取消 can be clicked) and says what it does; afterwards the law is shown
  // and the cursor is back.
  void richLawShowsTheStateWhileConverting() {
    QByteArray gb;
    for (char c : gbk::encode("第一条 丙法的目的")) gb += QByteArray("\\'") + QByteArray::number(uchar(c), 16);
    QFile rtf(m_folder->path("法律法规/乙法.txt"));
    QVERIFY(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rtf.write("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 " + gb + "\\par}");
    rtf.close();
    TfrmFLCX w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList states;
    bool waitCursor = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &w, [&] {
      auto *label = child<QLabel>(&w, "Label6");
      if (label->isVisible()) states << label->text();
      if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor)
        waitCursor = true;
    });
    watch.start(50);
    search(w, "乙法", "目的");
    watch.stop();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(captions(w.pageSet()), QStringList({"乙法"}));
    QVERIFY(pageView(w.pageSet(), 0)->toPlainText().contains("丙法的目的"));
    QVERIFY(!states.isEmpty());
    QCOMPARE(states.last(), QString("正在查询。。。正在用LibreOffice转换RTF格式的法规“乙法”，请稍候。"));
    QVERIFY(waitCursor);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!child<QLabel>(&w, "Label6")->isVisible());
  }

  // An office that fails or hangs: the search ends with a message naming the
  // law file and what happened, and the window is usable again.
  void officeFailureIsReported_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("fails") << "exit 1" << "LibreOffice未能转换该文件。";
    QTest::newRow("hangs") << "exec sleep 30"
                           << "LibreOffice在1秒内未完成转换，已停止。请确认LibreOffice能正常运行，或将该文件另存为纯文本。";
  }
  void officeFailureIsReported() {
    QFETCH(QString, script);
    QFETCH(QString, message);
    const QString office = m_folder->path("office.sh");
    QFile program(office);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n" + script.toUtf8() + "\n");
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    QFile rtf(m_folder->path("法律法规/乙法.txt"));
    QVERIFY(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rtf.write("{\\rtf1\\ansi plain\\par}");
    rtf.close();
    setOfficeProgram(office);
    setOfficeTimeout(1);
    TfrmFLCX w;
    w.show();
    QElapsedTimer took;
    took.start();
    search(w, "乙法", "plain");
    setOfficeProgram("soffice");
    setOfficeTimeout(120);
    QVERIFY(took.elapsed() < 10000);
    QCOMPARE(gate::last().text, "无法显示RTF格式的法规文件“" + QDir::toNativeSeparators(rtf.fileName()) + "”：" + message);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!child<QLabel>(&w, "Label6")->isVisible());
    QVERIFY(child<QPushButton>(&w, "btnOK")->isEnabled());
  }

  // The office hangs (its processes stopped once the office proper runs):
  // the conversion ends at its time limit or at once when 取消 is pressed,
  // and every process of that office is gone, the office proper too. While
  // it waits, only 取消 takes clicks and keys. The window is usable after.
  void hungOfficeIsEndedWhole_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("time limit") << false;
    QTest::newRow("取消") << true;
  }
  void hungOfficeIsEndedWhole() {
    QFETCH(bool, cancel);
    QFile rtf(m_folder->path("法律法规/乙法.txt"));
    QVERIFY(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rtf.write("{\\rtf1\\ansi plain\\par}");
    rtf.close();
    setOfficeTimeout(cancel ? 120 : 8);
    TfrmFLCX w;
    w.show();
    auto *cancelButton = child<QPushButton>(&w, "btnCancel");
    auto *where = child<QLineEdit>(&w, "edtWhere");
    QList<int> office;  // every process of the office the search started
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1, canceledAt = -1;
    bool cancelShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &w, [&] {
      cancelShown = cancelShown || cancelButton->isVisible();
      if (stoppedAt >= 0) {
        if (cancel && canceledAt < 0 && clock.elapsed() - stoppedAt > 500) {
          // Clicks and keys elsewhere do nothing while the office works.
          QTest::mouseClick(child<QPushButton>(&w, "btnOK"), Qt::LeftButton);
          QTest::keyClicks(where, "xyz");
          canceledAt = clock.elapsed();
          QTest::mouseClick(cancelButton, Qt::LeftButton);
        }
        return;
      }
      int launcher = 0;
      for (const Process &p : processes())
        if (p.parent == int(getpid()) && p.state != 'Z') launcher = p.pid;
      if (!launcher) return;
      QList<Process> members;
      for (const Process &p : processes())
        if (p.session == launcher) members << p;
      if (!std::any_of(members.begin(), members.end(), [](const Process &p) { return p.name == "soffice.bin"; }))
        return;
      for (const Process &p : members) {
        office << p.pid;
        ::kill(p.pid, SIGSTOP);
      }
      stoppedAt = clock.elapsed();
    });
    watch.start(20);
    search(w, "乙法", "plain");
    const qint64 endedAt = clock.elapsed();
    watch.stop();

    QVERIFY2(office.size() >= 2, qPrintable(QString::number(office.size())));
    QVERIFY(cancelShown);
    // Killed processes are gone once the kernel has run them to their end,
    // a moment after the kill on a busy machine.
    for (int pid : office) QTRY_VERIFY2_WITH_TIMEOUT(!alive(pid), qPrintable(QString::number(pid)), 3000);
    if (cancel) {
      QVERIFY2(endedAt - canceledAt < 2000, qPrintable(QString::number(endedAt - canceledAt)));
      QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
      QCOMPARE(where->text(), QString("plain"));
    } else {
      QVERIFY2(endedAt - stoppedAt < 12000, qPrintable(QString::number(endedAt - stoppedAt)));
      QCOMPARE(gate::shown().size(), 1);
      QCOMPARE(gate::last().text, "无法显示RTF格式的法规文件“" + QDir::toNativeSeparators(rtf.fileName()) +
                                      "”：LibreOffice在8秒内未完成转换，已停止。请确认LibreOffice能正常运行，"
                                      "或将该文件另存为纯文本。");
    }
    QCOMPARE(w.pageSet(), nullptr);
    QVERIFY(!cancelButton->isVisible());
    QVERIFY(!child<QLabel>(&w, "Label6")->isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    setOfficeTimeout(120);

    gate::clear();
    search(w, "甲法", "目的");
    QCOMPARE(captions(w.pageSet()), QStringList({"甲法"}));
  }

  // A question that opens while a law is converted (a message of another
  // window) takes the user's keys: answered, it lets the conversion's wait
  // go on, and the law is shown.
  void questionOpenedDuringTheConversionIsAnswered() {
    const QString office = m_folder->path("office.sh");
    QFile program(office);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n"
                  "while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                  "sleep 2\n"
                  "printf '<html><body><p>plain text</p></body></html>' > \"$out/law.html\"\n");
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    QFile rtf(m_folder->path("法律法规/乙法.txt"));
    QVERIFY(rtf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rtf.write("{\\rtf1\\ansi plain text\\par}");
    rtf.close();
    setOfficeProgram(office);
    const auto back = qScopeGuard([] { setOfficeProgram("soffice"); });
    TfrmFLCX w;
    w.show();
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    bool answeredDuringTheWait = false;
    QTimer::singleShot(500, &w, [&] {
      QMessageBox box(QMessageBox::Question, "提示", "问题", QMessageBox::Ok | QMessageBox::Cancel);
      QTimer::singleShot(300, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
      QTimer::singleShot(5000, &box, [&box] { box.done(QMessageBox::Ok); });  // the keys were dropped
      answer = QMessageBox::StandardButton(box.exec());
      answeredDuringTheWait = child<QPushButton>(&w, "btnCancel")->isVisible();
    });
    search(w, "乙法", "plain");
    QCOMPARE(answer, QMessageBox::Cancel);
    QVERIFY(answeredDuringTheWait);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(captions(w.pageSet()), QStringList({"乙法"}));
  }

  void articleSearch() {
    TfrmFLCX w;
    search(w, "", "", "010");
    QCOMPARE(captions(w.pageSet()), QStringList({"甲法"}));
    const QString shown = pageView(w.pageSet(), 0)->toPlainText();
    QCOMPARE(marked(pageView(w.pageSet(), 0)), QList<int>({int(shown.indexOf("第十条"))}));
  }

  void refusedArticleNumberSearchesNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("pasted text") << "第十条";
    QTest::newRow("negative") << "-1";
    QTest::newRow("too long") << "123456789012";
  }
  void refusedArticleNumberSearchesNothing() {
    QFETCH(QString, typed);
    TfrmFLCX w;
    search(w, "", "", typed);
    QCOMPARE(w.pageSet(), nullptr);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(gate::last().text.contains("条款号"));
    QVERIFY(!child<QLabel>(&w, "Label6")->isVisibleTo(&w));
  }

  void chosenLawWithoutHitKeepsThePreviousResult() {
    TfrmFLCX w;
    search(w, "甲法", "目的");
    QTabWidget *before = w.pageSet();
    QVERIFY(before);
    search(w, "甲法", "不存在的词");
    QCOMPARE(w.pageSet(), before);
    QCOMPARE(captions(before), QStringList({"甲法"}));
  }

  void emptySearchText() {
    TfrmFLCX w;
    search(w, "甲法", "");  // the chosen law whole, nothing marked
    QCOMPARE(captions(w.pageSet()), QStringList({"甲法"}));
    QVERIFY(pageView(w.pageSet(), 0)->toPlainText().contains("佩戴PPE"));
    QVERIFY(marked(pageView(w.pageSet(), 0)).isEmpty());
    search(w, "", "");  // all laws: an empty page set
    QVERIFY(w.pageSet());
    QCOMPARE(w.pageSet()->count(), 0);
  }

  void chosenLawWithMissingFileIsReported() {
    TfrmFLCX w;
    search(w, "缺失法", "目的");
    QCOMPARE(w.pageSet(), nullptr);
    QVERIFY(gate::last().text.contains("缺失法.txt"));
  }

  void enterSearches() {
    TfrmFLCX w;
    w.show();
    child<QLineEdit>(&w, "edtWhere")->setText("目的");
    QTest::keyClick(child<QLineEdit>(&w, "edtWhere"), Qt::Key_Return);
    QCOMPARE(captions(w.pageSet()), QStringList({"甲法", "乙法"}));
  }

  // The main window's lookup and the editor's lookup are open at once; each
  // keeps its own choice and its own result.
  void twoWindowsSearchOnTheirOwn() {
    TfrmFLCX child;
    TfrmFLCXN *top = TfrmFLCXN::showLookup(nullptr);
    QVERIFY(top);
    QVERIFY(top->isWindow());
    QVERIFY(!top->parentWidget());
    QCOMPARE(TfrmFLCXN::showLookup(nullptr), top);  // one of its kind

    search(child, "甲法", "目的");
    search(*top, "", "", "2");
    QCOMPARE(captions(child.pageSet()), QStringList({"甲法"}));
    QCOMPARE(captions(top->pageSet()), QStringList({"乙法"}));
    QCOMPARE(child.findChild<QComboBox *>("cmbFLLB")->currentText(), QString("甲法"));
    QCOMPARE(top->findChild<QComboBox *>("cmbFLLB")->currentText(), QString());

    top->close();  // frees itself
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(TfrmFLCXN::window(), nullptr);
    QVERIFY(TfrmFLCXN::showLookup(nullptr) != nullptr);
  }
};

QTEST_MAIN(TstFLCX)
#include "tst_lawlookup.moc"
