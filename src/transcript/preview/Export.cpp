/*
 * Shows a laid-out report page by page in a maximised dialog, and prints or exports it. The dialog
 * comes either from a record source, whose transcript report is rebuilt from the shared print
 * settings, or from a ready PageReport with its own build and fits callbacks. runReport lays the
 * pages out into m_doc at m_pageLayout and hands them to the page view. Page setup, the print
 * dialog and format settings all lead back to runReport. Navigation, zoom, panes and find act on
 * the view, and RefreshPageDisplay keeps the page box, status text and thumbnail row in step with
 * it.
 */
#include "transcript/preview/Export.h"
#include "ui_Export.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportExport.h"
#include "transcript/preview/PageView.h"
#include "transcript/preview/PreviewFind.h"
#include "transcript/preview/PrintDocument.h"
#include "transcript/preview/SignStatement.h"
#include "transcript/preview/SysDYSZ.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>

// FormCreate sets this to each new dialog. A dialog's destructor clears it only while it still
// points at that dialog.
TfrmPrintview *frmPrintview = nullptr;

namespace {

// Rows of the zoom list's two fit entries, which ZoomCBClick compares with the activated row.
// Every other row, and typed text, is read as a percentage.
const int ZoomPageWidth = 6;  // "页宽" in the zoom list
const int ZoomWholePage = 7;  // "整页"
// Each zoom click adds or takes a quarter: 100% becomes 125% or 75%.
const qreal ZoomStep = 0.25;
// Thumbnails are rendered at this resolution and then scaled down into the 120×170 icon box.
const qreal ThumbnailDpi = 14;

// Falls back to a fixed width when there is no primary screen.
int screenWidth() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 1366;
}

} // namespace

// The record source is called at every build, so a format change or relayout reads the record
// afresh. The form layout is taken from the shared print settings once, here.
TfrmPrintview::TfrmPrintview(QWidget *owner, RecordSource record)
    : QDialog(owner), ui(new Ui::TfrmPrintview), m_record(std::move(record)),
      m_fileName(QStringLiteral("询问笔录")) {
  // Each build goes through settings(), so it uses this window's PrintLine copy together with the
  // current shared settings.
  m_report.build = [this](const QPageLayout &layout) {
    return BuildTranscriptReport(m_record(), settings(), layout);
  };
  m_report.fits = [this](const QPageLayout &layout, QString *why) {
    return TranscriptFitsPage(settings(), layout, why);
  };
  m_report.formLayout = TranscriptPageLayout(PrintSettings::FromShared());
  FormCreate();
}

// A ready report brings its own build, fits and form layout. Without a record source, the
// format-settings and signature buttons are hidden in FormCreate.
TfrmPrintview::TfrmPrintview(QWidget *owner, PageReport report, const QString &fileName)
    : QDialog(owner), ui(new Ui::TfrmPrintview), m_report(std::move(report)), m_fileName(fileName) {
  FormCreate();
}

TfrmPrintview::~TfrmPrintview() {
  if (frmPrintview == this) frmPrintview = nullptr;
}

PageView *TfrmPrintview::preview() const { return ui->frxPreview1; }

// The order matters here. The UI must exist before anything touches it. m_printLine must be copied
// before runReport, because the first build reads it through settings(). The signature texts need
// the record, so they are filled only when a record source exists.
void TfrmPrintview::FormCreate() {
  ui->setupUi(this);
  frmPrintview = this;
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Maximised; the size of the work area also holds where no window manager maximises.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) resize(screen->availableGeometry().size());
  setWindowState(Qt::WindowMaximized);
  m_pageLayout = m_report.formLayout;
  // A single high-resolution printer serves both the print dialog and the page setup dialog.
  // Before either opens it is reset to m_pageLayout.
  m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  m_printer->setPageLayout(m_pageLayout);

  // The status text: "页 2 / 5".
  auto *status = new QLabel(this);
  status->setObjectName(QStringLiteral("StatusText"));
  status->setMinimumWidth(100);
  ui->StatusBar->addWidget(status);
  if (logicalDpiY() > 96) ui->StatusBar->setFixedHeight(24);

  // The page box takes digits only; the zoom list a percentage or its own entries.
  ui->cmbpage->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), ui->cmbpage));
  // Accepts text such as " 125.5 % " or the two fit entries. zoomFromText strips the spaces and
  // the percent sign before converting.
  ui->ZoomCB->lineEdit()->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\s*\\d{0,4}(\\.\\d{0,2})?\\s*%?\\s*|页宽|整页")), ui->ZoomCB));
  ui->ZoomCB->setEditText(QStringLiteral("100%"));

  // The signature statement panel floats over the top of the pages.
  ui->plQM->hide();
  // Raised so that, once shown, the panel covers the top of the page view rather than sitting
  // beneath it.
  ui->plQM->raise();
  QPalette white = ui->plQM->palette();
  white.setColor(QPalette::Window, Qt::white);
  ui->plQM->setPalette(white);
  QFont statement = ui->moQM->font();
  statement.setPointSizeF(38.25);
  ui->moQM->setFont(statement);
  QFont date = ui->moSJ->font();
  date.setPointSizeF(33.75);
  ui->moSJ->setFont(date);
  // Both texts are right-aligned and have no scroll bar, so they read as part of the page.
  for (QTextEdit *memo : {ui->moQM, ui->moSJ}) {
    memo->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  QPalette link = ui->lblQMSZ->palette();
  link.setColor(QPalette::WindowText, QColor(0, 102, 204));
  ui->lblQMSZ->setPalette(link);
  // The label works as a link: a mouse release on it saves the statement, caught in eventFilter.
  ui->lblQMSZ->installEventFilter(this);

  if (!m_record) {
    // A report of its own has no format settings and no signature statement.
    ui->ToolButton20->hide();
    ui->ToolButton14->hide();
  }
  // Copied once here; settings() then uses this copy for every build.
  m_printLine = PrintLine;
  connectHandlers();
  runReport();
  if (m_record) {
    ui->moQM->setPlainText(SignStatementFromIni(SignHintText(settings())));
    ui->moSJ->setPlainText(SignDateText(m_record()));
  }
  placeSignPanel();
}

void TfrmPrintview::connectHandlers() {
  // Pairs each toolbar button with its handler, so all of them are connected in one loop.
  const std::pair<QToolButton *, void (TfrmPrintview::*)()> buttons[] = {
      {ui->ToolButton1, &TfrmPrintview::ToolButton1Click},   {ui->ToolButton11, &TfrmPrintview::ToolButton11Click},
      {ui->ToolButton4, &TfrmPrintview::ToolButton4Click},   {ui->ToolButton12, &TfrmPrintview::ToolButton12Click},
      {ui->ToolButton3, &TfrmPrintview::ToolButton3Click},   {ui->ToolButton6, &TfrmPrintview::ToolButton6Click},
      {ui->ToolButton7, &TfrmPrintview::ToolButton7Click},   {ui->ToolButton8, &TfrmPrintview::ToolButton8Click},
      {ui->ToolButton13, &TfrmPrintview::ToolButton13Click}, {ui->ToolButton9, &TfrmPrintview::ToolButton9Click},
      {ui->ToolButton10, &TfrmPrintview::ToolButton10Click}, {ui->ToolButton20, &TfrmPrintview::ToolButton20Click},
      {ui->ToolButton14, &TfrmPrintview::ToolButton14Click}, {ui->ToolButton15, &TfrmPrintview::ToolButton15Click},
      {ui->ToolButton16, &TfrmPrintview::ToolButton16Click}, {ui->ToolButton17, &TfrmPrintview::ToolButton17Click},
      {ui->ToolButton18, &TfrmPrintview::ToolButton18Click},
  };
  for (const auto &[button, handler] : buttons) connect(button, &QToolButton::clicked, this, handler);
  connect(ui->btnClose, &QPushButton::clicked, this, &TfrmPrintview::btnCloseClick);
  connect(ui->ZoomCB, &QComboBox::activated, this, &TfrmPrintview::ZoomCBClick);
  // Enter in the zoom text passes -1, which matches neither fit row, so the typed text is read
  // instead.
  connect(ui->ZoomCB->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomCBClick(-1); });
  connect(ui->cmbpage, &QLineEdit::returnPressed, this, &TfrmPrintview::cmbpageEnter);
  connect(ui->frxPreview1, &PageView::pageChanged, this, &TfrmPrintview::RefreshPageDisplay);
  connect(ui->frxPreview1, &PageView::clicked, this, &TfrmPrintview::RefreshPageDisplay);
  // Page width and whole page refit when the panes open or close: the list
  // shows the zoom in use.
  connect(ui->frxPreview1, &PageView::zoomChanged, this, &TfrmPrintview::UpdateZoomText);
  // Rows count from 0 and pages from 1. A row of -1, meaning no current row, is ignored.
  connect(ui->Thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ui->frxPreview1->setPage(row + 1);
  });
  connect(ui->Outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
    ui->frxPreview1->setPage(ui->Outline->indexOfTopLevelItem(item) + 1);
  });
  // F3 steps to the next hit, or opens the find dialog when there are no hits.
  auto *next = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(next, &QShortcut::activated, this, &TfrmPrintview::findNext);

  // The preview's popup menu repeats the main buttons.
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  // An entry with a null name stands for a separator.
  const std::tuple<const char *, QString, void (TfrmPrintview::*)()> items[] = {
      {"P1", QStringLiteral("打印(&P)"), &TfrmPrintview::ToolButton1Click},
      {"PDF1", QStringLiteral("导出PDF文件"), &TfrmPrintview::ToolButton11Click},
      {"JPG1", QStringLiteral("导出JPG图片"), &TfrmPrintview::ToolButton4Click},
      {"WORD1", QStringLiteral("导出WORD文件"), &TfrmPrintview::ToolButton12Click},
      {"N1", QStringLiteral("查找"), &TfrmPrintview::ToolButton3Click},
      {nullptr, QString(), nullptr},
      {"N3", QStringLiteral("放大"), &TfrmPrintview::ToolButton6Click},
      {"N4", QStringLiteral("缩小"), &TfrmPrintview::ToolButton7Click},
      {"N5", QStringLiteral("全屏"), &TfrmPrintview::ToolButton8Click},
  };
  for (const auto &[name, text, handler] : items) {
    if (!name) {
      menu->addSeparator();
      continue;
    }
    QAction *action = menu->addAction(text, this, handler);
    action->setObjectName(QString::fromLatin1(name));
  }
  ui->frxPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The view reports the click in its own coordinates; the menu needs screen coordinates.
  connect(ui->frxPreview1, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &at) { menu->popup(ui->frxPreview1->mapToGlobal(at)); });
}

PrintSettings TfrmPrintview::settings() const {
  PrintSettings s = PrintSettings::FromShared();
  s.PrintLine = m_printLine;  // whether the ruling shows is fixed for the window's life
  return s;
}

// The view keeps a pointer to m_doc, which is reassigned in place, so that address stays the same
// across rebuilds. Hits point into the old pages and are dropped. A pane is refilled only if it is
// visible, because opening a pane fills it.
void TfrmPrintview::runReport() {
  m_doc = m_report.build(m_pageLayout);
  m_hits.clear();
  m_hitIndex = -1;
  ui->frxPreview1->setDocument(&m_doc);
  // With five pages this shows "/5" next to the page box.
  ui->labpagecount->setText(QStringLiteral("/") + QString::number(m_doc.pages.size()));
  if (ui->Thumbnails->isVisible()) fillThumbnails();
  if (ui->Outline->isVisible()) fillOutline();
  RefreshPageDisplay();
}

// ---- page display and navigation -------------------------------------------------

void TfrmPrintview::RefreshPageDisplay() {
  const int page = ui->frxPreview1->currentPage();
  const int count = ui->frxPreview1->pageCount();
  ui->cmbpage->setText(QString::number(page));
  if (auto *status = findChild<QLabel *>(QStringLiteral("StatusText")))
    status->setText(QStringLiteral("页 %1 / %2").arg(page).arg(count));
  // Signals are blocked so that setting the row does not call setPage back through the row-changed
  // handler.
  if (ui->Thumbnails->isVisible() && ui->Thumbnails->currentRow() != page - 1) {
    const QSignalBlocker quiet(ui->Thumbnails);
    ui->Thumbnails->setCurrentRow(page - 1);
  }
}

// The first, previous, next and last page buttons each move the view and then refresh the page box
// and status text.
void TfrmPrintview::ToolButton15Click() {
  ui->frxPreview1->setPage(1);
  RefreshPageDisplay();
}

void TfrmPrintview::ToolButton16Click() {
  ui->frxPreview1->setPage(ui->frxPreview1->currentPage() - 1);
  RefreshPageDisplay();
}

void TfrmPrintview::ToolButton17Click() {
  ui->frxPreview1->setPage(ui->frxPreview1->currentPage() + 1);
  RefreshPageDisplay();
}

void TfrmPrintview::ToolButton18Click() {
  ui->frxPreview1->setPage(ui->frxPreview1->pageCount());
  RefreshPageDisplay();
}

void TfrmPrintview::cmbpageEnter() {
  bool ok = false;
  const int typed = ui->cmbpage->text().toInt(&ok);
  // An empty box names no page: the box shows the current page again.
  if (ok) ui->frxPreview1->setPage(std::clamp(typed, 1, std::max(1, ui->frxPreview1->pageCount())));
  RefreshPageDisplay();
}

// ---- zoom ----------------------------------------------------------------------------

void TfrmPrintview::UpdateZoomText() {
  // A zoom of 1.254, for example, shows as "125%".
  ui->ZoomCB->setEditText(QString::number(qRound(ui->frxPreview1->zoom() * 100)) + QLatin1Char('%'));
}

void TfrmPrintview::ToolButton6Click() {
  ui->frxPreview1->setZoom(ui->frxPreview1->zoom() + ZoomStep);
  UpdateZoomText();
}

void TfrmPrintview::ToolButton7Click() {
  ui->frxPreview1->setZoom(ui->frxPreview1->zoom() - ZoomStep);
  UpdateZoomText();
}

// index is the activated row, or -1 after Enter in the text.
void TfrmPrintview::ZoomCBClick(int index) {
  ui->frxPreview1->setFocus();
  if (index == ZoomPageWidth)
    ui->frxPreview1->setZoomMode(PageView::ZoomMode::PageWidth);
  else if (index == ZoomWholePage)
    ui->frxPreview1->setZoomMode(PageView::ZoomMode::WholePage);
  else
    zoomFromText();
  // The list shows the zoom the view settled on, once it has (page width and
  // whole page follow the view's size).
  QMetaObject::invokeMethod(this, &TfrmPrintview::UpdateZoomText, Qt::QueuedConnection);
}

void TfrmPrintview::zoomFromText() {
  QString text = ui->ZoomCB->currentText();
  text.replace(text.indexOf(QLatin1Char('%')), text.contains(QLatin1Char('%')) ? 1 : 0, QLatin1Char(' '));
  // For example, " 125.5 % " becomes "125.5", which gives a zoom of 1.255. A typed "页宽" does not
  // convert, so the zoom is left as it is.
  text.remove(QLatin1Char(' '));
  bool ok = false;
  const double percent = text.toDouble(&ok);
  // Anything that is no percentage leaves the zoom as it is; the list then
  // shows that zoom again.
  if (ok && percent > 0) ui->frxPreview1->setZoom(percent / 100);
}

// ---- panes, full screen, keys ----------------------------------------------------------

void TfrmPrintview::ToolButton13Click() {
  // The outline and thumbnail panes exclude each other: checking one unchecks the other's button
  // and hides its pane. setChecked does not emit clicked, so the other handler does not run.
  const bool on = ui->ToolButton13->isChecked();
  if (on) {
    ui->ToolButton9->setChecked(false);
    ui->Thumbnails->hide();
    fillOutline();
  }
  ui->Outline->setVisible(on);
}

void TfrmPrintview::ToolButton9Click() {
  const bool on = ui->ToolButton9->isChecked();
  if (on) {
    ui->ToolButton13->setChecked(false);
    ui->Outline->hide();
  }
  ui->Thumbnails->setVisible(on);
  if (on) fillThumbnails();
}

// Each page is rendered at ThumbnailDpi and scaled, keeping its aspect ratio, into the icon box.
// The items are labelled from 1.
void TfrmPrintview::fillThumbnails() {
  ui->Thumbnails->clear();
  ui->Thumbnails->setViewMode(QListView::IconMode);
  ui->Thumbnails->setFlow(QListView::TopToBottom);
  ui->Thumbnails->setWrapping(false);
  ui->Thumbnails->setMovement(QListView::Static);
  const QSize icon(120, 170);
  ui->Thumbnails->setIconSize(icon);
  for (int i = 0; i < m_doc.pages.size(); ++i) {
    const QImage image = report::RenderPageImage(m_doc.pages.at(i), ThumbnailDpi);
    auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(image.scaled(icon, Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation))),
                                     QString::number(i + 1));
    ui->Thumbnails->addItem(item);
  }
  // The current row is set without signals, so filling the list never changes the page shown.
  const QSignalBlocker quiet(ui->Thumbnails);
  ui->Thumbnails->setCurrentRow(ui->frxPreview1->currentPage() - 1);
}

// One top-level item per page, "第1页" and so on, so an item's index plus one is its page.
void TfrmPrintview::fillOutline() {
  ui->Outline->clear();
  for (int i = 0; i < m_doc.pages.size(); ++i)
    ui->Outline->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("第%1页").arg(i + 1)}));
}

// withStatusBar decides, for this call alone, whether the status bar hides or shows along with the
// toolbar. The window state saved on entry, such as maximised, is restored on leaving.
void TfrmPrintview::setFullScreen(bool on, bool withStatusBar) {
  if (on == m_fullScreen) return;
  if (on) {
    ui->ToolBar->hide();
    if (withStatusBar) ui->StatusBar->hide();
    m_savedState = windowState();
    setWindowState(Qt::WindowFullScreen);
  } else {
    setWindowState(m_savedState);
    ui->ToolBar->show();
    if (withStatusBar) ui->StatusBar->show();
  }
  m_fullScreen = on;
  // The panel is placed again because the window's geometry has changed.
  placeSignPanel();
}

void TfrmPrintview::ToolButton8Click() { setFullScreen(!m_fullScreen, true); }

void TfrmPrintview::ToggleFullScreen() { setFullScreen(!m_fullScreen, false); }

void TfrmPrintview::CancelOrClose() { close(); }

void TfrmPrintview::btnCloseClick() { close(); }

// Esc closes the dialog. F11 toggles full screen but leaves the status bar as it is.
void TfrmPrintview::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    CancelOrClose();
    return;
  }
  if (event->key() == Qt::Key_F11) {
    ToggleFullScreen();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- signature statement ---------------------------------------------------------------

void TfrmPrintview::placeSignPanel() {
  // As wide as the screen allows, but never wider than the window (which is
  // the screen's width while maximised).
  const int width = std::min(screenWidth() - 20, this->width());
  // The panel starts 5 pixels below the top of the page view and keeps its own height.
  ui->plQM->setGeometry(0, ui->frxPreview1->geometry().top() + 5, width, ui->plQM->height());
  // The texts and the link are 10 pixels narrower than the panel.
  for (QWidget *w : {static_cast<QWidget *>(ui->moQM), static_cast<QWidget *>(ui->moSJ),
                     static_cast<QWidget *>(ui->lblQMSZ)})
    w->resize(width - 10, w->height());
}

// Resizing and showing both move the view, so the panel follows it.
void TfrmPrintview::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  placeSignPanel();
}

void TfrmPrintview::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  placeSignPanel();
}

bool TfrmPrintview::eventFilter(QObject *watched, QEvent *event) {
  // The release is consumed, so the label does nothing else with it.
  if (watched == ui->lblQMSZ && event->type() == QEvent::MouseButtonRelease) {
    lblQMSZClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Raised each time it is toggled, so it stays above the page view.
void TfrmPrintview::ToolButton14Click() {
  ui->plQM->setVisible(!ui->plQM->isVisible());
  ui->plQM->raise();
}

void TfrmPrintview::lblQMSZClick() {
  // One ini line holds the whole statement, line breaks included.
  const QString stored = SignStatementToIni(ui->moQM->toPlainText());
  QString why;
  if (!WriteIniString(DwszIni(), QStringLiteral("printinfo"), QStringLiteral("dyqmts"), stored, &why)) {
    ShowHint(QStringLiteral("签名设置未能保存：无法写入文件%1。%2。").arg(QDir::toNativeSeparators(DwszIni()), why),
             QMessageBox::Critical);
    return;
  }
  // The shared value changes only after the file was written, so the two agree.
  PrintSignHint = stored;
  ShowMsg(24, QStringLiteral("保存成功"));
}

// ---- format settings and page setup -----------------------------------------------------

void TfrmPrintview::ToolButton20Click() {
  // The button is also hidden without a record source; this guard covers any other call.
  if (!m_record) return;
  TfrmSysDYSZ dialog;
  if (dialog.exec() != QDialog::Accepted) return;
  // Rebuilt so the report picks up the shared settings again through settings().
  runReport();
}

void TfrmPrintview::ToolButton10Click() {
  // The dialog shows the page the report is on; what it confirms becomes
  // the report's page (and the printer's), the report laid out again.
  m_printer->setPageLayout(m_pageLayout);
  QPageSetupDialog dialog(m_printer.get(), this);
  dialog.setObjectName(QStringLiteral("PageSetupDialog"));
  if (dialog.exec() != QDialog::Accepted) return;
  applyPageLayout(m_printer->pageLayout());
}

// Returns true when the layout is unchanged or accepted. A layout the report cannot fit is refused
// with its reason, and the printer goes back to the old layout so the next dialog shows it. After
// a relayout the same page number is shown again: page 3 stays page 3 even if its content has
// moved.
bool TfrmPrintview::applyPageLayout(const QPageLayout &chosen) {
  if (chosen.isEquivalentTo(m_pageLayout)) return true;
  QString why;
  if (!m_report.fits(chosen, &why)) {
    m_printer->setPageLayout(m_pageLayout);
    ShowHint(why, QMessageBox::Critical);
    return false;
  }
  m_pageLayout = chosen;
  const int page = ui->frxPreview1->currentPage();
  runReport();
  ui->frxPreview1->setPage(page);
  RefreshPageDisplay();
  return true;
}

// ---- printing and exports ---------------------------------------------------------------

bool TfrmPrintview::printOn(QPrinter &printer, int fromPage, int toPage) {
  QString error;
  if (report::PrintDocument(m_doc, printer, &error, fromPage, toPage)) return true;
  ShowHint(error, QMessageBox::Critical);
  return false;
}

void TfrmPrintview::ToolButton1Click() {
  // The dialog's printer properties show the page the report is on; paper,
  // orientation and margins changed there act as a page setup does.
  m_printer->setPageLayout(m_pageLayout);
  QPrintDialog dialog(m_printer.get(), this);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  // The range is limited to 1 through the page count, and to at least 1 when there are no pages.
  dialog.setMinMax(1, std::max<int>(1, m_doc.pages.size()));
  if (dialog.exec() != QDialog::Accepted) return;
  // from and to stay 0 unless the user chose a page range.
  int from = 0, to = 0;
  if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
    from = dialog.fromPage();
    to = dialog.toPage();
  }
  // Paper, orientation or margins changed in the dialog are applied first; if they are refused,
  // nothing is printed.
  if (!applyPageLayout(m_printer->pageLayout())) return;
  // Only native output needs a real printer; output to a file passes this check.
  if (m_printer->outputFormat() == QPrinter::NativeFormat && !m_printer->isValid()) {
    ShowHint(QStringLiteral("打印失败：没有可用的打印机。"), QMessageBox::Critical);
    return;
  }
  printOn(*m_printer, from, to);
}

// Opens in the program's "导出文件" folder when it exists, otherwise in the program folder. The
// proposed name is m_fileName plus the suffix, for example "询问笔录.pdf". It asks nothing before
// overwriting, and returns an empty string on cancel.
QString TfrmPrintview::askSaveFile(const QString &filter, const QString &suffix) {
  const QString folder = FolderExists(ProgramPath(QStringLiteral("导出文件")))
                             ? ProgramPath(QStringLiteral("导出文件"))
                             : ProgramFolder();
  QFileDialog dialog(this, QStringLiteral("保存"), folder, filter);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(m_fileName + QLatin1Char('.') + suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void TfrmPrintview::reportExport(bool ok, const QString &error, const QString &done) {
  if (ok)
    ShowHint(done, QMessageBox::Information);
  else
    ShowHint(error, QMessageBox::Critical);
}

bool TfrmPrintview::exportPdf(const QString &path) {
  QString error;
  const bool ok = report::ExportPdf(m_doc, path, &error);
  reportExport(ok, error, QStringLiteral("已导出PDF文件：%1").arg(QDir::toNativeSeparators(path)));
  return ok;
}

bool TfrmPrintview::exportJpeg(const QString &path) {
  QString error;
  QStringList written;
  const bool ok = report::ExportJpeg(m_doc, path, &error, &written);
  const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  // When more than one file was written, the message names the count and the folder; otherwise it
  // names the single file.
  reportExport(ok, error,
               written.size() > 1 ? QStringLiteral("已导出%1个JPG图片到：%2").arg(written.size()).arg(folder)
                                  : QStringLiteral("已导出JPG图片：%1").arg(QDir::toNativeSeparators(path)));
  return ok;
}

bool TfrmPrintview::exportRtf(const QString &path) {
  QString error;
  const bool ok = report::ExportRtf(m_doc, path, &error);
  reportExport(ok, error, QStringLiteral("已导出WORD文件：%1").arg(QDir::toNativeSeparators(path)));
  return ok;
}

void TfrmPrintview::ToolButton11Click() {
  const QString path = askSaveFile(QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"));
  if (!path.isEmpty()) exportPdf(path);
}

void TfrmPrintview::ToolButton4Click() {
  const QString path = askSaveFile(QStringLiteral("JPG图片 (*.jpg)"), QStringLiteral("jpg"));
  if (!path.isEmpty()) exportJpeg(path);
}

void TfrmPrintview::ToolButton12Click() {
  const QString path = askSaveFile(QStringLiteral("RTF文件 (*.rtf)"), QStringLiteral("rtf"));
  if (!path.isEmpty()) exportRtf(path);
}

// ---- find ---------------------------------------------------------------------------------

void TfrmPrintview::ToolButton3Click() {
  // The dialog opens with the last text searched.
  TfrmPreviewFind dialog(this);
  dialog.setFindText(m_findText);
  if (dialog.exec() != QDialog::Accepted) return;
  findText(dialog.findText(), dialog.caseSensitivity());
}

bool TfrmPrintview::findText(const QString &text, Qt::CaseSensitivity cs) {
  m_findText = text;
  m_findCase = cs;
  m_hits = report::FindText(m_doc, text, cs);
  if (m_hits.isEmpty()) {
    m_hitIndex = -1;
    ui->frxPreview1->setHits({}, -1);
    ShowHint(QStringLiteral("未找到“%1”。").arg(text), QMessageBox::Information);
    return false;
  }
  // The first hit on or after the page shown, else the first of all.
  const int page = ui->frxPreview1->currentPage() - 1;
  m_hitIndex = 0;
  for (int i = 0; i < m_hits.size(); ++i) {
    if (m_hits.at(i).page >= page) {
      m_hitIndex = i;
      break;
    }
  }
  ui->frxPreview1->setHits(m_hits, m_hitIndex);
  RefreshPageDisplay();
  return true;
}

void TfrmPrintview::findNext() {
  if (m_hits.isEmpty()) {
    ToolButton3Click();
    return;
  }
  // Wraps around: with three hits, index 2 goes back to 0.
  m_hitIndex = (m_hitIndex + 1) % m_hits.size();
  ui->frxPreview1->setHits(m_hits, m_hitIndex);
  RefreshPageDisplay();
}

// Modal: the dialog is deleted once exec returns, and its destructor clears frmPrintview.
void ShowTranscriptPreview(QWidget *editor, TfrmPrintview::RecordSource record) {
  auto *preview = new TfrmPrintview(editor, std::move(record));
  preview->exec();
  delete preview;
}
