/*
 * Builds the fixed-size About dialog: a base font for the window, a larger one for Label1, a
 * picture drawn at Image1's size and the version text. OK accepts the dialog.
 */
#include "app/About.h"
#include "ui_About.h"

#include "app/kit/Banner.h"
#include "app/core/SysShare.h"

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent), ui(new Ui::TfrmAbout) {
  ui->setupUi(this);
  QFont base(QStringLiteral("宋体"));
  base.setPixelSize(13);
  setFont(base);
  QFont title(QStringLiteral("黑体"));
  title.setPixelSize(16);
  ui->Label1->setFont(title);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(418, 306);
  ui->Image1->setPixmap(DrawAboutPicture(ui->Image1->size()));
  connect(ui->btnOK, &QPushButton::clicked, this, &TfrmAbout::btnOKClick);
  FormCreate();
}

TfrmAbout::~TfrmAbout() = default;

// VersionText is read when each dialog is built, so every new dialog shows its current value.
void TfrmAbout::FormCreate() { ui->L_version->setText(VersionText); }

void TfrmAbout::btnOKClick() { accept(); }
