/*
 * Splits template and answer files into lines and reads them as questions or "~D" answer lines.
 * Every row is cut to TemplateRowBytes by the same function, so list rows and lookups compare
 * equal. CollectTemplateAnswers scans in two states: it waits for a question whose row matches,
 * then gathers answer lines until the next question.
 */
#include "transcript/core/QuestionTemplate.h"

#include "platform/core/Gbk.h"

namespace {
const QString AnswerMark = QStringLiteral("~D");
}

QStringList SplitTemplateLines(const QByteArray &bytes) {
  // Bytes from the first NUL on are dropped before decoding, so zero padding at the file's end
  // yields no lines.
  const int nul = bytes.indexOf('\0');
  const QString text = gbk::decodeTextFile(nul < 0 ? bytes : bytes.left(nul));
  QStringList lines;
  int start = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines << text.mid(start, i - start);
    // A CR directly followed by LF is one break: skipping the LF keeps it from ending an extra
    // empty line, so "a\r\nb\n" gives "a" and "b".
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

bool IsAnswerLine(const QString &line) { return line.contains(AnswerMark); }

QString AnswerText(const QString &answerLine) {
  QString t = answerLine;
  // remove changes t in place and returns it, so the line is copied first.
  return t.remove(AnswerMark);
}

QString TemplateRow(const QString &line) { return gbk::truncateToBytes(line, TemplateRowBytes); }

QStringList QuestionRows(const QStringList &templateLines) {
  QStringList rows;
  for (const QString &line : templateLines)
    if (!IsAnswerLine(line)) rows << TemplateRow(line);
  return rows;
}

QStringList CommonAnswerRows(const QStringList &answerLines) {
  QStringList rows;
  rows.reserve(answerLines.size());
  for (const QString &line : answerLines) rows << TemplateRow(line);
  return rows;
}

QString QuestionWithUnit(const QString &question, const QString &unitName) {
  QString t = question;
  return t.replace(QStringLiteral("DW"), unitName, Qt::CaseSensitive);
}

QStringList CollectTemplateAnswers(const QStringList &templateLines, const QString &questionRow) {
  QStringList answers;
  bool collecting = false;
  for (const QString &line : templateLines) {
    if (!collecting) {
      // Rows are compared as the list holds them, so a question cut to its
      // row length still finds the answers stored under it.
      collecting = !IsAnswerLine(line) && TemplateRow(line) == questionRow;
    } else if (IsAnswerLine(line)) {
      answers << AnswerText(line);
    } else {
      // For the lines Q, "~Da", Q, looking up Q collects only "a". The second Q ends the run here
      // and is not itself tested.
      collecting = false;
    }
  }
  return answers;
}
