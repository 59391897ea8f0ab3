#include "app/Lock.h"
#include "ui_Lock.h"

#include "app/kit/AppLife.h"
#include "app/kit/Banner.h"
#include "app/kit/EnterAsTab.h"
#include "app/kit/PubTool.h"
#include "app/core/PasswordHash.h"
#include "app/core/SysShare.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>

TfrmLock::TfrmLock(QMdiArea *children, QWidget *parent)
    : QDialog(parent), ui(new Ui::TfrmLock), m_children(children) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(399, 301);
  ui->Image1->setPixmap(DrawBanner(ui->Image1->size(), QStringLiteral("系统锁定")));
  connect(ui->btnLogin, &QPushButton::clicked, this, &TfrmLock::btnLoginClick);
  connect(ui->btnQuit, &QPushButton::clicked, this, &TfrmLock::btnQuitClick);
  InstallEnterAsTab(this);
  FormCreate();
}

TfrmLock::~TfrmLock() = default;

void TfrmLock::FormCreate() {
  LockState = -1;
  ui->lblUser->setText(QStringLiteral("本系统只能由 [  ") + CurUserNo + QStringLiteral(" \\ ") +
                       CurUserName + QStringLiteral(" ] 解除锁定"));
}

void TfrmLock::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TfrmLock::FormShow() {
  ui->edtUserNo->setEnabled(false);
  ui->edtUserNo->setText(CurUserNo);
  ui->edtPass->setFocus();
  if (!m_children) return;
  // The active child is remembered before minimising, so that it can be put
  // back in its normal size when the screen is unlocked.
  m_activeChild = m_children->currentSubWindow();
  for (QMdiSubWindow *child : m_children->subWindowList())
    if (child->objectName() != QLatin1String("frmLock")) child->showMinimized();
}

void TfrmLock::btnLoginClick() {
  const QString typed = TrimText(ui->edtPass->text());
  ui->edtPass->setText(QString());  // no typed password stays in the window, right or wrong
  if (!RequireFilled(typed, QStringLiteral("密码"), ui->edtPass)) return;
  if (!VerifyPassword(typed, CurUserPassHash)) {
    ShowHint(QStringLiteral("密码不正确"), QMessageBox::Critical);
    ui->edtPass->setFocus();
    return;
  }
  LockState = 0;
  accept();
}

void TfrmLock::btnQuitClick() {
  LockState = -1;
  leaveProgram();
}

void TfrmLock::leaveProgram() {
  // An open transcript editor is asked first; keeping it open keeps the
  // program running (and the screen locked), so no unsaved text is lost.
  if (!applife::closeEditor()) return;
  applife::terminate();
}

bool TfrmLock::FormCloseQuery() {
  if (LockState == 0 || applife::terminated()) return true;
  if (ShowHint(QStringLiteral("您确定要退出本系统吗？"), QMessageBox::Information,
               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
    leaveProgram();
  return false;
}

void TfrmLock::reject() {
  if (FormCloseQuery()) QDialog::reject();
}

void TfrmLock::done(int result) {
  QDialog::done(result);
  if (m_activeChild && !applife::terminated()) m_activeChild->showNormal();
}
