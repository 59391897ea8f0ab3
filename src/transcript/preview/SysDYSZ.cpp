/*
 * Dialog for the transcript print format. Each entry of kLists ties an ini key to a combo box and
 * a shared value, so one table drives reading, saving and publishing. Values come from section
 * printInfo of the dwsz ini, or once per opening from printInfo_mr; a stored value with no
 * matching item is kept and shown as placeholder so saving does not lose it. Save writes every
 * key, then copies the choices into the shared values and closes.
 */
#include "transcript/preview/SysDYSZ.h"
#include "ui_SysDYSZ.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/gui/Fonts.h"
#include "platform/report/ReportFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

// Points at the open dialog; the destructor clears it only while it still points there.
TfrmSysDYSZ *frmSysDYSZ = nullptr;

namespace {

// The lists in the order their keys are read and written; the title follows.
struct KeyList {
  const char *key;
  // A pointer to member of the Ui class, applied to ui.get() to reach the combo box.
  QComboBox *Ui::TfrmSysDYSZ::*list;
  QString *shared;
};
// Keys are written in this order; a failed write stops at that key, leaving earlier keys already
// written.
const KeyList kLists[] = {
    {"zt", &Ui::TfrmSysDYSZ::cmbZT, &PrintBodyFontName},
    {"dx", &Ui::TfrmSysDYSZ::cmbDX, &PrintBodyFontSize},
    {"hj", &Ui::TfrmSysDYSZ::cmbHJ, &PrintLineSpacing},
    {"gs", &Ui::TfrmSysDYSZ::cmbGS, &PrintRuling},
    {"cs", &Ui::TfrmSysDYSZ::cmbCS, &PrintCountStyle},
    {"qm", &Ui::TfrmSysDYSZ::cmbQM, &PrintSignBlock},
    {"thqm", &Ui::TfrmSysDYSZ::cmbthqm, &PrintSignLabel},
    {"sj", &Ui::TfrmSysDYSZ::cmbSJ, &PrintIndent},
};
const char *const kTitleKey = "blmc";

} // namespace

TfrmSysDYSZ::TfrmSysDYSZ(QWidget *parent) : QDialog(parent), ui(new Ui::TfrmSysDYSZ) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(365, 357);
  // The hidden list is still in kLists, so its stored value is read and written back as it was.
  ui->Label9->hide();
  ui->cmbHJ->hide();
  connect(ui->radMRSZ, &QRadioButton::clicked, this, &TfrmSysDYSZ::radMRSZClick);
  connect(ui->btnSave, &QPushButton::clicked, this, &TfrmSysDYSZ::btnSaveClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSysDYSZ::btnCancelClick);
  frmSysDYSZ = this;
  FormCreate();
  // Centred on the desktop.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfrmSysDYSZ::~TfrmSysDYSZ() {
  if (frmSysDYSZ == this) frmSysDYSZ = nullptr;
}

void TfrmSysDYSZ::FormCreate() {
  // The customary Chinese face names (each stands for an installed face),
  // then every installed family that writes Simplified Chinese and whose
  // text a PDF keeps as typed.
  ui->cmbZT->clear();
  ui->cmbZT->addItems(ChineseFaceNames());
  for (const QString &family : QFontDatabase::families())
    if (IsChineseFont(family) && report::FaceKeepsText(family)) ui->cmbZT->addItem(family);
  // With no item chosen, selectOrKeep can tell whether the stored value matched an item.
  for (const KeyList &k : kLists) (ui.get()->*k.list)->setCurrentIndex(-1);
  readSection(QStringLiteral("printInfo"));
}

void TfrmSysDYSZ::readSection(const QString &section) {
  const QString file = DwszIni();
  for (const KeyList &k : kLists)
    selectOrKeep(ui.get()->*k.list, ReadIniString(file, section, QString::fromLatin1(k.key)));
  ui->edtblmc->setText(ReadIniString(file, section, QString::fromLatin1(kTitleKey)));
}

void TfrmSysDYSZ::selectOrKeep(QComboBox *list, const QString &value) {
  SelectComboItem(list, value);
  // Example: a stored font face that is not in the list leaves no item chosen, so the text is kept
  // and shown as placeholder.
  if (list->currentIndex() >= 0 || TrimText(value).isEmpty()) return;
  m_kept.insert(list, value);
  list->setPlaceholderText(value);
}

QString TfrmSysDYSZ::chosenText(QComboBox *list) const {
  if (list->currentIndex() >= 0) return list->currentText();
  // Without a chosen item the kept text is used, or an empty string when none was kept.
  return m_kept.value(list);
}

void TfrmSysDYSZ::radMRSZClick() {
  // Once chosen the radio button stays chosen: the defaults load once per opening.
  if (m_defaultsLoaded) return;
  m_defaultsLoaded = true;
  readSection(QStringLiteral("printInfo_mr"));
}

void TfrmSysDYSZ::btnSaveClick() {
  const QString file = DwszIni();
  const QString section = QStringLiteral("printInfo");
  QList<QPair<QString, QString>> values;
  for (const KeyList &k : kLists)
    values.append({QString::fromLatin1(k.key), TrimText(chosenText(ui.get()->*k.list))});
  values.append({QString::fromLatin1(kTitleKey), TrimText(ui->edtblmc->text())});
  for (const auto &[key, value] : values) {
    QString why;
    if (!WriteIniString(file, section, key, value, &why)) {
      // The shared values stay as they were and the dialog stays open.
      ShowHint(QStringLiteral("打印格式设置未能保存：无法写入文件%1。%2。").arg(QDir::toNativeSeparators(file), why),
               QMessageBox::Critical);
      return;
    }
  }
  // The shared values change only after every key was written.
  for (const KeyList &k : kLists) *k.shared = chosenText(ui.get()->*k.list);
  PrintTitle = ui->edtblmc->text();
  accept();
}

void TfrmSysDYSZ::btnCancelClick() { reject(); }
