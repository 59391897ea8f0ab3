#pragma once
// Printing a prepared report on a printer. Returns false with a Chinese
// message in *error (what failed and where) when the printer could not be
// used or reported an error; nothing is reported as printed that was not.
#include "platform/report/ReportModel.h"

#include <QString>
#include <QVector>

class QPrinter;

namespace report {

// Pages [fromPage, toPage] (1-based, 0 for all) on a printer that its caller
// has set up (a print dialog, or a PDF file printer), each on its own paper.
// The printer's page order and copies are honoured (see PrintSequence).
// Backgrounds are printed at their own size. The printer keeps the page
// layout and full-page mode its caller gave it.
bool PrintDocument(const Document &doc, QPrinter &printer, QString *error,
                   int fromPage = 0, int toPage = 0);

// The pages in the order they go to the printer: [first, last], last page
// first when the printer's page order says so (no print engine reverses the
// pages itself), and each copy made here where the printer does not make
// copies itself (output to a file, or a printer without that ability):
// collated, the whole range once per copy; otherwise each page as many times
// in a row.
QVector<int> PrintSequence(const QPrinter &printer, int first, int last);

} // namespace report
