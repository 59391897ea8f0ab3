/*
 * Holds the find dialog's text field and case box; callers fill it with setFindText, run it, then
 * read findText and caseSensitivity.
 */
#include "transcript/preview/PreviewFind.h"
#include "ui_PreviewFind.h"

TfrmPreviewFind::TfrmPreviewFind(QWidget *parent) : QDialog(parent), ui(new Ui::TfrmPreviewFind) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Nothing to look for: nothing to confirm.
  auto enable = [this] { ui->btnOK->setEnabled(!ui->edtFind->text().isEmpty()); };
  connect(ui->edtFind, &QLineEdit::textChanged, this, enable);
  // Run once so OK starts disabled when the field starts empty.
  enable();
}

TfrmPreviewFind::~TfrmPreviewFind() = default;

void TfrmPreviewFind::setFindText(const QString &text) {
  ui->edtFind->setText(text);
  // Selecting the old text means typing replaces it.
  ui->edtFind->selectAll();
}

QString TfrmPreviewFind::findText() const { return ui->edtFind->text(); }

Qt::CaseSensitivity TfrmPreviewFind::caseSensitivity() const {
  return ui->chkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}
