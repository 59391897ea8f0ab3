#pragma once
// Petition documents: the template of a petition kind, the file a petition is
// written to, and which tags take which of the interviewee's values.
#include "records/docplan/PlanValues.h"
#include "transcript/core/TranscriptStore.h"

#include <functional>

namespace docplan {

// The list of petition kinds, below the program's folder.
QString petitionKindsFile();      // "呈报模板/zdxx.ini"
QString petitionKindsSection();   // "文书呈请类别"
// The template of a kind, below the program's folder: "呈报模板/<kind>.doc".
QString petitionTemplateFile(const QString &kind);
// Where petitions are written, below the program's folder.
QString petitionFolder();         // "temp"

// The file name of a petition made at the given moment: "yyyyMMddhhmmss.doc",
// or, when that name is taken, the first free of "yyyyMMddhhmmss_2.doc",
// "_3" and so on, so that two petitions of one second keep both files.
QString petitionFileName(const QDateTime &now, const std::function<bool(const QString &)> &taken);

// The interview time, always a range: days alone when longDatetime is "0",
// else with the clock time. With only one time stored, that time alone;
// empty when neither is.
QString petitionInterviewTime(const TranscriptRecord &row, const QString &longDatetime);

// The replacements. Without a row (nothing chosen) only today's date is
// filled and every other tag stays as the template has it. An empty value
// removes its tag.
QVector<wordproc::Replacement> petitionReplacements(const TranscriptRecord *row,
                                                    const PlanSettings &settings);

} // namespace docplan
