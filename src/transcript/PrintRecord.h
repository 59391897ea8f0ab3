#pragma once
// What the print preview takes from the open editor: its controls' values as
// they are at this moment, in a plain record (texts untrimmed, pickers with
// their time of day, the text as lines).
#include "transcript/report/TranscriptReport.h"

class TfrmXWBL;

TranscriptPrintRecord EditorPrintRecord(const TfrmXWBL &editor);

// The editor's text as lines: each line without its break; a break at the
// very end starts no further line.
QStringList TextLines(const QString &text);
