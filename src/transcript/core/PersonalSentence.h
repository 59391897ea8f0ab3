#pragma once
// The ready-made answer to a question about the interviewee's particulars.
#include "transcript/core/TranscriptRecord.h"

#include <QString>
#include <QStringList>

// True when the question asks for the interviewee's particulars
// ("个人情况" or "个人基本情况" anywhere in it).
bool AsksForParticulars(const QString &question);

// "我叫<name>，曾用名…，<sex>，yyyy年MM月dd日出生，…。" from the transcript's
// particulars: every field trimmed, a box of several lines with its lines
// joined by CR LF, as every line break of the transcript text; an empty
// optional field leaves its piece out.
QString PersonalSentence(const TranscriptRecord &transcript);

// The entries offered under a just inserted question: the sentence for a
// particulars question, else the answers stored under it in the template.
QStringList AnswerSuggestionsFor(const QString &questionRow, const QStringList &templateLines,
                                 const TranscriptRecord &transcript);
