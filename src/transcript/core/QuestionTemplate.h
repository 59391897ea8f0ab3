#pragma once
// Question templates and common answers: plain text files in GBK, one line
// per question, with the answers stored under a question marked by "~D".
#include <QString>
#include <QStringList>

// A row of the question or common-answer list holds at most this many GBK
// bytes; a longer line is cut at a character boundary.
constexpr int TemplateRowBytes = 264;

// The lines of a template or answer file: its text (GBK, or UTF-8 as
// gbk::decodeTextFile recognises it) up to the first NUL byte,
// split at CR LF, a lone CR or a lone LF; a break at the very end adds no line.
QStringList SplitTemplateLines(const QByteArray &bytes);

// An answer line carries "~D" anywhere; every other line, a blank one too,
// is a question.
bool IsAnswerLine(const QString &line);
QString AnswerText(const QString &answerLine);  // the line without its "~D"s

// A line as its list row holds it: cut to TemplateRowBytes.
QString TemplateRow(const QString &line);

// The question rows of a template, in file order.
QStringList QuestionRows(const QStringList &templateLines);
// The rows of the common-answer file: every line, nothing skipped.
QStringList CommonAnswerRows(const QStringList &answerLines);

// The question as written into the text: every "DW" (capitals only) becomes
// the unit name.
QString QuestionWithUnit(const QString &question, const QString &unitName);

// The stored answers of a question row: the "~D" lines directly under every
// line whose row equals it, in file order. A line that ends a run of answers
// is not itself compared with the question.
QStringList CollectTemplateAnswers(const QStringList &templateLines, const QString &questionRow);
