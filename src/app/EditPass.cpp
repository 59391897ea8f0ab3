#include "app/EditPass.h"
#include "ui_EditPass.h"

#include "app/kit/Banner.h"
#include "app/kit/EnterAsTab.h"
#include "app/kit/PubTool.h"
#include "app/core/PasswordHash.h"
#include "app/core/SysShare.h"
#include "app/core/UserStore.h"

TfrmEditPass::TfrmEditPass(QWidget *parent) : QDialog(parent), ui(new Ui::TfrmEditPass) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(399, 301);
  ui->Image1->setPixmap(DrawBanner(ui->Image1->size(), QStringLiteral("密码修改")));
  connect(ui->btnOK, &QPushButton::clicked, this, &TfrmEditPass::btnOKClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmEditPass::btnCancelClick);
  InstallEnterAsTab(this);
}

TfrmEditPass::~TfrmEditPass() = default;

void TfrmEditPass::btnCancelClick() { reject(); }

void TfrmEditPass::btnOKClick() {
  const QString oldPass = TrimText(ui->edtOldPass->text());
  const QString newPass = TrimText(ui->edtNewPass->text());
  const QString confirm = TrimText(ui->edtConfirmPass->text());
  // No typed password stays in the window, whatever the outcome.
  for (QLineEdit *field : {ui->edtOldPass, ui->edtNewPass, ui->edtConfirmPass}) field->setText(QString());
  if (!RequireFilled(oldPass, QStringLiteral("旧密码"), ui->edtOldPass)) return;
  if (!VerifyPassword(oldPass, CurUserPassHash)) {
    ShowHint(QStringLiteral("旧密码不正确!"), QMessageBox::Critical);
    return;
  }
  if (!RequireFilled(newPass, QStringLiteral("新密码"), ui->edtNewPass) ||
      !RequireFilled(confirm, QStringLiteral("确认新密码"), ui->edtConfirmPass))
    return;
  if (newPass != confirm) {
    ShowHint(QStringLiteral("确认新密码与新密码不一致!"), QMessageBox::Critical);
    return;
  }

  // From here on the dialog closes after the outcome's message, whatever it is.
  try {
    if (!adocon.isOpen()) adocon.open(ConnStr);
  } catch (const db::Error &) {
    ShowHint(QStringLiteral("数据库出现意外错误!"), QMessageBox::Critical);
    reject();
    return;
  }

  bool changed = false;
  QString newHash;
  try {
    // A change that finds no row of the logged-in user has changed nothing
    // and is reported as the failure it is.
    changed = changeUserPassword(adocon, CurUserNo, newPass, &newHash);
  } catch (const db::Error &) {
    changed = false;
  }
  if (changed) {
    ShowMsg(24, QStringLiteral("密码修改成功!"));
    CurUserPassHash = newHash;
    accept();
  } else {
    ShowMsg(24, QStringLiteral("密码修改失败!"));
    reject();
  }
}
