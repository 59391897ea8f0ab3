#pragma once
// Exports of a prepared report; printing to a printer is the preview's. Each
// returns false with a Chinese message in *error (what failed and where) when
// the file could not be written; nothing is reported as done that was not.
#include "platform/report/ReportModel.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace report {

struct PdfOptions {
  QString title;
  QString creator = QStringLiteral("Tarvelon");
  int resolution = 1200;  // the PDF's drawing grid; text stays text
};

// The page's paper as a page layout without margins (the page draws its own).
QPageLayout PageLayoutOf(const Page &page);

// PDF through QPdfWriter: selectable text with embedded fonts, without the
// page backgrounds. An existing file is overwritten.
bool ExportPdf(const Document &doc, const QString &path, QString *error,
               const PdfOptions &options = {});

// JPEG, one file per page, each page's background stretched over its
// printable area. path names the first file; with more than one page the
// files are "<name>_1.jpg", "<name>_2.jpg", ... beside it. *written receives
// the files written.
bool ExportJpeg(const Document &doc, const QString &path, QString *error,
                QStringList *written = nullptr, int dpi = 150, int quality = 90);

// RTF of the document's flow view: paragraphs with their fonts, indents and
// line spacing, page size and margins, and a footer with page number fields.
QByteArray RtfText(const FlowDocument &flow);
bool ExportRtf(const Document &doc, const QString &path, QString *error);

} // namespace report
