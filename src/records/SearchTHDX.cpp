#include "records/SearchTHDX.h"
#include "ui_SearchTHDX.h"

#include "app/kit/ExportGrid.h"
#include "app/kit/PubTool.h"
#include "platform/core/RecordSetModel.h"
#include "records/DocumentOutput.h"
#include "records/FilterKeys.h"
#include "records/NRCK.h"
#include "records/SearchPanel.h"
#include "records/docplan/ExportPlan.h"
#include "records/core/TranscriptSearch.h"
#include "app/kit/AppLife.h"
#include "app/core/SysShare.h"

#include <QFileDialog>

TfrmSearchTHDX *frmSearchTHDX = nullptr;

namespace {

const QString kCloseEditorFirst = QStringLiteral("请先关闭询问笔录窗口！");

// Relative widths: the columns fill the grid. The time column is wide
// enough for a date with its clock time ("2026-12-12 14:30") in the list's
// fixed width; the case name gives up that room.
const QVector<records::GridColumn> kColumns = {
    {"AJMC", "案件名称", 200, Qt::AlignLeft | Qt::AlignVCenter},
    {"THKSSJ", "询问时间", 100, Qt::AlignCenter},
    {"THCS", "第几次询问", 60, Qt::AlignCenter},
    {"THLx", "类别", 80, Qt::AlignCenter},
    {"THDX_XM", "询问对象(被询问人)|姓名", 60, Qt::AlignCenter},
    {"THDX_XB", "询问对象(被询问人)|性别", 40, Qt::AlignCenter},
    {"THDX_CSRQ", "询问对象(被询问人)|出生日期", 80, Qt::AlignCenter},
    {"THDX_LXFS", "询问对象(被询问人)|联系方式", 80, Qt::AlignLeft | Qt::AlignVCenter},
    {"id", "", 0, Qt::AlignLeft | Qt::AlignVCenter},
};

} // namespace

TfrmSearchTHDX::TfrmSearchTHDX(QWidget *parent)
    : TfrmTemplate(parent), ui(new Ui::TfrmSearchTHDX) {
  ui->setupUi(this);
  setFixedSize(1252, 533);
  frmSearchTHDX = this;

  m_ds = new db::RecordSetModel(this);

  // The hidden case number has the name's key rules.
  SetGbkMaxLength(ui->edtAJBH, 8);
  records::TypeCapitals(ui->edtAJBH);

  connect(ui->btnSearch, &QPushButton::clicked, this, &TfrmSearchTHDX::btnSearchClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSearchTHDX::btnCancelClick);
  connect(ui->btnExport, &QPushButton::clicked, this, &TfrmSearchTHDX::btnExportClick);
  connect(ui->Button3, &QPushButton::clicked, this, &TfrmSearchTHDX::Button3Click);
  connect(ui->btnNew, &QPushButton::clicked, this, &TfrmSearchTHDX::btnNewClick);
  connect(ui->btnViewVeh, &QPushButton::clicked, this, &TfrmSearchTHDX::btnViewVehClick);
  connect(ui->Button2, &QPushButton::clicked, this, &TfrmSearchTHDX::Button2Click);
  connect(ui->btnDelete, &QPushButton::clicked, this, &TfrmSearchTHDX::btnDeleteClick);
  connect(ui->DBGrid, &records::ListGrid::gridDoubleClicked, this, &TfrmSearchTHDX::DBGridDblClick);
  connect(ui->btnWORD, &QPushButton::clicked, this, &TfrmSearchTHDX::btnWORDClick);

  // The rest of the creation; the base part (centring) runs when the window
  // is first shown in the frame.
  records::PrepareFilters(filterBoxes(), QStringLiteral("询问类型"));
  m_result = std::make_unique<records::SearchResult>(ui->DBGrid, m_ds, kColumns);
}

TfrmSearchTHDX::~TfrmSearchTHDX() {
  if (frmSearchTHDX == this) frmSearchTHDX = nullptr;
  delete ui;
}

// ---- search --------------------------------------------------------------------

records::FilterBoxes TfrmSearchTHDX::filterBoxes() const {
  return {ui->edtAJMC, ui->cmbTHLX, ui->edtTHDXXM, ui->cmbXB, ui->dtPk_B, ui->dtPk_E, ui->edttk};
}

const db::RecordSet &TfrmSearchTHDX::result() const { return m_result->rows(); }

bool TfrmSearchTHDX::gridBound() const { return m_result->bound(); }

void TfrmSearchTHDX::ShowResults() { m_result->show(); }

void TfrmSearchTHDX::btnSearchClick() {
  records::TranscriptFilters f = records::ReadFilters(filterBoxes());
  f.caseNumber = ui->edtAJBH->text();

  const records::SearchStatement st = records::buildSearch(f);
  if (!st.valid) {
    ShowHint(QStringLiteral("询问日期（止）不能早于询问日期（起），请重新输入!"),
             QMessageBox::Critical);
    ui->dtPk_E->setFocus();
    return;
  }
  // A search that fails says why and leaves the list as it was, open, with
  // its filters, for the user to change them or try again.
  try {
    m_result->take(records::runSearch(SharedConnection(), st), ui->lblResult);
  } catch (const std::exception &e) {
    ShowMsg(26, QString::fromUtf8(e.what()));
  }
}

void TfrmSearchTHDX::btnCancelClick() { ShowResults(); }

QFileDialog *TfrmSearchTHDX::saveDialog() {
  // The window's one save dialog, made at first use and kept for the next.
  if (!SaveDialog1) {
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  }
  return SaveDialog1;
}

void TfrmSearchTHDX::btnExportClick() { ExportGridToXls(ui->DBGrid, saveDialog()); }

// ---- closing -------------------------------------------------------------------

bool TfrmSearchTHDX::FormCloseQuery() {
  if (applife::editorShowing()) {
    ShowHint(kCloseEditorFirst, QMessageBox::Critical);
    return false;
  }
  return true;
}

// The close rule (FormCloseQuery) refuses while the editor is showing.
void TfrmSearchTHDX::Button3Click() { closeWindow(); }

// ---- record actions ------------------------------------------------------------

int TfrmSearchTHDX::chosenRow() const { return m_result->chosenRow(); }

void TfrmSearchTHDX::btnNewClick() {
  applife::showEditor(this, EditorRequest{});
}

void TfrmSearchTHDX::openInEditor(OpenMode mode) {
  const int row = chosenRow();
  if (row < 0) {
    ShowHint(QStringLiteral("请选择询问记录！"), QMessageBox::Critical);
    return;
  }
  applife::showEditor(this, EditorRequest{m_result->idOf(row), mode});
}

void TfrmSearchTHDX::btnViewVehClick() { openInEditor(OpenMode::FurtherInterview); }

void TfrmSearchTHDX::Button2Click() { openInEditor(OpenMode::Modify); }

void TfrmSearchTHDX::btnDeleteClick() {
  if (applife::editorShowing()) {
    ShowHint(kCloseEditorFirst, QMessageBox::Critical);
    return;
  }
  const int row = chosenRow();
  if (row < 0) return;
  if (ShowHint(QStringLiteral("真的要删除吗？"), QMessageBox::Information,
               QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  try {
    deleteTranscript(SharedConnection(), m_result->rows().value(row, QStringLiteral("id")).toLongLong());
  } catch (const std::exception &e) {
    failAndClose(QString::fromUtf8(e.what()));
    return;
  }
  btnSearchClick();
}

void TfrmSearchTHDX::DBGridDblClick() {
  const int row = chosenRow();
  if (row < 0) return;
  ShowContentView(this, m_result->idOf(row));
}

// ---- export to a word-processor document ----------------------------------------

void TfrmSearchTHDX::btnWORDClick() {
  if (applife::editorShowing()) {
    ShowHint(kCloseEditorFirst, QMessageBox::Critical);
    return;
  }
  const int row = chosenRow();
  if (row < 0) {
    ShowHint(QStringLiteral("请选择询问记录！"), QMessageBox::Critical);
    return;
  }
  TranscriptRecord transcript;
  try {
    if (!loadTranscript(SharedConnection(), m_result->idOf(row), transcript)) {
      ui->lblResult->setText(records::NoMatchText());
      return;
    }
  } catch (const std::exception &e) {
    failAndClose(QString::fromUtf8(e.what()));
    return;
  }

  // A missing template stops here, before the user picks a file name.
  const QString templatePath = ProgramPath(docplan::exportTemplateFile());
  if (!records::TemplatePresent(templatePath)) return;
  const QString folder = ProgramPath(docplan::exportFolder());
  if (!records::FolderReady(folder)) return;

  QFileDialog *dialog = saveDialog();
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // A document of that name may still be open in the word processor: ask.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog->setNameFilter(QStringLiteral("文件(*.doc *.docx *.wps)"));
  dialog->setDefaultSuffix(QStringLiteral("doc"));
  dialog->setDirectory(folder);
  dialog->selectFile(docplan::exportFileName(transcript));
  const QString target = AskSaveFileName(dialog);
  if (target.isEmpty()) return;

  wordproc::DocumentJob job;
  job.templatePath = templatePath;
  job.targetPath = target;
  job.caption = QStringLiteral("询问笔录");
  job.content = docplan::exportContent(transcript, docplan::currentPlanSettings());
  const QString failure = records::ProduceDocument(job, ui->lblts);
  if (!failure.isEmpty()) failAndClose(failure);
}
