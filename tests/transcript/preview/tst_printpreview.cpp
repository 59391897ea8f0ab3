// The print preview driven offscreen: paging and the page box, zoom (and the
// memory it takes), find, panes, full screen and Esc, exports checked in the
// files they write, printing to a file printer and through the print dialog,
// the format settings re-running the report with the editor's current values,
// and the signature statement's save.
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/core/IniFile.h"
#include "platform/gui/MessageGate.h"
#include "support/ProcessMemory.h"
#include "support/OfficeText.h"
#include "app/core/PrivateFiles.h"
#include "support/FileMode.h"
#include "support/TestFolder.h"
#include "platform/report/PageRenderer.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/preview/Export.h"
#include "platform/report/PageRenderer.h"
#include "transcript/preview/PageView.h"
#include "transcript/report/TranscriptSample.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

const QString DefaultStatement = QStringLiteral("以上笔录我已看过，与我所说的相符。");

// A transcript of several pages; its last answer names a place found
// nowhere else.
TranscriptPrintRecord sampleRecord() {
  TranscriptPrintRecord r = SampleRecord(12);
  r.lines << QStringLiteral("答：后来我去了青龙湾码头。");
  return r;
}

QString pdfText(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString &path) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  info.waitForFinished(30000);
  return QString::fromUtf8(info.readAllStandardOutput());
}

// The printed file's page size in points, "595x842".
QString pdfPageSize(const QString &path) {
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(pdfInfo(path));
  if (!size.hasMatch()) return {};
  return QStringLiteral("%1x%2").arg(qRound(size.captured(1).toDouble())).arg(qRound(size.captured(2).toDouble()));
}

// The footers of the printed file, page by page: "2/3,3/3".
QString printedFooters(const QString &path) {
  QStringList footers;
  for (const QString &page : pdfText(path).split('\f', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("第\\s*(\\d+)\\s*页\\s*共\\s*(\\d+)\\s*页")).match(page);
    footers << (m.hasMatch() ? m.captured(1) + '/' + m.captured(2) : QStringLiteral("?"));
  }
  return footers.join(',');
}

// Chooses a paper in a page setup's size list by Qt's key ("A5", "Letter");
// the entries' texts are translated.
bool choosePaper(QWidget *setup, const QString &key) {
  QComboBox *sizes = child<QComboBox>(setup, "pageSizeCombo");
  for (int k = 0; k < sizes->count(); ++k) {
    const QVariant data = sizes->itemData(k);
    const QPageSize size = data.metaType() == QMetaType::fromType<QPageSize>()
                               ? data.value<QPageSize>()
                               : QPageSize(data.value<QPageSize::PageSizeId>());
    if (size.key() == key) {
      sizes->setCurrentIndex(k);
      return true;
    }
  }
  return false;
}

// The margins a page setup shows, in millimetres: "left,top,right,bottom".
QString shownMargins(QWidget *setup) {
  child<QComboBox>(setup, "unitCombo")->setCurrentIndex(0);  // millimetres
  QStringList out;
  for (const char *name : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
    out << QString::number(child<QDoubleSpinBox>(setup, name)->value(), 'f', 2);
  return out.join(',');
}

QPushButton *dialogButton(QWidget *dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly)->button(which);
}

// Fills the print dialog: its file printer and file, and the rest by
// the caller; then prints.
void printToFile(QWidget *dialog, const QString &path) {
  QComboBox *printers = child<QComboBox>(dialog, "printers");
  printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)"
  child<QLineEdit>(dialog, "filename")->setText(path);
}

// Accepts the next save dialog with the name and folder it offers.
void acceptSaveDialog() {
  whenModal([](QWidget *w) {
    if (auto dialog = qobject_cast<QFileDialog *>(w)) static_cast<QDialog *>(dialog)->accept();
  });
}

} // namespace

class TstPrintview : public GuiTestCase {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;
  TranscriptPrintRecord m_record;
  std::unique_ptr<TfrmPrintview> m_view;

  TfrmPrintview *open() {
    m_view = std::make_unique<TfrmPrintview>(nullptr, [this] { return m_record; });
    m_view->resize(1000, 700);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get())) qWarning("preview not exposed");
    return m_view.get();
  }
  PageView *pages() { return m_view->preview(); }
  QString pageBoxText() { return child<QLineEdit>(m_view.get(), "cmbpage")->text(); }
  QString statusText() { return child<QLabel>(m_view.get(), "StatusText")->text(); }
  QString zoomText() { return child<QComboBox>(m_view.get(), "ZoomCB")->currentText(); }
  void click(const char *name) { child<QToolButton>(m_view.get(), name)->click(); }
  void typeInPageBox(const QString &text) {
    QLineEdit *box = child<QLineEdit>(m_view.get(), "cmbpage");
    box->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }

protected:
  void setUp() override {
    m_folder = std::make_unique<TestFolder>(false);
    m_record = sampleRecord();
  }
  void tearDown() override {
    m_view.reset();
    m_folder.reset();
  }

private slots:
  void opensOnPageOne() {
    open();
    QCOMPARE(pages()->pageCount(), 3);  // the sample transcript's pages
    QCOMPARE(m_view->windowTitle(), QStringLiteral("预览"));
    QCOMPARE(pageBoxText(), QStringLiteral("1"));
    QCOMPARE(statusText(), QStringLiteral("页 1 / 3"));
    QCOMPARE(child<QLabel>(m_view.get(), "labpagecount")->text(), QStringLiteral("/3"));
    QCOMPARE(zoomText(), QStringLiteral("100%"));
    QCOMPARE(child<QToolButton>(m_view.get(), "ToolButton12")->toolTip(), QStringLiteral("导出WORD文件"));
  }

  void navigationButtons() {
    open();
    click("ToolButton18");
    QCOMPARE(pageBoxText(), QStringLiteral("3"));
    QCOMPARE(statusText(), QStringLiteral("页 3 / 3"));
    click("ToolButton16");
    QCOMPARE(pages()->currentPage(), 2);
    click("ToolButton15");
    click("ToolButton16");
    QCOMPARE(pages()->currentPage(), 1);
    click("ToolButton17");
    QCOMPARE(pageBoxText(), QStringLiteral("2"));
  }

  void pageBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::newRow("0 goes to page 1") << "0" << 1;
    QTest::newRow("99 goes to the last page") << "99" << 3;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("letters and dots are refused") << "a.2b" << 2;
    QTest::newRow("empty stays") << "" << 1;
  }
  void pageBox() {
    QFETCH(QString, typed);
    QFETCH(int, page);
    open();
    typeInPageBox(typed);
    QCOMPARE(pages()->currentPage(), page);
    QCOMPARE(pageBoxText(), QString::number(page));
  }

  void zoomButtonsKeepAtLeast25() {
    open();
    for (int i = 0; i < 5; ++i) click("ToolButton7");
    QCOMPARE(zoomText(), QStringLiteral("25%"));
    QCOMPARE(pages()->zoom(), 0.25);
    click("ToolButton6");
    QCOMPARE(zoomText(), QStringLiteral("50%"));
  }

  void zoomList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("150") << "150" << "150%";
    QTest::newRow("75 %") << "75 %" << "75%";
    QTest::newRow("beyond the largest") << "5000" << "1000%";
    QTest::newRow("no number") << "%" << "100%";
  }
  void zoomList() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    open();
    QComboBox *zoom = child<QComboBox>(m_view.get(), "ZoomCB");
    zoom->lineEdit()->clear();
    QTest::keyClicks(zoom->lineEdit(), typed);
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(zoomText(), shown);
  }

  void zoomListFitsThePage() {
    open();
    QComboBox *zoom = child<QComboBox>(m_view.get(), "ZoomCB");
    emit zoom->activated(6);  // "页宽"
    QCOMPARE(pages()->zoomMode(), PageView::ZoomMode::PageWidth);
    QTRY_COMPARE(zoomText(), QString::number(qRound(pages()->zoom() * 100)) + "%");
    const qreal width = pages()->zoom();
    emit zoom->activated(7);  // "整页"
    QVERIFY(pages()->zoom() < width);
    QTRY_COMPARE(zoomText(), QString::number(qRound(pages()->zoom() * 100)) + "%");
  }

  // In page width (or whole page) the zoom follows the view: opening and
  // closing a pane refits the page, and the list shows the zoom in use.
  void zoomListFollowsARefit_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pane");
    QTest::newRow("页宽, thumbnails") << 6 << "ToolButton9";
    QTest::newRow("页宽, outline") << 6 << "ToolButton13";
    QTest::newRow("整页, thumbnails") << 7 << "ToolButton9";
  }
  void zoomListFollowsARefit() {
    QFETCH(int, mode);
    QFETCH(QString, pane);
    open();
    m_view->resize(1366, 768);
    QComboBox *zoom = child<QComboBox>(m_view.get(), "ZoomCB");
    emit zoom->activated(mode);
    QTRY_COMPARE(zoomText(), QString::number(qRound(pages()->zoom() * 100)) + "%");
    const QString before = zoomText();
    click(pane.toLatin1());
    QTRY_VERIFY(zoomText() != before);
    QCOMPARE(zoomText(), QString::number(qRound(pages()->zoom() * 100)) + "%");
    click(pane.toLatin1());  // closed again: refitted, and shown
    QTRY_COMPARE(zoomText(), QString::number(qRound(pages()->zoom() * 100)) + "%");
  }

  // Page setup: a page the form fits is applied, the report laid out on it
  // again and printed on it; one it does not fit is refused with a message
  // and changes nothing; cancel changes nothing.
  void pageSetup_data() {
    QTest::addColumn<QString>("paper");       // an entry of the size list, or "" to keep A4
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("leftMargin");   // mm, < 0 to keep
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QSizeF>("applied");      // the pages' paper afterwards, mm
    QTest::addColumn<QString>("message");     // the start of what is said, "" for nothing
    const QSizeF a4(210, 297);
    QTest::newRow("A4 landscape") << "" << true << -1.0 << true << QSizeF(297, 210) << "";
    QTest::newRow("Letter") << "Letter" << false << -1.0 << true << QSizeF(215.9, 279.4) << "";
    QTest::newRow("A5: too small") << "A5" << false << -1.0 << true << a4 << "页面设置未能应用：本笔录格式需要至少宽171.3毫米";
    QTest::newRow("wide left margin") << "" << false << 40.0 << true << a4 << "页面设置未能应用：本笔录格式需要至少宽171.3毫米";
    QTest::newRow("A5 landscape: too low") << "A5" << true << -1.0 << true << a4 << "页面设置未能应用";
    QTest::newRow("cancel") << "" << true << -1.0 << false << a4 << "";
  }
  void pageSetup() {
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(double, leftMargin);
    QFETCH(bool, confirm);
    QFETCH(QSizeF, applied);
    QFETCH(QString, message);
    open();
    const int before = pages()->pageCount();
    whenModal([&](QWidget *w) {
      QVERIFY(child<QRadioButton>(w, "portrait")->isChecked());  // the report's own page
      if (!paper.isEmpty() && !choosePaper(w, paper)) {
        w->close();
        QFAIL(qPrintable(paper));
      }
      if (landscape) child<QRadioButton>(w, "landscape")->click();
      if (leftMargin >= 0) {
        child<QComboBox>(w, "unitCombo")->setCurrentIndex(0);  // millimetres
        child<QDoubleSpinBox>(w, "leftMargin")->setValue(leftMargin);
      }
      QDialogButtonBox *box = w->findChild<QDialogButtonBox *>();
      box->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    click("ToolButton10");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (message.isEmpty()) {
      QVERIFY(gate::shown().isEmpty());
    } else {
      QCOMPARE(gate::shown().size(), 1);
      QVERIFY2(gate::last().text.startsWith(message), qPrintable(gate::last().text));
      QCOMPARE(gate::last().icon, QMessageBox::Critical);
    }
    const report::Page &first = m_view->document().pages.first();
    QVERIFY2(qAbs(first.paper.width() - applied.width()) < 0.5 && qAbs(first.paper.height() - applied.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(first.paper.width()).arg(first.paper.height())));
    const bool changed = applied != QSizeF(210, 297);
    if (applied.height() < 250) QVERIFY(pages()->pageCount() > before);  // far less height, more pages
    if (!changed) QCOMPARE(pages()->pageCount(), before);
    QCOMPARE(statusText(), QStringLiteral("页 1 / %1").arg(pages()->pageCount()));

    // Printed on the page the report is on, its footer counting its pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_folder->path("printed.pdf"));
    QVERIFY(m_view->printOn(printer, 1, 1));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {m_folder->path("printed.pdf")});
    QVERIFY(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    QVERIFY2(size.hasMatch(), qPrintable(out));
    QVERIFY(qAbs(size.captured(1).toDouble() - applied.width() * 72 / 25.4) < 2);
    QVERIFY(qAbs(size.captured(2).toDouble() - applied.height() * 72 / 25.4) < 2);
    const QString printed = pdfText(m_folder->path("printed.pdf")).simplified();
    QVERIFY2(printed.contains(QStringLiteral("第 1 页 共 %1 页").arg(pages()->pageCount())), qPrintable(printed));
  }

  // A refused page setup states what the form needs rounded up to a tenth of
  // a millimetre and what the page leaves rounded down, so the two never read
  // the same when the page falls short.
  void pageSetupRefusalStatesTheShortfall_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("margins");  // mm "left,top,right,bottom", "" to keep
    QTest::addColumn<QString>("message");
    QTest::newRow("A5 landscape, no margins")
        << "A5" << true << "0,0,0,0"
        << "页面设置未能应用：本笔录格式需要至少宽171.3毫米、高148.1毫米的可打印区域，"
           "所选纸张和页边距只留出宽210.0毫米、高148.0毫米。";
    QTest::newRow("A5 landscape")
        << "A5" << true << ""
        << "页面设置未能应用：本笔录格式需要至少宽171.3毫米、高148.1毫米的可打印区域，"
           "所选纸张和页边距只留出宽171.3毫米、高108.0毫米。";
    QTest::newRow("A5, no margins")
        << "A5" << false << "0,0,0,0"
        << "页面设置未能应用：本笔录格式需要至少宽171.3毫米、高148.1毫米的可打印区域，"
           "所选纸张和页边距只留出宽148.0毫米、高210.0毫米。";
    QTest::newRow("A4, left margin 40")
        << "A4" << false << "40,20,18.68,20"
        << "页面设置未能应用：本笔录格式需要至少宽171.3毫米、高148.1毫米的可打印区域，"
           "所选纸张和页边距只留出宽151.3毫米、高257.0毫米。";
  }
  void pageSetupRefusalStatesTheShortfall() {
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(QString, margins);
    QFETCH(QString, message);
    open();
    whenModal([&](QWidget *w) {
      if (!choosePaper(w, paper)) {
        w->close();
        QFAIL(qPrintable(paper));
      }
      if (landscape) child<QRadioButton>(w, "landscape")->click();
      if (!margins.isEmpty()) {
        child<QComboBox>(w, "unitCombo")->setCurrentIndex(0);  // millimetres
        const QStringList mm = margins.split(',');
        const char *names[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
        for (int i = 0; i < 4; ++i) child<QDoubleSpinBox>(w, names[i])->setValue(mm.at(i).toDouble());
      }
      dialogButton(w, QDialogButtonBox::Ok)->click();
    });
    click("ToolButton10");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    const report::Page &first = m_view->document().pages.first();
    QCOMPARE(first.paper.toSize(), QSize(210, 297));  // the A4 page kept
  }

  // The print dialog as a user fills it: the file printer and its file,
  // the pages, copies, collation and reverse order, and in the printer's
  // properties the paper and orientation, which act as a page setup does.
  // Read back from the printed file.
  void printDialog_data() {
    QTest::addColumn<QString>("paper");   // Qt's key, "" to keep A4
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("from");        // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QString>("pageSize");  // points, "" when nothing is printed
    QTest::addColumn<QString>("footers");
    QTest::addColumn<QString>("message");   // the start of what is said
    QTest::newRow("all pages") << "" << false << 0 << 0 << 1 << true << false << "595x842" << "1/3,2/3,3/3" << "";
    QTest::newRow("2-3, 2 copies, reversed") << "" << false << 2 << 3 << 2 << true << true << "595x842"
                                             << "3/3,2/3,3/3,2/3" << "";
    QTest::newRow("2-3, 2 copies, reversed, not collated") << "" << false << 2 << 3 << 2 << false << true << "595x842"
                                                           << "3/3,3/3,2/3,2/3" << "";
    QTest::newRow("A4 landscape") << "A4" << true << 0 << 0 << 1 << true << false << "842x595"
                                  << "1/5,2/5,3/5,4/5,5/5" << "";
    QTest::newRow("Letter, page 2 twice") << "Letter" << false << 2 << 2 << 2 << true << false << "612x792"
                                          << "2/3,2/3" << "";
    QTest::newRow("A5 landscape: refused") << "A5" << true << 0 << 0 << 1 << true << false << "" << ""
                                           << "页面设置未能应用：本笔录格式需要至少宽171.3毫米、高148.1毫米的可打印区域，"
                                              "所选纸张和页边距只留出宽171.3毫米、高108.0毫米。";
    QTest::newRow("A5: refused") << "A5" << false << 0 << 0 << 1 << true << false << "" << ""
                                 << "页面设置未能应用：本笔录格式需要至少宽171.3毫米";
  }
  void printDialog() {
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QString, pageSize);
    QFETCH(QString, footers);
    QFETCH(QString, message);
    open();
    const QString path = m_folder->path("printed.pdf");
    whenModal([&](QWidget *w) {
      printToFile(w, path);
      if (!paper.isEmpty()) {
        whenModal([&](QWidget *properties) {
          QVERIFY(choosePaper(properties, paper));
          child<QRadioButton>(properties, landscape ? "landscape" : "portrait")->click();
          dialogButton(properties, QDialogButtonBox::Ok)->click();
        });
        child<QPushButton>(w, "properties")->click();
      }
      if (from > 0) {
        child<QRadioButton>(w, "printRange")->click();
        child<QSpinBox>(w, "from")->setValue(from);
        child<QSpinBox>(w, "to")->setValue(to);
      }
      child<QSpinBox>(w, "copies")->setValue(copies);
      child<QCheckBox>(w, "collate")->setChecked(collate);
      child<QCheckBox>(w, "reverse")->setChecked(reverse);
      dialogButton(w, QDialogButtonBox::Ok)->click();
    });
    click("ToolButton1");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (message.isEmpty()) {
      QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
      QCOMPARE(pdfPageSize(path), pageSize);
      QCOMPARE(printedFooters(path), footers);
      QVERIFY(pdfInfo(path).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(footers.count(',') + 1))));
    } else {
      QCOMPARE(gate::shown().size(), 1);
      QVERIFY2(gate::last().text.startsWith(message), qPrintable(gate::last().text));
      QCOMPARE(gate::last().icon, QMessageBox::Critical);
      QVERIFY(!QFile::exists(path));
      QCOMPARE(m_view->document().pages.first().paper, QSizeF(210, 297));
    }
  }

  // After a print the printer's properties show the page the report is on,
  // with its margins, not the bare paper the pages were drawn on.
  void propertiesAfterAPrint_data() {
    QTest::addColumn<bool>("landscape");  // chosen in the properties of the first print
    QTest::addColumn<QString>("margins");
    QTest::newRow("A4") << false << "20.00,20.00,18.68,20.00";
    QTest::newRow("A4 landscape") << true << "20.00,20.00,18.68,20.00";
  }
  void propertiesAfterAPrint() {
    QFETCH(bool, landscape);
    QFETCH(QString, margins);
    open();
    whenModal([&](QWidget *w) {
      printToFile(w, m_folder->path("first.pdf"));
      whenModal([&](QWidget *properties) {
        QCOMPARE(shownMargins(properties), QStringLiteral("20.00,20.00,18.68,20.00"));
        child<QRadioButton>(properties, landscape ? "landscape" : "portrait")->click();
        dialogButton(properties, QDialogButtonBox::Ok)->click();
      });
      child<QPushButton>(w, "properties")->click();
      dialogButton(w, QDialogButtonBox::Ok)->click();
    });
    click("ToolButton1");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(QFile::exists(m_folder->path("first.pdf")));

    QString shown, orientation;
    whenModal([&](QWidget *w) {
      whenModal([&](QWidget *properties) {
        shown = shownMargins(properties);
        orientation = child<QRadioButton>(properties, "landscape")->isChecked() ? "landscape" : "portrait";
        dialogButton(properties, QDialogButtonBox::Cancel)->click();
      });
      child<QPushButton>(w, "properties")->click();
      dialogButton(w, QDialogButtonBox::Cancel)->click();
    });
    click("ToolButton1");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shown, margins);
    QCOMPARE(orientation, QString(landscape ? "landscape" : "portrait"));
  }

  // Any zoom takes at most 200 MB more than 100 %: only the parts of the
  // pages in view are painted and kept, also after paging on.
  void zoomMemory_data() {
    QTest::addColumn<QString>("zoom");
    QTest::newRow("1000%") << "1000";
    QTest::newRow("400%") << "400";
  }
  void zoomMemory() {
    QFETCH(QString, zoom);
    open();
    m_view->resize(1366, 768);
    pages()->viewport()->repaint();
    const long before = ProcessStatusKb("VmRSS");
    // The peak from here on; where the peak cannot be reset, the largest
    // resident size seen after each paint.
    const bool peakReset = ResetPeakMemory();
    long largest = ProcessStatusKb("VmRSS");
    QComboBox *list = child<QComboBox>(m_view.get(), "ZoomCB");
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), zoom);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(zoomText(), zoom + "%");
    pages()->viewport()->repaint();
    largest = std::max(largest, ProcessStatusKb("VmRSS"));
    for (int i = 0; i < 2; ++i) {
      click("ToolButton17");
      pages()->viewport()->repaint();
      largest = std::max(largest, ProcessStatusKb("VmRSS"));
      pages()->scrollBy(700);
      pages()->viewport()->repaint();
      largest = std::max(largest, ProcessStatusKb("VmRSS"));
    }
    const long peak = peakReset ? std::max(largest, ProcessStatusKb("VmHWM")) : largest;
    const double moreMb = (peak - before) / 1024.0;
    QVERIFY2(moreMb < 200, qPrintable(QStringLiteral("%1 MB more than at 100 %").arg(moreMb)));
  }

  // The page in view at 200 %, painted in parts, shows the page whole: the
  // same pixels as the page rendered at 192 dpi, across the parts' seams.
  void zoomedPageShowsThePageWhole() {
    open();
    m_view->resize(1366, 768);
    pages()->setZoom(2.0);
    pages()->verticalScrollBar()->setValue(600);
    pages()->horizontalScrollBar()->setValue(0);
    const QImage shot = pages()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage page = report::RenderPageImage(m_view->document().pages.first(), 192);
    // The first page lies 10 px from the view's corner.
    const QPoint origin(10, 10 - 600);
    int compared = 0, differing = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QPoint at = QPoint(x, y) - origin;
        if (!page.rect().contains(at)) continue;
        ++compared;
        const QRgb a = shot.pixel(x, y), b = page.pixel(at);
        if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24) ++differing;
      }
    QVERIFY(compared > 1000 * 600);  // the seams at 1024 px across and down are in view
    QVERIFY2(differing <= compared / 1000, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(compared)));
  }

  void findGoesToTheHit() {
    open();
    whenModal([](QWidget *w) {
      child<QLineEdit>(w, "edtFind")->setText("青龙湾");
      clickButton(w, "btnOK");
    });
    click("ToolButton3");
    QCOMPARE(pages()->currentPage(), 3);  // the last answer's page
    QCOMPARE(pageBoxText(), QStringLiteral("3"));
    QVERIFY(gate::shown().isEmpty());
  }

  // A word wrapped across a line end is found, and both parts are marked
  // on the painted page.
  void findAcrossALineEnd() {
    // 15 pt in 170.8 mm: 32 characters to a line.
    PrintBodyFontSize = QStringLiteral("小三");
    PrintIndent = QStringLiteral("无");
    m_record = SampleRecord(0);
    m_record.lines << QStringLiteral("答：") + QString(27, QChar(0x6D4B)) + QStringLiteral("安全平网兜住了坠落的工人。")
                   << QStringLiteral("问：后来呢？");
    open();
    const report::Document &doc = m_view->document();
    const report::BodyItem *body = nullptr;
    for (const report::Item &item : doc.pages.first().items)
      if (const auto *b = std::get_if<report::BodyItem>(&item)) body = b;
    QVERIFY(body);
    int wrapped = -1;
    for (int l = 0; l + 1 < body->body->lineCount(); ++l)
      if (body->body->lineText(l).endsWith(QStringLiteral("安全平")) && body->body->lineText(l + 1).startsWith(QStringLiteral("网")))
        wrapped = l;
    QVERIFY2(wrapped >= 0, qPrintable(body->body->lineText(0)));

    QVERIFY(m_view->findText(QStringLiteral("安全平网")));
    QVERIFY(gate::shown().isEmpty());
    // The marks: the highlight over white paper, in two bands one line apart.
    QApplication::processEvents();
    const QImage shot = pages()->viewport()->grab().toImage();
    QVector<int> rows;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 240 && c.green() > 215 && c.green() < 245 && c.blue() > 115 && c.blue() < 175) {
          rows << y;
          break;
        }
      }
    QVERIFY(!rows.isEmpty());
    int bands = 1;
    for (int i = 1; i < rows.size(); ++i)
      if (rows.at(i) - rows.at(i - 1) > 5) ++bands;
    QCOMPARE(bands, 2);
    // Words that only meet across a paragraph's end are not one word.
    QVERIFY(!m_view->findText(QStringLiteral("工人。问")));
  }

  void findNothingSaysSo() {
    open();
    QVERIFY(!m_view->findText("不存在的词"));
    QCOMPARE(gate::last().text, QStringLiteral("未找到“不存在的词”。"));
    QCOMPARE(pages()->currentPage(), 1);
  }

  void outlineAndThumbnailsExcludeEachOther() {
    open();
    click("ToolButton9");
    QVERIFY(child<QListWidget>(m_view.get(), "Thumbnails")->isVisible());
    QCOMPARE(child<QListWidget>(m_view.get(), "Thumbnails")->count(), 3);
    click("ToolButton13");
    QVERIFY(child<QTreeWidget>(m_view.get(), "Outline")->isVisible());
    QVERIFY(!child<QListWidget>(m_view.get(), "Thumbnails")->isVisible());
    QVERIFY(!child<QToolButton>(m_view.get(), "ToolButton9")->isChecked());
    child<QListWidget>(m_view.get(), "Thumbnails")->setCurrentRow(1);
    click("ToolButton9");
    QVERIFY(!child<QTreeWidget>(m_view.get(), "Outline")->isVisible());
  }

  void fullScreenButtonThenF11() {
    open();
    QWidget *toolBar = child<QWidget>(m_view.get(), "ToolBar");
    QStatusBar *status = child<QStatusBar>(m_view.get(), "StatusBar");
    click("ToolButton8");
    QVERIFY(m_view->windowState() & Qt::WindowFullScreen);
    QVERIFY(!toolBar->isVisible());
    QVERIFY(!status->isVisible());
    QTest::keyClick(m_view.get(), Qt::Key_F11);
    QVERIFY(!(m_view->windowState() & Qt::WindowFullScreen));
    QVERIFY(toolBar->isVisible());
    QVERIFY(!status->isVisible());  // only the button shows the status bar again
    QTest::keyClick(m_view.get(), Qt::Key_F11);
    QTest::keyClick(m_view.get(), Qt::Key_F11);
    QVERIFY(toolBar->isVisible());
  }

  void escapeCloses() {
    TfrmPrintview view(nullptr, [this] { return m_record; });
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(view.exec(), int(QDialog::Rejected));
    QVERIFY(!view.isVisible());
  }

  void pdfExportHoldsTheText() {
    open();
    const QString path = m_folder->path("导出文件/询问笔录.pdf");
    acceptSaveDialog();
    click("ToolButton11");
    QVERIFY(QFile::exists(path));
    const QString text = pdfText(path);
    QVERIFY2(text.contains("张伟"), qPrintable(text.left(400)));
    QVERIFY(text.contains("青龙湾码头"));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    QVERIFY(gate::last().text.contains("询问笔录.pdf"));
  }

  // With the file creation mask the program runs with, each export is its
  // owner's only: the transcript's names and addresses are in it.
  void exportsAreOwnerOnly_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("PDF") << "ToolButton11" << QStringList{"询问笔录.pdf"};
    QTest::newRow("JPG") << "ToolButton4" << QStringList{"询问笔录_1.jpg", "询问笔录_2.jpg", "询问笔录_3.jpg"};
    QTest::newRow("WORD") << "ToolButton12" << QStringList{"询问笔录.rtf"};
  }
  void exportsAreOwnerOnly() {
    QFETCH(QString, button);
    QFETCH(QStringList, files);
    KeepFilesPrivate();
    open();
    acceptSaveDialog();
    click(qPrintable(button));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    QCOMPARE(QDir(m_folder->path("导出文件")).entryList(QDir::Files), files);
    for (const QString &file : files) QCOMPARE(fileMode(m_folder->path("导出文件/" + file)), 0600);
  }

  void exportToAMissingFolderFails_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("PDF") << "ToolButton11" << "pdf";
    QTest::newRow("JPG") << "ToolButton4" << "jpg";
    QTest::newRow("WORD") << "ToolButton12" << "rtf";
  }
  void exportToAMissingFolderFails() {
    QFETCH(QString, button);
    QFETCH(QString, suffix);
    open();
    // A plain file stands where the folder should be.
    writeGbkFile(m_folder->path("blocked"), "x");
    const QString path = m_folder->path("blocked/笔录." + suffix);
    QVERIFY(button == "ToolButton11" ? !m_view->exportPdf(path)
            : button == "ToolButton4" ? !m_view->exportJpeg(path)
                                       : !m_view->exportRtf(path));
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(path));
  }

  // One picture per page, each showing its own page: nearer to that page's
  // own rendering than to any other page's.
  void jpegExportShowsEachPage() {
    open();
    acceptSaveDialog();
    click("ToolButton4");
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    QCOMPARE(gate::last().text, "已导出3个JPG图片到：" + QDir(m_folder->path("导出文件")).absolutePath());
    QCOMPARE(QDir(m_folder->path("导出文件")).entryList({"*.jpg"}),
             QStringList({"询问笔录_1.jpg", "询问笔录_2.jpg", "询问笔录_3.jpg"}));
    const report::Document &doc = *pages()->document();
    QCOMPARE(doc.pages.size(), 3);
    report::RenderOptions options;
    options.background = report::BackgroundMode::Stretched;
    QVector<QImage> rendered;
    for (const report::Page &page : doc.pages) rendered << report::RenderPageImage(page, 150, options);
    // Mean difference of the gray levels, on every fourth pixel of every fourth row.
    auto difference = [](const QImage &a, const QImage &b) {
      qint64 sum = 0, n = 0;
      for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4, ++n) sum += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
      return double(sum) / n;
    };
    for (int file = 0; file < 3; ++file) {
      const QImage image(m_folder->path(QString("导出文件/询问笔录_%1.jpg").arg(file + 1)));
      QCOMPARE(image.size(), QSize(1240, 1754));  // A4 at 150 dpi
      const double own = difference(image, rendered.at(file));
      for (int page = 0; page < 3; ++page) {
        if (page == file) continue;
        const double other = difference(image, rendered.at(page));
        QVERIFY2(own * 2 < other, qPrintable(QString("picture %1: %2 from its page, %3 from page %4")
                                                 .arg(file + 1).arg(own).arg(other).arg(page + 1)));
      }
    }
  }

  // The RTF document reads back in the office with the transcript's text and
  // its page numbering.
  void rtfExportReadsBackInTheOffice() {
    open();
    acceptSaveDialog();
    click("ToolButton12");
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    QString why;
    const QString text = OfficeText(m_folder->path("导出文件/询问笔录.rtf"), m_folder->path("."), &why);
    QVERIFY2(!text.isEmpty(), qPrintable(why));
    for (const QString &s : {QStringLiteral("被询问人:张伟"), QStringLiteral("答：后来我去了青龙湾码头。"),
                             QStringLiteral("询问地点:县公安局执法办案中心第三询问室")})
      QVERIFY2(text.contains(s), qPrintable(s + "\n" + text.left(600)));
  }

  void printsOnAFilePrinter() {
    open();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_folder->path("printed.pdf"));
    QVERIFY(m_view->printOn(printer, 2, 2));
    QVERIFY(gate::shown().isEmpty());
    const QString text = pdfText(m_folder->path("printed.pdf"));
    QVERIFY(!text.contains("张伟"));  // page 2 only: no header block
    QVERIFY(!text.trimmed().isEmpty());
  }

  void failedPrintSaysSo() {
    open();
    writeGbkFile(m_folder->path("blocked"), "x");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_folder->path("blocked/printed.pdf"));
    QVERIFY(!m_view->printOn(printer));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
  }

  void formatSettingsCancelChangesNothing() {
    open();
    m_record.lines = QStringList{QStringLiteral("问：只有一行。")};
    whenModal([](QWidget *w) { clickButton(w, "btnCancel"); });
    click("ToolButton20");
    QCOMPARE(pages()->pageCount(), 3);
    QVERIFY(!m_view->document().pages.first().background.isEmpty());
  }

  void formatSettingsRerunWithCurrentValues() {
    open();
    click("ToolButton17");
    // The editor's text changed while the preview was open; the new settings
    // print without ruling.
    m_record.lines = QStringList{QStringLiteral("问：只有一行。")};
    whenModal([](QWidget *w) {
      child<QComboBox>(w, "cmbGS")->setCurrentText("不带线");
      clickButton(w, "btnSave");
    });
    click("ToolButton20");
    QCOMPARE(PrintRuling, QStringLiteral("不带线"));
    QCOMPARE(pages()->pageCount(), 1);
    QCOMPARE(pageBoxText(), QStringLiteral("1"));
    QVERIFY(m_view->document().pages.first().background.isEmpty());
  }

  void signatureStatement() {
    open();
    QWidget *panel = child<QWidget>(m_view.get(), "plQM");
    QVERIFY(!panel->isVisible());
    click("ToolButton14");
    QVERIFY(panel->isVisible());
    QTextEdit *statement = child<QTextEdit>(m_view.get(), "moQM");
    QCOMPARE(statement->toPlainText(), DefaultStatement);
    QCOMPARE(child<QTextEdit>(m_view.get(), "moSJ")->toPlainText(), QStringLiteral("2017年3月5日  "));
    click("ToolButton14");
    QVERIFY(!panel->isVisible());
  }

  void signatureStatementSavedWhole() {
    open();
    const QString text = QStringLiteral("以上笔录我已看过，\n与我所说的相符。\nprintline=0\n[UnitInfo]\nC:\\签名");
    child<QTextEdit>(m_view.get(), "moQM")->setPlainText(text);
    QLabel *save = child<QLabel>(m_view.get(), "lblQMSZ");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(gate::last().text, QStringLiteral("保存成功"));
    // One key more, nothing injected.
    const QString ini = DwszIni();
    QCOMPARE(ini::readString(ini, "printinfo", "printline"), QString());
    QCOMPARE(ini::sectionKeys(ini, "printinfo").count(QStringLiteral("dyqmts")), 1);
    m_view.reset();

    // The next preview, also after a fresh start, shows the statement whole.
    for (bool restart : {false, true}) {
      if (restart) DataModuleCreate();
      open();
      QCOMPARE(child<QTextEdit>(m_view.get(), "moQM")->toPlainText(), text);
      m_view.reset();
    }
  }

  void unwritableStatementSaysSo() {
    open();
    QVERIFY(QDir(m_folder->path("sys")).removeRecursively());
    writeGbkFile(m_folder->path("sys"), "x");
    const QString before = PrintSignHint;
    QTest::mouseClick(child<QLabel>(m_view.get(), "lblQMSZ"), Qt::LeftButton);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(gate::last().text.contains("dwsz.ini"));
    QCOMPARE(PrintSignHint, before);
  }
};

QTEST_MAIN(TstPrintview)
#include "tst_printpreview.moc"
