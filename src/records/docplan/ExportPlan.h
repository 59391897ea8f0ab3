#pragma once
// The transcript export: which tags of the export template take which of the
// transcript's values, and the transcript's text as paragraphs.
#include "records/docplan/PlanValues.h"
#include "transcript/core/TranscriptStore.h"

#include <QStringList>

namespace docplan {

// The export template, below the program's folder.
QString exportTemplateFile();  // "提问模板/询问模版.doc"
// The folder the save dialog opens in, below the program's folder.
QString exportFolder();        // "导出文件"
// The file name offered in the save dialog: the case name and ".doc".
QString exportFileName(const TranscriptRecord &row);

// The replacements, in the order the tags are listed for the users. An
// empty value leaves a run of blanks of the tag's width, so that the form's
// underlined gaps keep their size; an empty political status leaves nothing.
QVector<wordproc::Replacement> exportReplacements(const TranscriptRecord &row,
                                                  const PlanSettings &settings);

// The interview time: with the clock time and the end ("… 至 …") when
// longDatetime is "1", else the start day alone; 7 blanks without a start.
QString exportInterviewTime(const TranscriptRecord &row, const QString &longDatetime);

// The stored text's lines (TextLines) as paragraphs. A line holding "问：", "问:", "答:" or "答："
// (the first of these found, in this order) starts with that prefix, taken
// from wherever it stood, and its first character is bold. Other lines are
// indented by 4 blanks, except a first line. A form feed ends its line: the
// text after it begins a new page (a form feed at the very end is dropped).
QVector<wordproc::Paragraph> transcriptBody(const QString &text);

wordproc::DocumentContent exportContent(const TranscriptRecord &row, const PlanSettings &settings);

} // namespace docplan
