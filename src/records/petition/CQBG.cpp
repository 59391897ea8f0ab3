/*
 * The petition window. A filter form runs a petition search whose rows SearchResult shows in the
 * grid. A radio group lists the petition kinds read from the kinds file. "确定" needs both a kind
 * and a row. It then reloads the chosen record by id and writes the kind's template into the temp
 * folder under a fresh name through a DocumentJob. The global frmCQBG points at the open window.
 * Database and document failures end in failAndClose.
 */
#include "records/petition/CQBG.h"
#include "ui_CQBG.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/core/RecordSetModel.h"
#include "records/DocumentOutput.h"
#include "records/NRCK.h"
#include "records/SearchPanel.h"
#include "records/core/TranscriptSearch.h"
#include "records/docplan/PetitionPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

TfrmCQBG *frmCQBG = nullptr;

namespace {

// The "id" column has no caption and zero width, so it is carried in the grid without being seen.
const QVector<records::GridColumn> kColumns = {
    {"AJMC", "案件名称", 120, Qt::AlignLeft | Qt::AlignVCenter},
    {"THKSSJ", "谈话开始时间", 100, Qt::AlignLeft | Qt::AlignVCenter},
    {"THJSSJ", "谈话结束时间", 100, Qt::AlignLeft | Qt::AlignVCenter},
    {"THLX", "类别", 60, Qt::AlignLeft | Qt::AlignVCenter},
    {"THDX_XM", "姓名", 60, Qt::AlignLeft | Qt::AlignVCenter},
    {"THDX_XB", "性别", 40, Qt::AlignCenter},
    {"id", "", 0, Qt::AlignLeft | Qt::AlignVCenter},
};

} // namespace

TfrmCQBG::TfrmCQBG(QWidget *parent) : TfrmTemplate(parent), ui(new Ui::TfrmCQBG) {
  ui->setupUi(this);
  setFixedSize(1108, 576);
  // Set before anything else can fail, and cleared by the destructor.
  frmCQBG = this;
  m_ds = new db::RecordSetModel(this);

  // Reached by its access key only: the radio group lies over it.
  Button3 = new QPushButton(QStringLiteral("退出(&Q)"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  // The radio group fills its background, so a button stacked below it is covered. lower() keeps
  // Button3 under it, leaving only its "&Q" access key working.
  Button3->lower();

  connect(ui->btnSearch, &QPushButton::clicked, this, &TfrmCQBG::btnSearchClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmCQBG::btnCancelClick);
  connect(ui->DBGrid, &records::ListGrid::gridDoubleClicked, this, &TfrmCQBG::DBGridDblClick);
  connect(ui->btnok, &QPushButton::clicked, this, &TfrmCQBG::btnokClick);
  connect(ui->btnexit, &QPushButton::clicked, this, &TfrmCQBG::btnexitClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmCQBG::Button3Click);

  // Its own type list: the kinds of talk.
  records::PrepareFilters(filterBoxes(), QStringLiteral("谈话类型"));

  ui->RadioGroup1->setColumns(3);
  // The item order is the order of the kinds file's section, and chosenText maps the checked index
  // back to that list.
  ui->RadioGroup1->setItems(
      ReadDictList(ProgramPath(docplan::petitionKindsFile()), docplan::petitionKindsSection()));

  // Created last, once the grid and the model exist, because every search, selection and id lookup
  // goes through it.
  m_result = std::make_unique<records::SearchResult>(ui->DBGrid, m_ds, kColumns);
}

TfrmCQBG::~TfrmCQBG() {
  // Cleared only when it still points at this window, so a newer window's entry is left alone.
  if (frmCQBG == this) frmCQBG = nullptr;
  delete ui;
}

void TfrmCQBG::resizeEvent(QResizeEvent *event) {
  TfrmTemplate::resizeEvent(event);
  // Centres an 80×25 rectangle on the radio group: the offset (40, 12) is half its size. lower()
  // runs again after the move so the group stays on top.
  Button3->setGeometry(QRect(ui->RadioGroup1->geometry().center() - QPoint(40, 12), QSize(80, 25)));
  Button3->lower();
}

// ---- search --------------------------------------------------------------------

records::FilterBoxes TfrmCQBG::filterBoxes() const {
  return {ui->edtAJMC, ui->cmbTHLX, ui->edtTHDXXM, ui->cmbXB, ui->dtPk_B, ui->dtPk_E, ui->edttk};
}

const db::RecordSet &TfrmCQBG::result() const { return m_result->rows(); }

void TfrmCQBG::ShowResults() { m_result->show(); }

// No case number, and the petition's own date rules (no refusal of an end
// before the start).
void TfrmCQBG::btnSearchClick() {
  try {
    // The filters are read from the boxes and turned into the petition query. The query runs on
    // the shared connection, and the result replaces the grid's rows and updates lblResult.
    m_result->take(records::runSearch(SharedConnection(), records::buildPetitionSearch(records::ReadFilters(filterBoxes()))),
                   ui->lblResult);
  } catch (const std::exception &e) {
    // Any exception from building or running the search closes the window with its message.
    failAndClose(QString::fromUtf8(e.what()));
  }
}

// Shows the rows already held again; no search runs.
void TfrmCQBG::btnCancelClick() { ShowResults(); }

int TfrmCQBG::chosenRow() const { return m_result->chosenRow(); }

void TfrmCQBG::DBGridDblClick() {
  const int row = chosenRow();
  // -1 means no row is chosen, so the double click does nothing.
  if (row < 0) return;
  ShowContentView(this, m_result->idOf(row));
}

// ---- petition ------------------------------------------------------------------

void TfrmCQBG::btnokClick() {
  // The kind is checked first, so with neither chosen only the kind hint appears.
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
  // Stops when TemplatePresent reports the kind's template absent; nothing is loaded or written.
  if (!records::TemplatePresent(templatePath)) return;

  TranscriptRecord row;
  try {
    // The grid holds only its listed columns, while the replacements read many more fields, so the
    // whole record is loaded by the row's id.
    if (!loadTranscript(SharedConnection(), m_result->idOf(chosenRow()), row)) {
      // No record for that id: the window stays open and shows the no-match text.
      ui->lblResult->setText(records::NoMatchText());
      return;
    }
  } catch (const std::exception &e) {
    failAndClose(QString::fromUtf8(e.what()));
    return;
  }

  const QString folder = ProgramPath(docplan::petitionFolder());
  if (!records::FolderReady(folder)) return;
  const QDir dir(folder);
  // A second petition within the same second gets a "_2"-style suffix instead of overwriting the
  // first.
  const QString name = docplan::petitionFileName(
      QDateTime::currentDateTime(), [&dir](const QString &n) { return dir.exists(n); });

  wordproc::DocumentJob job;
  job.templatePath = templatePath;
  job.targetPath = dir.filePath(name);
  job.caption = QStringLiteral("呈请报告");
  // The settings are read now, so the unit names, the time setting and today's date are current at
  // generation time.
  job.content.replacements = docplan::petitionReplacements(&row, docplan::currentPlanSettings());
  // An empty return means success; any other text is the failure message. lblts is passed for
  // progress text.
  const QString failure = records::ProduceDocument(job, ui->lblts);
  if (!failure.isEmpty()) {
    failAndClose(failure);
    return;
  }
  // Set only after a successful write, so lastPetition keeps the previous file after a failure.
  m_lastPetition = job.targetPath;
}

// ---- closing -------------------------------------------------------------------

// The word processor keeps running with the documents it shows.
void TfrmCQBG::btnexitClick() { closeWindow(); }

// Same effect as btnexit; it exists so the "&Q" access key closes the window.
void TfrmCQBG::Button3Click() { closeWindow(); }
