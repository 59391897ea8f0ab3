#include "records/SearchTHDX.h"
#include "ui_SearchTHDX.h"

#include "app/ExportGrid.h"
#include "app/PubTool.h"
#include "platform/core/RecordSetModel.h"
#include "platform/gui/GridLook.h"
#include "records/DocumentOutput.h"
#include "records/FilterKeys.h"
#include "records/NRCK.h"
#include "records/docplan/ExportPlan.h"
#include "records/core/TranscriptSearch.h"
#include "app/AppLife.h"
#include "app/core/Handover.h"
#include "app/core/SysShare.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiSubWindow>

TfrmSearchTHDX *frmSearchTHDX = nullptr;

namespace {

const QString kCloseEditorFirst = QStringLiteral("请先关闭询问笔录窗口！");

// The grid's columns: field, title (a bar puts the title under a group
// heading), relative width and alignment of the cells.
struct ListColumn {
  const char *field;
  const char *title;
  int weight;
  Qt::Alignment align;
};
const ListColumn kColumns[] = {
    {"AJMC", "案件名称", 260, Qt::AlignLeft | Qt::AlignVCenter},
    {"THKSSJ", "询问时间", 60, Qt::AlignCenter},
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

  SetGbkMaxLength(ui->edtTHDXXM, 8);
  SetGbkMaxLength(ui->edtAJBH, 8);
  records::TypeCapitals(ui->edtTHDXXM);
  records::TypeCapitals(ui->edtAJBH);
  records::AcceptDigitsOnly(ui->edttk);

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
  ui->edttk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const QDate today = QDate::currentDate();
  ui->dtPk_B->setDate(today);
  ui->dtPk_E->setDate(today.addDays(6));
  ui->dtPk_B->setChecked(false);
  ui->dtPk_E->setChecked(false);

  ui->cmbTHLX->clear();
  ui->cmbTHLX->addItem(records::allEntriesText());
  ui->cmbTHLX->addItems(ReadDictList(ProgramPath(QStringLiteral("sys/zdxx.ini")),
                                     QStringLiteral("询问类型")));
  ui->cmbXB->clear();
  ui->cmbXB->addItems({records::allEntriesText(), QStringLiteral("男"), QStringLiteral("女"),
                       QStringLiteral("其他")});
  SelectComboItem(ui->cmbTHLX, records::allEntriesText());
  SelectComboItem(ui->cmbXB, records::allEntriesText());

  QVector<db::RecordSetModel::Column> columns;
  QVector<int> weights;
  for (const ListColumn &c : kColumns) {
    columns.append({QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.align});
    weights << c.weight;
  }
  m_ds->setColumns(columns);
  // Until the first search with rows the grid shows its titles and no rows.
  ui->DBGrid->setModel(m_ds);
  ui->DBGrid->setCountShown(false);
  ui->DBGrid->setColumnHidden(int(std::size(kColumns)) - 1, true);
  grid::setColumnWeights(ui->DBGrid, weights);
}

TfrmSearchTHDX::~TfrmSearchTHDX() {
  if (frmSearchTHDX == this) frmSearchTHDX = nullptr;
  delete ui;
}

// ---- search --------------------------------------------------------------------

void TfrmSearchTHDX::ShowResults() {
  m_bound = true;
  m_ds->setRecordSet(m_adoRs);
  ui->DBGrid->setCountShown(true);
  if (m_ds->rowCount() > 0 && !ui->DBGrid->currentIndex().isValid())
    ui->DBGrid->setCurrentIndex(m_ds->index(0, 0));
}

void TfrmSearchTHDX::btnSearchClick() {
  // A blank limit, or one that holds anything but digits (pasted), becomes 20.
  const QString limit = records::normalizedRowLimit(ui->edttk->text());
  if (limit != TrimText(ui->edttk->text())) ui->edttk->setText(limit);

  records::TranscriptFilters f;
  f.caseNumber = ui->edtAJBH->text();
  f.caseName = ui->edtAJMC->text();
  f.interviewType = ui->cmbTHLX->currentText();
  f.name = ui->edtTHDXXM->text();
  f.sex = ui->cmbXB->currentText();
  f.startChecked = ui->dtPk_B->isChecked();
  f.start = ui->dtPk_B->date();
  f.endChecked = ui->dtPk_E->isChecked();
  f.end = ui->dtPk_E->date();
  f.rowLimit = ui->edttk->text();

  const records::SearchStatement st = records::buildSearch(f);
  if (!st.valid) {
    ShowHint(QStringLiteral("询问日期（止）不能早于询问日期（起），请重新输入!"),
             QMessageBox::Critical);
    ui->dtPk_E->setFocus();
    return;
  }
  try {
    m_adoRs = records::runSearch(st);
    // A bound grid shows every new result, an empty one included.
    if (m_bound) m_ds->setRecordSet(m_adoRs);
    if (m_adoRs.isEmpty()) {
      ui->lblResult->setText(QStringLiteral(" 0 条匹配记录"));
    } else {
      ShowResults();
      ui->lblResult->clear();
    }
  } catch (const std::exception &e) {
    failAndClose(QString::fromUtf8(e.what()));
  }
}

void TfrmSearchTHDX::btnCancelClick() { ShowResults(); }

void TfrmSearchTHDX::failAndClose(const QString &message) {
  ShowMsg(26, message);
  closeWindow();  // refused, with its message, while the editor is showing
}

void TfrmSearchTHDX::closeWindow() {
  // Inside the frame the sub-window is closed: it asks this form first and
  // goes away with it, leaving no empty frame behind.
  if (QMdiSubWindow *sub = subWindow())
    sub->close();
  else
    close();
}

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

void TfrmSearchTHDX::Button3Click() {
  if (applife::editorShowing()) {
    ShowHint(kCloseEditorFirst, QMessageBox::Critical);
    return;
  }
  closeWindow();
}

void TfrmSearchTHDX::closeEvent(QCloseEvent *event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

// ---- record actions ------------------------------------------------------------

int TfrmSearchTHDX::chosenRow() const {
  if (m_adoRs.isEmpty()) return -1;
  const QModelIndex current = ui->DBGrid->currentIndex();
  const int row = m_bound && current.isValid() ? current.row() : 0;
  return row < m_adoRs.count() ? row : -1;
}

static QString idOfRow(const db::RecordSet &rs, int row) {
  return QString::number(rs.value(row, QStringLiteral("id")).toLongLong());
}

void TfrmSearchTHDX::btnNewClick() {
  SelectedRecordId.clear();
  EditorOpenMode = QStringLiteral("0");
  applife::showEditor(this);
}

void TfrmSearchTHDX::openInEditor(const QString &mode) {
  const int row = chosenRow();
  if (row < 0) {
    ShowHint(QStringLiteral("请选择询问记录！"), QMessageBox::Critical);
    return;
  }
  SelectedRecordId = idOfRow(m_adoRs, row);
  EditorOpenMode = mode;
  applife::showEditor(this);
}

void TfrmSearchTHDX::btnViewVehClick() { openInEditor(QStringLiteral("2")); }

void TfrmSearchTHDX::Button2Click() { openInEditor(QStringLiteral("1")); }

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
    records::deleteTranscriptRow(m_adoRs.value(row, QStringLiteral("id")).toLongLong());
  } catch (const std::exception &e) {
    failAndClose(QString::fromUtf8(e.what()));
    return;
  }
  btnSearchClick();
}

void TfrmSearchTHDX::DBGridDblClick() {
  const int row = chosenRow();
  if (row < 0) return;
  SelectedRecordId = idOfRow(m_adoRs, row);
  ShowContentView(this);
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
    if (!loadTranscript(SharedConnection(), idOfRow(m_adoRs, row), transcript)) {
      ui->lblResult->setText(QStringLiteral(" 0 条匹配记录"));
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
