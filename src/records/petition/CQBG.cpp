#include "records/petition/CQBG.h"
#include "ui_CQBG.h"

#include "app/PubTool.h"
#include "app/core/Handover.h"
#include "app/core/SysShare.h"
#include "platform/core/RecordSetModel.h"
#include "platform/gui/GridLook.h"
#include "records/DocumentOutput.h"
#include "records/FilterKeys.h"
#include "records/NRCK.h"
#include "records/core/TranscriptSearch.h"
#include "records/docplan/PetitionPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>

TfrmCQBG *frmCQBG = nullptr;

namespace {

struct GridColumn {
  const char *field;
  const char *title;
  int weight;
  Qt::Alignment align;
};
const GridColumn kColumns[] = {
    {"AJMC", "案件名称", 120, Qt::AlignLeft | Qt::AlignVCenter},
    {"THKSSJ", "谈话开始时间", 100, Qt::AlignLeft | Qt::AlignVCenter},
    {"THJSSJ", "谈话结束时间", 100, Qt::AlignLeft | Qt::AlignVCenter},
    {"THLX", "类别", 60, Qt::AlignLeft | Qt::AlignVCenter},
    {"THDX_XM", "姓名", 60, Qt::AlignLeft | Qt::AlignVCenter},
    {"THDX_XB", "性别", 40, Qt::AlignCenter},
    {"id", "", 0, Qt::AlignLeft | Qt::AlignVCenter},
};

QString idOfRow(const db::RecordSet &rs, int row) {
  return QString::number(rs.value(row, QStringLiteral("id")).toLongLong());
}

} // namespace

TfrmCQBG::TfrmCQBG(QWidget *parent) : TfrmTemplate(parent), ui(new Ui::TfrmCQBG) {
  ui->setupUi(this);
  setFixedSize(1108, 576);
  frmCQBG = this;
  m_ds = new db::RecordSetModel(this);

  // Reached by its access key only: the radio group lies over it.
  Button3 = new QPushButton(QStringLiteral("退出(&Q)"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->lower();

  SetGbkMaxLength(ui->edtTHDXXM, 8);
  records::TypeCapitals(ui->edtTHDXXM);
  records::AcceptDigitsOnly(ui->edttk);

  connect(ui->btnSearch, &QPushButton::clicked, this, &TfrmCQBG::btnSearchClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmCQBG::btnCancelClick);
  connect(ui->DBGrid, &records::ListGrid::gridDoubleClicked, this, &TfrmCQBG::DBGridDblClick);
  connect(ui->btnok, &QPushButton::clicked, this, &TfrmCQBG::btnokClick);
  connect(ui->btnexit, &QPushButton::clicked, this, &TfrmCQBG::btnexitClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmCQBG::Button3Click);

  ui->edttk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const QDate today = QDate::currentDate();
  ui->dtPk_B->setDate(today);
  ui->dtPk_E->setDate(today.addDays(6));
  ui->dtPk_B->setChecked(false);
  ui->dtPk_E->setChecked(false);

  ui->cmbTHLX->clear();
  ui->cmbTHLX->addItem(records::allEntriesText());
  ui->cmbTHLX->addItems(ReadDictList(ProgramPath(QStringLiteral("sys/zdxx.ini")), QStringLiteral("谈话类型")));
  ui->cmbXB->clear();
  ui->cmbXB->addItems({records::allEntriesText(), QStringLiteral("男"), QStringLiteral("女"),
                       QStringLiteral("其他")});
  SelectComboItem(ui->cmbTHLX, records::allEntriesText());
  SelectComboItem(ui->cmbXB, records::allEntriesText());

  ui->RadioGroup1->setColumns(3);
  ui->RadioGroup1->setItems(
      ReadDictList(ProgramPath(docplan::petitionKindsFile()), docplan::petitionKindsSection()));

  QVector<db::RecordSetModel::Column> columns;
  QVector<int> weights;
  for (const GridColumn &c : kColumns) {
    columns.append({QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.align});
    weights << c.weight;
  }
  m_ds->setColumns(columns);
  ui->DBGrid->setModel(m_ds);
  ui->DBGrid->setCountShown(false);
  ui->DBGrid->setColumnHidden(int(std::size(kColumns)) - 1, true);
  grid::setColumnWeights(ui->DBGrid, weights);
}

TfrmCQBG::~TfrmCQBG() {
  if (frmCQBG == this) frmCQBG = nullptr;
  delete ui;
}

void TfrmCQBG::resizeEvent(QResizeEvent *event) {
  TfrmTemplate::resizeEvent(event);
  Button3->setGeometry(QRect(ui->RadioGroup1->geometry().center() - QPoint(40, 12), QSize(80, 25)));
  Button3->lower();
}

// ---- search --------------------------------------------------------------------

void TfrmCQBG::ShowResults() {
  m_bound = true;
  m_ds->setRecordSet(m_adoRs);
  ui->DBGrid->setCountShown(true);
  if (m_ds->rowCount() > 0 && !ui->DBGrid->currentIndex().isValid())
    ui->DBGrid->setCurrentIndex(m_ds->index(0, 0));
}

void TfrmCQBG::btnSearchClick() {
  const QString limit = records::normalizedRowLimit(ui->edttk->text());
  if (limit != ui->edttk->text().trimmed()) ui->edttk->setText(limit);

  records::TranscriptFilters f;
  f.caseName = ui->edtAJMC->text();
  f.interviewType = ui->cmbTHLX->currentText();
  f.name = ui->edtTHDXXM->text();
  f.sex = ui->cmbXB->currentText();
  f.startChecked = ui->dtPk_B->isChecked();
  f.start = ui->dtPk_B->date();
  f.endChecked = ui->dtPk_E->isChecked();
  f.end = ui->dtPk_E->date();
  f.rowLimit = ui->edttk->text();
  try {
    m_adoRs = records::runSearch(records::buildPetitionSearch(f));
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

void TfrmCQBG::btnCancelClick() { ShowResults(); }

int TfrmCQBG::chosenRow() const {
  if (m_adoRs.isEmpty()) return -1;
  const QModelIndex current = ui->DBGrid->currentIndex();
  const int row = m_bound && current.isValid() ? current.row() : 0;
  return row < m_adoRs.count() ? row : -1;
}

void TfrmCQBG::DBGridDblClick() {
  const int row = chosenRow();
  if (row < 0) return;
  SelectedRecordId = idOfRow(m_adoRs, row);
  ShowContentView(this);
}

// ---- petition ------------------------------------------------------------------

void TfrmCQBG::btnokClick() {
  if (ui->RadioGroup1->itemIndex() < 0) {
    ShowHint(QStringLiteral("请选择呈报文书！"), QMessageBox::Critical);
    return;
  }
  // A petition without its interviewee would keep every tag: refused.
  if (chosenRow() < 0) {
    ShowHint(QStringLiteral("请选择询问记录！"), QMessageBox::Critical);
    return;
  }
  GeneratePetition();
}

void TfrmCQBG::GeneratePetition() {
  const QString kind = ui->RadioGroup1->chosenText();
  const QString templatePath = ProgramPath(docplan::petitionTemplateFile(kind));
  if (!records::TemplatePresent(templatePath)) return;

  TranscriptRecord row;
  try {
    if (!loadTranscript(SharedConnection(), idOfRow(m_adoRs, chosenRow()), row)) {
      ui->lblResult->setText(QStringLiteral(" 0 条匹配记录"));
      return;
    }
  } catch (const std::exception &e) {
    failAndClose(QString::fromUtf8(e.what()));
    return;
  }

  const QString folder = ProgramPath(docplan::petitionFolder());
  if (!records::FolderReady(folder)) return;
  const QDir dir(folder);
  const QString name = docplan::petitionFileName(
      QDateTime::currentDateTime(), [&dir](const QString &n) { return dir.exists(n); });

  wordproc::DocumentJob job;
  job.templatePath = templatePath;
  job.targetPath = dir.filePath(name);
  job.caption = QStringLiteral("呈请报告");
  job.content.replacements = docplan::petitionReplacements(&row, docplan::currentPlanSettings());
  const QString failure = records::ProduceDocument(job, ui->lblts);
  if (!failure.isEmpty()) {
    failAndClose(failure);
    return;
  }
  m_lastPetition = job.targetPath;
}

// ---- closing -------------------------------------------------------------------

void TfrmCQBG::failAndClose(const QString &message) {
  ShowMsg(26, message);
  closeWindow();
}

void TfrmCQBG::closeWindow() {
  if (QMdiSubWindow *sub = subWindow())
    sub->close();
  else
    close();
}

// The word processor keeps running with the documents it shows.
void TfrmCQBG::btnexitClick() { closeWindow(); }

void TfrmCQBG::Button3Click() { closeWindow(); }
