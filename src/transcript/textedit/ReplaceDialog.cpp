/*
 * Carries SearchOptions into the dialog's controls and back, with a replacement text and the
 * selection-only and prompt choices besides. setHistory refills both drop-down lists. Either
 * replace button accepts the dialog only when there is a search text, and records in m_all which
 * button was pressed, for replaceAllChosen.
 */
#include "transcript/textedit/ReplaceDialog.h"

#include "ui_ReplaceDialog.h"

#include <QLineEdit>

ReplaceDialog::ReplaceDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ReplaceDialog) {
  ui->setupUi(this);
  connect(ui->btnReplace, &QPushButton::clicked, this, &ReplaceDialog::btnReplaceClick);
  connect(ui->btnReplaceAll, &QPushButton::clicked, this, &ReplaceDialog::btnReplaceAllClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReplaceDialog::~ReplaceDialog() { delete ui; }

void ReplaceDialog::setOptions(const SearchOptions &o) {
  ui->cmbSearchText->setCurrentText(o.text);
  ui->cmbReplaceText->setCurrentText(o.replacement);
  ui->chkCaseSensitive->setChecked(o.caseSensitive);
  ui->chkWholeWord->setChecked(o.wholeWord);
  ui->chkFromCaret->setChecked(o.fromCaret);
  ui->chkSelectionOnly->setChecked(o.selectionOnly);
  ui->chkPrompt->setChecked(o.prompt);
  (o.backwards ? ui->rbBackward : ui->rbForward)->setChecked(true);
  // Typing then replaces the old search text at once.
  ui->cmbSearchText->lineEdit()->selectAll();
}

SearchOptions ReplaceDialog::options() const {
  SearchOptions o;
  o.text = ui->cmbSearchText->currentText();
  o.replacement = ui->cmbReplaceText->currentText();
  o.caseSensitive = ui->chkCaseSensitive->isChecked();
  o.wholeWord = ui->chkWholeWord->isChecked();
  o.fromCaret = ui->chkFromCaret->isChecked();
  o.selectionOnly = ui->chkSelectionOnly->isChecked();
  o.prompt = ui->chkPrompt->isChecked();
  o.backwards = ui->rbBackward->isChecked();
  return o;
}

// Refilling a list can change its edit text, so both texts shown are kept and put back after the
// lists are refilled.
void ReplaceDialog::setHistory(const QStringList &searchTexts, const QStringList &replaceTexts) {
  const QString s = ui->cmbSearchText->currentText();
  const QString r = ui->cmbReplaceText->currentText();
  ui->cmbSearchText->clear();
  ui->cmbSearchText->addItems(searchTexts);
  ui->cmbSearchText->setCurrentText(s);
  ui->cmbReplaceText->clear();
  ui->cmbReplaceText->addItems(replaceTexts);
  ui->cmbReplaceText->setCurrentText(r);
}

// When the search box is empty it gets the focus and false comes back, so the dialog stays open
// for the user to type one.
bool ReplaceDialog::haveSearchText() {
  if (!ui->cmbSearchText->currentText().isEmpty()) return true;
  ui->cmbSearchText->setFocus();
  return false;
}

void ReplaceDialog::btnReplaceClick() {
  if (!haveSearchText()) return;
  // Set on every press, before accept(): the same dialog may be shown again after an earlier
  // "replace all", and the caller reads replaceAllChosen() after exec().
  m_all = false;
  accept();
}

void ReplaceDialog::btnReplaceAllClick() {
  if (!haveSearchText()) return;
  m_all = true;
  accept();
}
