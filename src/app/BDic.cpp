/*
 * The constructor copies the designer's widgets into public fields, gives the toolbar its images,
 * makes the save dialog and the row model, and then runs FormCreate, which connects to the
 * database and binds the model to the grid. Only Excel and Exit get handlers here. event() reacts
 * to parent changes by adopting the carrying sub-window, and centring follows each activation of
 * that sub-window, or of the form when it stands alone. The destructor clears frmBDic only when it
 * names this window.
 */
#include "app/BDic.h"

#include "app/kit/AppLife.h"
#include "app/kit/ChildPlacement.h"
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "app/ToolImages.h"
#include "platform/gui/GridLook.h"
#include "platform/gui/GridPrint.h"
#include "ui_BDic.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolButton>

TfrmBDic *frmBDic = nullptr;

TfrmBDic::TfrmBDic(QWidget *parent) : QWidget(parent), ui(new Ui::frmBDic) {
  ui->setupUi(this);
  // Descendants reach the widgets through these fields, so they never need the generated ui class.
  clbBase = ui->clbBase;
  tbBase = ui->tbBase;
  TbtnAdd = ui->TbtnAdd;
  TbtnEdit = ui->TbtnEdit;
  TbtnDelete = ui->TbtnDelete;
  TbtnCancel = ui->TbtnCancel;
  TbtnPrint = ui->TbtnPrint;
  TbtnExcel = ui->TbtnExcel;
  TbtnExit = ui->TbtnExit;
  Panel1 = ui->Panel1;
  Dbgrid = ui->Dbgrid;

  setFixedSize(703, 458);
  setAttribute(Qt::WA_DeleteOnClose);

  // The same numbers go into each button's "imageIndex" property, where UpdateButtons later swaps
  // the edit button's image.
  setButtonImage(TbtnAdd, 0);
  setButtonImage(TbtnEdit, 3);
  setButtonImage(TbtnDelete, 2);
  setButtonImage(TbtnCancel, 15);
  setButtonImage(TbtnPrint, 6);
  setButtonImage(TbtnExcel, 25);
  setButtonImage(TbtnExit, 23);
  // Toolbar buttons never take the focus: a press leaves it in the field
  // being edited.
  for (QToolButton *b : {TbtnAdd, TbtnEdit, TbtnDelete, TbtnCancel, TbtnPrint, TbtnExcel, TbtnExit}) {
    b->setIconSize(QSize(16, 16));
    b->setFocusPolicy(Qt::NoFocus);
  }

  // Made once and parented to the form, so it is freed with the form.
  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  adoDataset = new db::RecordSetModel(this);
  adoDataset->setObjectName(QStringLiteral("adoDataset"));
  grid::applyGridLook(Dbgrid);

  connect(TbtnExcel, &QToolButton::clicked, this, &TfrmBDic::TbtnExcelClick);
  connect(TbtnExit, &QToolButton::clicked, this, &TfrmBDic::TbtnExitClick);

  // FormCreate runs last because it needs adoDataset to exist before binding it to the grid.
  FormCreate();
}

TfrmBDic::~TfrmBDic() {
  if (frmBDic == this) frmBDic = nullptr;
}

void TfrmBDic::FormCreate() {
  try {
    // With an empty ConnStr this ends the application and returns without throwing, so the code
    // below still runs.
    EnsureConnected();
  } catch (const db::Error &e) {
    // Reported here, once; the window opens with an empty grid.
    m_createFailed = true;
    ShowMsg(26, e.message());
  }
  // The model is bound even after a failed connection, so the grid shows an empty model and not
  // nothing.
  Dbgrid->setModel(adoDataset);
  // DataState is still Inactive at this point, so every record button is disabled and only Excel
  // and Exit work.
  UpdateButtons();
}

void TfrmBDic::EnsureConnected() {
  if (ConnStr.isEmpty()) {
    // After a login the connection string is never empty; without one there
    // is no way to go on.
    applife::terminate();
    return;
  }
  SharedConnection();
}

void TfrmBDic::UpdateButtons() {
  // Other falls to the default branch, which leaves every button as it was.
  switch (DataState) {
  case DataState::Inactive:
    for (QToolButton *b : {TbtnAdd, TbtnEdit, TbtnDelete, TbtnCancel, TbtnPrint}) b->setEnabled(false);
    break;
  case DataState::Browse:
    TbtnAdd->setEnabled(true);
    TbtnEdit->setEnabled(true);
    TbtnDelete->setEnabled(true);
    TbtnCancel->setEnabled(false);
    TbtnPrint->setEnabled(true);
    break;
  case DataState::Edit:
  case DataState::Insert:
    TbtnAdd->setEnabled(false);
    // Edit stays enabled while editing or inserting because it then acts as the save button.
    TbtnEdit->setEnabled(true);
    TbtnDelete->setEnabled(false);
    TbtnCancel->setEnabled(true);
    TbtnPrint->setEnabled(false);
    break;
  default:
    break;
  }
  // This check runs apart from the switch, so Other and Browse both get the non-editing caption
  // and image 3.
  if (DataState == DataState::Edit || DataState == DataState::Insert) {
    TbtnEdit->setText(QStringLiteral("保存&S"));
    setButtonImage(TbtnEdit, 1);
  } else {
    TbtnEdit->setText(QStringLiteral("修改&E"));
    setButtonImage(TbtnEdit, 3);
  }
}

QIcon TfrmBDic::imageFor(int index) { return ToolImage(index); }

void TfrmBDic::setButtonImage(QToolButton *button, int index) {
  if (!button) return;
  button->setIcon(imageFor(index));
  button->setProperty("imageIndex", index);
}

QMdiSubWindow *TfrmBDic::subWindow() const { return SubWindowOf(this); }

QWidget *TfrmBDic::fieldArea() const { return ui->pnlFields; }

void TfrmBDic::PrintGrid() { PrintGridPreview(Dbgrid, this); }

void TfrmBDic::TbtnExcelClick() { ExportGridToXls(Dbgrid, SaveDialog1); }

void TfrmBDic::TbtnExitClick() { CloseChildForm(this); }

void TfrmBDic::FormActivate() { CentreInMainArea(this); }

Qt::WindowFlags TfrmBDic::borderIcons() const { return Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint; }

void TfrmBDic::adoptSubWindow() {
  QMdiSubWindow *sub = subWindow();
  // Repeated parent changes into the same sub-window do nothing, so the sub-window is never set up
  // twice.
  if (sub == m_sub) return;
  // Dropping the old frame's connections stops a former sub-window from re-centring this form.
  if (m_sub) disconnect(m_sub, nullptr, this, nullptr);
  m_sub = sub;
  if (!sub) return;
  SetUpSubWindow(sub, borderIcons());
  connect(sub, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Only a change from inactive to active centres the form; a change that keeps it
            // active, such as maximising, leaves it where it is.
            if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) FormActivate();
          });
}

bool TfrmBDic::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::ParentChange:
    // Adding the form to the area reparents it into a new sub-window, and that is when the border
    // icons and the activation hook are applied.
    adoptSubWindow();
    break;
  case QEvent::WindowActivate:
    // Standing alone (not in the frame) the form is its own window.
    if (isWindow()) FormActivate();
    break;
  default:
    break;
  }
  // Every event still reaches the base class; the cases above only add work.
  return QWidget::event(e);
}
