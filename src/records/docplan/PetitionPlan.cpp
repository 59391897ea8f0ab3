/*
 * Builds what a petition document needs: template and output paths below the program's folder, a
 * file name from the current moment that never reuses an existing one, the interview time text,
 * and the tag replacements. petitionReplacements fills the interviewee's tags from the record,
 * using petitionInterviewTime and the shared addTag and date helpers of PlanValues.
 * petitionFileName gets its existence check from the caller, so it never touches the file system
 * itself.
 */
#include "records/docplan/PetitionPlan.h"

#include "app/core/Utils.h"

namespace docplan {

QString petitionKindsFile() { return QStringLiteral("呈报模板/zdxx.ini"); }
QString petitionKindsSection() { return QStringLiteral("文书呈请类别"); }
QString petitionTemplateFile(const QString &kind) {
  return QStringLiteral("呈报模板/") + kind + QStringLiteral(".doc");
}
QString petitionFolder() { return QStringLiteral("temp"); }

QString petitionFileName(const QDateTime &now, const std::function<bool(const QString &)> &taken) {
  const QString stem = now.toString(QStringLiteral("yyyyMMddHHmmss"));
  QString name = stem + QStringLiteral(".doc");
  // The loop stops at the first name not taken. If "<stem>.doc" and "<stem>_2.doc" both exist, n=2
  // gives "_2", which is taken, then n=3 gives "<stem>_3.doc". The check receives the bare file
  // name, not a path.
  for (int n = 2; taken(name); ++n) name = stem + QStringLiteral("_%1.doc").arg(n);
  return name;
}

QString petitionInterviewTime(const TranscriptRecord &row, const QString &longDatetime) {
  const QDateTime start = ParseTranscriptTime(TrimText(row.thkssj));
  const QDateTime end = ParseTranscriptTime(TrimText(row.thjssj));
  // Only the exact text "0" drops the clock time; any other value, the empty one included, keeps
  // it.
  const bool daysOnly = longDatetime == QLatin1String("0");
  auto text = [daysOnly](const QDateTime &t) {
    return daysOnly ? chineseDate(t.date()) : chineseDateTime(t);
  };
  // A time that is missing leaves the other alone, not an open range.
  if (!start.isValid() || !end.isValid()) return start.isValid() ? text(start) : end.isValid() ? text(end) : QString();
  // The order of the two times is not checked; they are joined as stored.
  return text(start) + QStringLiteral(" 至 ") + text(end);
}

QVector<wordproc::Replacement> petitionReplacements(const TranscriptRecord *row,
                                                    const PlanSettings &s) {
  QVector<wordproc::Replacement> out;
  // A null row skips every interviewee tag, so those tags keep their template text.
  if (row) {
    addTag(out, QStringLiteral("#XM"), TrimText(row->thdx_xm));
    addTag(out, QStringLiteral("#XB"), TrimText(row->thdx_xb));
    addTag(out, QStringLiteral("#CSRQ"), birthDateText(row->thdx_csrq));
    addTag(out, QStringLiteral("#MZ"), TrimText(row->thdx_mz));
    addTag(out, QStringLiteral("#ZZMM"), TrimText(row->thdx_zzmm));
    addTag(out, QStringLiteral("#JG"), TrimText(row->thdx_jg));
    addTag(out, QStringLiteral("#SFZH"), TrimText(row->thdx_sfzm));
    addTag(out, QStringLiteral("#ZW"), TrimText(row->thdx_zw));
    addTag(out, QStringLiteral("#JTZZ"), TrimText(row->thdx_jtzz));
    addTag(out, QStringLiteral("#NL"), TrimText(row->thdx_nl));
    addTag(out, QStringLiteral("#XL"), TrimText(row->thdx_xl));
    addTag(out, QStringLiteral("#LXFS"), TrimText(row->thdx_lxfs));
    addTag(out, QStringLiteral("#BADW"), s.handlingUnit);
    // The office tag comes from the settings, not the record; the time tag reads both stored times
    // of the row.
    addTag(out, QStringLiteral("#THSJ"), petitionInterviewTime(*row, s.longDatetime));
  }
  // Added whether or not there is a row. An invalid today gives an empty value.
  addTag(out, QStringLiteral("#yyyymmdd"), chineseDate(s.today));
  return out;
}

} // namespace docplan
