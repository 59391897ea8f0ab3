/*
 * Asks for a number of blank transcript pages and a type, checks the count, and opens the print
 * preview on a report that builds the blank forms on whatever page layout the preview asks for.
 * The global frmKBBL points at the open window while it lives.
 */
#include "transcript/preview/KBBL.h"
#include "ui_KBBL.h"

#include "app/ChildPlacement.h"
#include "app/PubTool.h"
#include "app/core/SysShare.h"
#include "transcript/preview/Export.h"
#include "transcript/report/TranscriptReport.h"

#include <QEvent>

// Set in the constructor and cleared by the destructor only while it still points at that window,
// so an older window going away never clears a newer one.
TfrmKBBL *frmKBBL = nullptr;

TfrmKBBL::TfrmKBBL(QWidget *parent) : QWidget(parent), ui(new Ui::TfrmKBBL) {
  ui->setupUi(this);
  setFixedSize(513, 148);
  setAttribute(Qt::WA_DeleteOnClose);
  connect(ui->btnPrint, &QPushButton::clicked, this, &TfrmKBBL::btnPrintClick);
  connect(ui->btnExit, &QPushButton::clicked, this, &TfrmKBBL::btnExitClick);
  frmKBBL = this;
  FormCreate();
}

TfrmKBBL::~TfrmKBBL() {
  if (frmKBBL == this) frmKBBL = nullptr;
}

bool TfrmKBBL::event(QEvent *e) {
  if (e->type() == QEvent::ParentChange)
    SetUpSubWindow(SubWindowOf(this), Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Centred on the first show only; later shows keep the place the user moved it to.
  if (e->type() == QEvent::Show && !m_placed) {
    m_placed = true;
    CentreInMainArea(this);
  }
  return QWidget::event(e);
}

void TfrmKBBL::FormCreate() {
  ui->edttk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui->cmbTHLX->clear();
  // The empty first item lets no type be chosen.
  ui->cmbTHLX->addItem(QString());
  ui->cmbTHLX->addItems(ReadDictList(ProgramPath(QStringLiteral("sys/zdxx.ini")), QStringLiteral("询问类型")));
}

void TfrmKBBL::btnPrintClick() {
  int pages = 0;
  QString message;
  if (!ParseBlankPageCount(ui->edttk->text(), &pages, &message)) {
    ShowHint(message, QMessageBox::Critical);
    ui->edttk->setFocus();
    ui->edttk->selectAll();
    return;
  }
  TfrmPrintview::PageReport report;
  // The lambda captures these copies and the page count by value, so every later build, such as
  // after a page setup, uses the values as they were at this click.
  const QString unitName = UnitName, printLine = PrintLine;
  report.build = [=](const QPageLayout &layout) {
    return BuildBlankTranscript(unitName, printLine, pages, layout);
  };
  report.fits = BlankFitsPage;
  report.formLayout = BlankPageLayout();
  // The preview lives on the stack and runs modally; it is gone when exec returns.
  TfrmPrintview preview(this, report, QStringLiteral("空白笔录"));
  preview.exec();
}

void TfrmKBBL::btnExitClick() { close(); }
