/*
 * Supplies the pieces of a transcript's word-processor export: the template and folder paths, the
 * file name, the tag replacements and the body paragraphs. exportContent pairs exportReplacements
 * with transcriptBody into one DocumentContent. Blank fields become runs of spaces, so the
 * template keeps a gap to fill in.
 */
#include "records/docplan/ExportPlan.h"

#include "app/core/Utils.h"

namespace docplan {

QString exportTemplateFile() { return QStringLiteral("提问模板/询问模版.doc"); }
QString exportFolder() { return QStringLiteral("导出文件"); }

// A case name "A/B" gives "A_B.doc".
QString exportFileName(const TranscriptRecord &row) {
  // A slash would name a folder.
  return TrimText(row.ajmc).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".doc");
}

namespace {

// An empty or blank value becomes a run of spaces: an empty name with 4 gives four spaces.
QString orBlanks(const QString &value, int blanks) {
  const QString t = TrimText(value);
  return t.isEmpty() ? QString(blanks, QLatin1Char(' ')) : t;
}

QDateTime storedTime(const QString &text) { return ParseTranscriptTime(TrimText(text)); }

} // namespace

QString exportInterviewTime(const TranscriptRecord &row, const QString &longDatetime) {
  const QDateTime start = storedTime(row.thkssj);
  // A missing or unparsable start time gives seven spaces.
  if (!start.isValid()) return QString(7, QLatin1Char(' '));
  // Only the setting "1" selects the long form with clock times; any other value gives the start
  // date alone.
  if (longDatetime != QLatin1String("1")) return chineseDate(start.date());
  const QDateTime end = storedTime(row.thjssj);
  // Without an end the start stands alone, not as an open range.
  if (!end.isValid()) return chineseDateTime(start);
  // With both times valid, the result reads "start 至 end".
  return chineseDateTime(start) + QStringLiteral(" 至 ") + chineseDateTime(end);
}

QVector<wordproc::Replacement> exportReplacements(const TranscriptRecord &row,
                                                  const PlanSettings &s) {
  QVector<wordproc::Replacement> out;
  const QString birth = birthDateText(row.thdx_csrq);
  addTag(out, QStringLiteral("#XM"), orBlanks(row.thdx_xm, 4));
  addTag(out, QStringLiteral("#DW"), s.unitName);
  addTag(out, QStringLiteral("#XB"), orBlanks(row.thdx_xb, 4));
  addTag(out, QStringLiteral("#CSRQ"), orBlanks(birth, 7));
  addTag(out, QStringLiteral("#MZ"), orBlanks(row.thdx_mz, 3));
  // This tag, like #DW and #BADW, is not padded: an empty value gives an empty replacement.
  addTag(out, QStringLiteral("#ZZMM"), TrimText(row.thdx_zzmm));
  addTag(out, QStringLiteral("#JG"), orBlanks(row.thdx_jg, 3));
  addTag(out, QStringLiteral("#SFZH"), orBlanks(row.thdx_sfzm, 7));
  addTag(out, QStringLiteral("#ZW"), orBlanks(row.thdx_zw, 3));
  addTag(out, QStringLiteral("#JTZZ"), orBlanks(row.thdx_jtzz, 7));
  addTag(out, QStringLiteral("#NL"), orBlanks(row.thdx_nl, 3));
  addTag(out, QStringLiteral("#XL"), orBlanks(row.thdx_xl, 3));
  addTag(out, QStringLiteral("#LXFS"), orBlanks(row.thdx_lxfs, 7));
  addTag(out, QStringLiteral("#THR"), orBlanks(row.thr, 6));
  addTag(out, QStringLiteral("#JLR"), orBlanks(row.jlr, 6));
  addTag(out, QStringLiteral("#THDD"), orBlanks(row.thdd, 7));
  addTag(out, QStringLiteral("#BADW"), s.handlingUnit);
  addTag(out, QStringLiteral("#THSJ"), exportInterviewTime(row, s.longDatetime));
  addTag(out, QStringLiteral("#yyyymmdd"), chineseDate(s.today));
  return out;
}

QVector<wordproc::Paragraph> transcriptBody(const QString &text) {
  // Both the full-width and the ASCII colon forms of the question and answer markers are
  // recognised.
  static const QString prefixes[] = {QStringLiteral("问："), QStringLiteral("问:"), QStringLiteral("答:"),
                                     QStringLiteral("答：")};
  QVector<wordproc::Paragraph> out;
  bool newPage = false;
  for (const QString &textLine : TextLines(text)) {
    // A pasted form feed starts a new page; the text after it is a line of
    // its own there.
    const QStringList pieces = textLine.split(QLatin1Char('\f'));
    for (int k = 0; k < pieces.size(); ++k) {
      const QString &line = pieces.at(k);
      if (k > 0) newPage = true;
      // Empty pieces are skipped only when the line held a form feed: "\fb" yields just "b" on a
      // new page, while a plain empty line stays as an empty paragraph.
      if (line.isEmpty() && pieces.size() > 1) continue;
      wordproc::Paragraph p;
      p.newPage = newPage;
      // The page break is cleared only once a paragraph takes it, so a break before a skipped
      // empty piece carries over to the next paragraph.
      newPage = false;
      for (const QString &prefix : prefixes) {
        const int at = line.indexOf(prefix);
        if (at < 0) continue;
        // The first marker found moves to the front: "1.问：x" becomes "问：1.x".
        p.text = prefix + QString(line).remove(at, prefix.size());
        p.boldFirst = true;
        break;
      }
      // Lines without a marker get a four-space indent, except the very first paragraph.
      if (!p.boldFirst) p.text = (out.isEmpty() ? QString() : QStringLiteral("    ")) + line;
      out << p;
    }
  }
  return out;
}

wordproc::DocumentContent exportContent(const TranscriptRecord &row, const PlanSettings &settings) {
  return {exportReplacements(row, settings), transcriptBody(row.thnr)};
}

} // namespace docplan
