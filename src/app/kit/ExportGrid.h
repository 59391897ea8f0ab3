#pragma once
// The save-dialog step of the exports, answerable without showing the dialog.
// ExportGridToXls itself is declared with the other public routines in PubTool.h.
#include <QString>
#include <functional>

class QFileDialog;
class QTableView;

// When set, ExportGridToXls does not run the save dialog: it calls answer with
// the dialog, set up as it would be shown (filter, default suffix, folder), and
// takes the returned file name; an empty name counts as Cancel. A name without
// a dot gets the dialog's default suffix, as the dialog would add it.
// Pass an empty function to show the dialog again.
void SetSaveDialogAnswer(std::function<QString(QFileDialog *)> answer);

// Runs a save dialog (or takes the answer set above): the chosen file name,
// empty for Cancel.
QString AskSaveFileName(QFileDialog *dialog);

// The rows of the grid as a spreadsheet: the titles of its shown columns from
// the model's header and every row (not only the selected ones), the shown
// text of each cell, numbers kept as numbers.
void ExportGridRows(QTableView *grid, const QString &path);  // throws xls::XlsError
