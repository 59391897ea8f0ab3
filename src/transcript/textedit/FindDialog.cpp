/*
 * Moves SearchOptions into the dialog's controls and back, and refills the search text's drop-down
 * list from a history. OK ends the dialog only when there is a search text. AddToSearchHistory
 * keeps that history list outside the dialog.
 */
#include "transcript/textedit/FindDialog.h"

#include "ui_FindDialog.h"

#include <QLineEdit>

FindDialog::FindDialog(QWidget *parent) : QDialog(parent), ui(new Ui::FindDialog) {
  ui->setupUi(this);
  connect(ui->btnOK, &QPushButton::clicked, this, &FindDialog::btnOKClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

FindDialog::~FindDialog() { delete ui; }

void FindDialog::setOptions(const SearchOptions &o) {
  ui->cmbSearchText->setCurrentText(o.text);
  ui->chkCaseSensitive->setChecked(o.caseSensitive);
  ui->chkWholeWord->setChecked(o.wholeWord);
  ui->chkFromCaret->setChecked(o.fromCaret);
  (o.backwards ? ui->rbBackward : ui->rbForward)->setChecked(true);
  // Typing then replaces the old search text instead of adding to it.
  ui->cmbSearchText->lineEdit()->selectAll();
}

SearchOptions FindDialog::options() const {
  SearchOptions o;
  o.text = ui->cmbSearchText->currentText();
  o.caseSensitive = ui->chkCaseSensitive->isChecked();
  o.wholeWord = ui->chkWholeWord->isChecked();
  o.fromCaret = ui->chkFromCaret->isChecked();
  o.backwards = ui->rbBackward->isChecked();
  return o;
}

void FindDialog::setHistory(const QStringList &texts) {
  // Refilling the list can change the edit text, so the text shown is kept and put back
  // afterwards.
  const QString current = ui->cmbSearchText->currentText();
  ui->cmbSearchText->clear();
  ui->cmbSearchText->addItems(texts);
  ui->cmbSearchText->setCurrentText(current);
}

// Nothing to look for: the dialog stays open.
void FindDialog::btnOKClick() {
  if (ui->cmbSearchText->currentText().isEmpty()) {
    ui->cmbSearchText->setFocus();
    return;
  }
  accept();
}

// Example: history {a, b, c} with b gives {b, a, c}; an empty text leaves the list as it is, and a
// 21st entry drops the oldest.
QStringList AddToSearchHistory(QStringList history, const QString &text) {
  if (text.isEmpty()) return history;
  history.removeAll(text);
  history.prepend(text);
  while (history.size() > 20) history.removeLast();
  return history;
}
