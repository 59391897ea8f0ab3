#pragma once
// The print preview "预览": the prepared report's pages with zoom, paging,
// thumbnails and outline, find, full screen, printing through the system's
// print dialog, page setup, and PDF, JPEG and RTF export. For a transcript it
// also offers the signature statement panel and the format settings, which
// build the report again from the record the editor gives at that moment.
#include "platform/report/ReportModel.h"
#include "platform/report/TextFind.h"
#include "transcript/report/TranscriptReport.h"

#include <QDialog>
#include <QPageLayout>
#include <functional>
#include <memory>

namespace Ui {
class TfrmPrintview;
}
class PageView;
class QPrinter;

class TfrmPrintview : public QDialog {
  Q_OBJECT
public:
  using RecordSource = std::function<TranscriptPrintRecord()>;

  // A report built on a page layout: at first on the form's own page, again
  // after a page setup that the form fits.
  struct PageReport {
    std::function<report::Document(const QPageLayout &)> build;
    // Whether the form fits a page layout; if not, *why says so in Chinese.
    std::function<bool(const QPageLayout &, QString *)> fits;
    QPageLayout formLayout;
  };

  // A transcript: record is asked again at every run of the report.
  TfrmPrintview(QWidget *owner, RecordSource record);
  // A report of its own (blank forms): no format settings and no signature
  // statement.
  TfrmPrintview(QWidget *owner, PageReport report, const QString &fileName);
  ~TfrmPrintview() override;

  const report::Document &document() const { return m_doc; }
  PageView *preview() const;

  // Prints pages [from, to] (1-based, 0: all) on a printer set up by its
  // caller, in its page order and with the copies it does not make itself;
  // reports a failure and returns false.
  bool printOn(QPrinter &printer, int fromPage = 0, int toPage = 0);
  // Writes the export to path; reports a failure, or where it was written.
  bool exportPdf(const QString &path);
  bool exportJpeg(const QString &path);
  bool exportRtf(const QString &path);
  // Marks every occurrence and shows the first at or after the current page;
  // false (after saying so) when there is none.
  bool findText(const QString &text, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
  void findNext();

public slots:
  void ToolButton1Click();   // print
  void ToolButton11Click();  // PDF
  void ToolButton4Click();   // JPEG
  void ToolButton12Click();  // RTF ("导出WORD文件")
  void ToolButton3Click();   // find
  void ToolButton6Click();   // zoom in
  void ToolButton7Click();   // zoom out
  void ZoomCBClick(int index);
  void ToolButton8Click();   // full screen without tool bar and status bar
  void ToolButton13Click();  // outline pane
  void ToolButton9Click();   // thumbnail pane
  void ToolButton10Click();  // page setup
  void ToolButton20Click();  // format settings, then the report again
  void ToolButton14Click();  // signature statement panel
  void ToolButton15Click();  // first page
  void ToolButton16Click();  // previous page
  void ToolButton17Click();  // next page
  void ToolButton18Click();  // last page
  void cmbpageEnter();       // go to the typed page
  void lblQMSZClick();       // save the signature statement
  void btnCloseClick();
  void RefreshPageDisplay();
  void UpdateZoomText();
  void ToggleFullScreen();   // F11: without tool bar
  void CancelOrClose();      // Esc

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FormCreate();
  void connectHandlers();
  void runReport();
  // Lays the report out again on a page layout chosen in a dialog, or says
  // why the form does not fit it and keeps the page it is on (false).
  bool applyPageLayout(const QPageLayout &chosen);
  PrintSettings settings() const;
  void placeSignPanel();
  void zoomFromText();
  void setFullScreen(bool on, bool withStatusBar);
  void fillThumbnails();
  void fillOutline();
  QString askSaveFile(const QString &filter, const QString &suffix);
  void reportExport(bool ok, const QString &error, const QString &done);

  std::unique_ptr<Ui::TfrmPrintview> ui;
  RecordSource m_record;  // empty for a report of its own
  PageReport m_report;
  QPageLayout m_pageLayout;  // the page the report is laid out on
  report::Document m_doc;
  QString m_fileName;     // suggested export name without suffix
  QString m_printLine;    // PrintLine as it was at creation
  std::unique_ptr<QPrinter> m_printer;
  QVector<report::FindHit> m_hits;
  int m_hitIndex = -1;
  QString m_findText;
  Qt::CaseSensitivity m_findCase = Qt::CaseInsensitive;
  bool m_fullScreen = false;
  Qt::WindowStates m_savedState;
};

// The preview shown now, null when none is open.
extern TfrmPrintview *frmPrintview;

// The editor's print: the preview of the transcript, owned by the editor,
// shown modally and freed when it closes.
void ShowTranscriptPreview(QWidget *editor, TfrmPrintview::RecordSource record);
