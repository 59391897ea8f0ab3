/*
 * A fixed-size password dialog. The user types the password twice, and the quit button accepts the
 * dialog only once both fields are filled and match; the value is then stored in Password.
 */
#include "transcript/cipher/JMS.h"
#include "ui_JMS.h"

#include "app/kit/Banner.h"
#include "app/kit/ChildPlacement.h"
#include "app/kit/EnterAsTab.h"
#include "app/kit/PubTool.h"


TfrmJMS::TfrmJMS(QWidget *parent) : QDialog(parent), ui(new Ui::TfrmJMS) {
  ui->setupUi(this);
  // A fixed dialog with only a close box.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(399, 294);
  // The banner is drawn after setupUi, so that Image1 already has its designed size.
  ui->Image1->setPixmap(DrawBanner(ui->Image1->size(), windowTitle()));
  connect(ui->btnQuit, &QPushButton::clicked, this, &TfrmJMS::btnQuitClick);
  InstallEnterAsTab(this);
}

TfrmJMS::~TfrmJMS() = default;

void TfrmJMS::setPrompt(const QString &text) { ui->Label1->setText(text); }

void TfrmJMS::showEvent(QShowEvent *event) {
  CentreOverMainWindow(this);  // although the dialog has no owner
  QDialog::showEvent(event);
}

void TfrmJMS::btnQuitClick() {
  const QString first = TrimText(ui->edtPass1->text());
  const QString second = TrimText(ui->edtPass->text());
  if (!RequireFilled(first, QStringLiteral("密码"), ui->edtPass1) ||
      !RequireFilled(second, QStringLiteral("确认密码"), ui->edtPass))
    return;
  if (first != second) {
    ShowHint(QStringLiteral("两个密码不一样，请重新输入"), QMessageBox::Critical);
    ui->edtPass1->setFocus();
    return;
  }
  // Password is set only on this accepted path; closing the dialog by its close box leaves it as
  // it was.
  Password = second;
  accept();
}
