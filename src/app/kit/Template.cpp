/*
 * The base child form: the constructor builds the designed controls, fixes the size, deletes the
 * form when it closes and makes Enter act as Tab. Each parent change sets up the carrying
 * sub-window's border icons, the first show runs FormCreate, and closeEvent lets FormCloseQuery
 * decide whether the close goes ahead.
 */
#include "app/kit/Template.h"

#include "app/kit/ChildPlacement.h"
#include "app/kit/EnterAsTab.h"
#include "app/kit/PubTool.h"
#include "ui_Template.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiSubWindow>

TfrmTemplate::TfrmTemplate(QWidget *parent) : QWidget(parent), ui(new Ui::frmTemplate) {
  ui->setupUi(this);
  // Not resizable; a descendant sets its own size with setFixedSize.
  setFixedSize(686, 451);
  setAttribute(Qt::WA_DeleteOnClose);
  InstallEnterAsTab(this);
}

TfrmTemplate::~TfrmTemplate() = default;

QMdiSubWindow *TfrmTemplate::subWindow() const { return SubWindowOf(this); }

bool TfrmTemplate::FormCloseQuery() { return true; }

void TfrmTemplate::closeWindow() { CloseChildForm(this); }

void TfrmTemplate::failAndClose(const QString &message) {
  ShowMsg(26, message);
  closeWindow();
}

Qt::WindowFlags TfrmTemplate::borderIcons() const { return Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint; }

void TfrmTemplate::FormCreate() { CentreInMainArea(this); }

bool TfrmTemplate::event(QEvent *e) {
  // Each parent change may bring a different carrying sub-window, so borderIcons() is applied to
  // it again.
  if (e->type() == QEvent::ParentChange) SetUpSubWindow(subWindow(), borderIcons());
  return QWidget::event(e);
}

void TfrmTemplate::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // m_centred limits FormCreate to the first show, so hiding and showing again keeps the window
  // where it was.
  if (!m_centred) {
    m_centred = true;
    FormCreate();
  }
}

void TfrmTemplate::closeEvent(QCloseEvent *e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}
