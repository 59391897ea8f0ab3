/*
 * Splits editor text into lines and copies the editor form's particulars, times and text lines
 * into one record for printing.
 */
#include "transcript/PrintRecord.h"

#include "transcript/TranscriptEdit.h"
#include "transcript/XWBL.h"
#include "ui_XWBL.h"

#include <QRegularExpression>

QStringList TextLines(const QString &text) {
  if (text.isEmpty()) return {};
  // CR LF is tried first, so it counts as one break, not two.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineBreak);
  // For "a\r\nb\r\n" the split gives "a", "b", "" and the empty last entry goes, leaving two
  // lines; "a\n\n" keeps one empty line.
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

TranscriptPrintRecord EditorPrintRecord(const TfrmXWBL &editor) {
  const Ui::TfrmXWBL &f = editor.form();
  TranscriptPrintRecord r;
  r.edtTHCS = f.edtTHCS->text();
  r.dtKSSJ = f.dtKSSJ->dateTime();
  r.dtJSSJ = f.dtJSSJ->dateTime();
  r.edtTHDD = f.edtTHDD->text();
  r.edtTHR = f.edtTHR->text();
  r.edtJLR = f.edtJLR->text();
  r.edtXM = f.edtXM->text();
  r.cmbXB = f.cmbXB->currentText();
  r.dtCSRQ = f.dtCSRQ->dateTime();
  r.edtJG = f.edtJG->text();
  r.cmbZZMM = f.cmbZZMM->currentText();
  r.cmbXL = f.cmbXL->currentText();
  r.edtSFZH = f.edtSFZH->text();
  r.mZW = f.mZW->toPlainText();
  r.mJTZZ = f.mJTZZ->toPlainText();
  r.mLXFS = f.mLXFS->toPlainText();
  // An encrypted transcript prints the placeholder the editor shows.
  r.lines = TextLines(f.SynEditor1->text());
  return r;
}
