#include "transcript/report/TranscriptReport.h"

PrintSettings PrintSettings::FromShared() { return {}; }
report::Document BuildTranscriptReport(const TranscriptPrintRecord &, const PrintSettings &) { return {}; }
QString PrintedCount(const QString &, const QString &) { return {}; }
QString PrintedTime(const TranscriptPrintRecord &, const PrintSettings &) { return {}; }
int BodyPointSize(const PrintSettings &) { return 16; }
QString SignHintText(const PrintSettings &) { return {}; }
QString SignDateText(const TranscriptPrintRecord &) { return {}; }
report::Document BuildBlankTranscript(const QString &, const QString &, int) { return {}; }
bool ParseBlankPageCount(const QString &, int *, QString *) { return false; }
