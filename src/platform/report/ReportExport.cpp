#include "platform/report/ReportExport.h"
namespace report {
bool ExportPdf(const Document &, const QString &, QString *, const PdfOptions &) { return false; }
bool ExportJpeg(const Document &, const QString &, QString *, QStringList *, int, int) { return false; }
bool PrintDocument(const Document &, QPrinter &, QString *, int, int) { return false; }
QByteArray RtfText(const FlowDocument &) { return {}; }
bool ExportRtf(const Document &, const QString &, QString *) { return false; }
} // namespace report
