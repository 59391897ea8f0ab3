#pragma once
// Printing a prepared report on a printer. Returns false with a Chinese
// message in *error (what failed and where) when the printer could not be
// used or reported an error; nothing is reported as printed that was not.
#include "platform/report/ReportModel.h"

#include <QString>

class QPrinter;

namespace report {

// Pages [fromPage, toPage] (1-based, 0 for all) on a printer that its caller
// has set up (a print dialog, or a PDF file printer). Backgrounds are printed
// at their own size.
bool PrintDocument(const Document &doc, QPrinter &printer, QString *error,
                   int fromPage = 0, int toPage = 0);

} // namespace report
