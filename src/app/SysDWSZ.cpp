#include "app/SysDWSZ.h"
#include "ui_SysDWSZ.h"

#include "app/kit/AppLife.h"
#include "app/kit/ChildPlacement.h"
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"

#include <QEvent>
#include <QMdiSubWindow>

TfrmSysDWSZ *frmSysDWSZ = nullptr;

namespace {

const char *const kSection = "UnitInfo";

// The edits in the order their keys are read and written.
struct KeyField {
  const char *key;
  QLineEdit *Ui::TfrmSysDWSZ::*edit;
};
const KeyField kFields[] = {
    {"UnitName", &Ui::TfrmSysDWSZ::edtDWQC},  {"UnitShortName", &Ui::TfrmSysDWSZ::edtDWJC},
    {"AskAddress", &Ui::TfrmSysDWSZ::edtXWDD}, {"FileShort", &Ui::TfrmSysDWSZ::edtWHJC},
    {"FileUnit", &Ui::TfrmSysDWSZ::edtDWTT},   {"AdminNo", &Ui::TfrmSysDWSZ::edtXZBH},
};

} // namespace

TfrmSysDWSZ::TfrmSysDWSZ(QWidget *parent) : QWidget(parent), ui(new Ui::TfrmSysDWSZ) {
  ui->setupUi(this);
  setFixedSize(490, 361);
  setAttribute(Qt::WA_DeleteOnClose);
  connect(ui->btnSave, &QPushButton::clicked, this, &TfrmSysDWSZ::btnSaveClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSysDWSZ::btnCancelClick);
  frmSysDWSZ = this;
  FormCreate();
}

TfrmSysDWSZ::~TfrmSysDWSZ() {
  if (frmSysDWSZ == this) frmSysDWSZ = nullptr;
}

bool TfrmSysDWSZ::event(QEvent *e) {
  TrackChildWindow(this, e, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint, m_placed);
  return QWidget::event(e);
}

void TfrmSysDWSZ::FormCreate() {
  const QString file = DwszIni();
  for (const KeyField &f : kFields)
    (ui.get()->*f.edit)->setText(ReadIniString(file, kSection, f.key));
  if (ReadIniString(file, kSection, "longDatetime") == QLatin1String("1"))
    ui->rad1->setChecked(true);
  else
    ui->rad2->setChecked(true);
}

void TfrmSysDWSZ::btnCancelClick() {
  CloseChildForm(this);
}

void TfrmSysDWSZ::btnSaveClick() {
  // Saving ends the program. An open transcript editor asks about its text
  // first; when the user keeps it, nothing is written and the program runs on.
  if (!applife::closeEditor()) return;
  const QString file = DwszIni();
  // A value that cannot be written stops the save: nothing is reported as
  // saved and the program keeps running with this window open.
  auto write = [&](const QString &key, const QString &value) {
    QString why;
    if (WriteIniString(file, kSection, key, value, &why)) return true;
    ShowHint(QStringLiteral("保存失败！无法写入文件：%1。%2。").arg(file, why), QMessageBox::Critical);
    return false;
  };
  for (const KeyField &f : kFields)
    if (!write(f.key, TrimText((ui.get()->*f.edit)->text()))) return;
  if (!write("longDatetime", ui->rad1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")))
    return;

  AskAddress = TrimText(ui->edtXWDD->text());
  UnitName = TrimText(ui->edtDWQC->text());
  ShowHint(QStringLiteral("保存成功！系统将关闭，关闭后请重新登录系统!"), QMessageBox::Information);
  applife::terminate();
}
