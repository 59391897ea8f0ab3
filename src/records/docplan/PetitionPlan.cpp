#include "records/docplan/PetitionPlan.h"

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
  for (int n = 2; taken(name); ++n) name = stem + QStringLiteral("_%1.doc").arg(n);
  return name;
}

QString petitionInterviewTime(const TranscriptRecord &row, const QString &longDatetime) {
  const QDateTime start = ParseTranscriptTime(row.thkssj.trimmed());
  const QDateTime end = ParseTranscriptTime(row.thjssj.trimmed());
  if (!start.isValid() && !end.isValid()) return QString();
  const bool daysOnly = longDatetime == QLatin1String("0");
  auto text = [daysOnly](const QDateTime &t) {
    return daysOnly ? chineseDate(t.date()) : chineseDateTime(t);
  };
  return text(start) + QStringLiteral(" 至 ") + text(end);
}

QVector<wordproc::Replacement> petitionReplacements(const TranscriptRecord *row,
                                                    const PlanSettings &s) {
  QVector<wordproc::Replacement> out;
  if (row) {
    addTag(out, QStringLiteral("#XM"), row->thdx_xm.trimmed());
    addTag(out, QStringLiteral("#XB"), row->thdx_xb.trimmed());
    addTag(out, QStringLiteral("#CSRQ"), birthDateText(row->thdx_csrq));
    addTag(out, QStringLiteral("#MZ"), row->thdx_mz.trimmed());
    addTag(out, QStringLiteral("#ZZMM"), row->thdx_zzmm.trimmed());
    addTag(out, QStringLiteral("#JG"), row->thdx_jg.trimmed());
    addTag(out, QStringLiteral("#SFZH"), row->thdx_sfzm.trimmed());
    addTag(out, QStringLiteral("#ZW"), row->thdx_zw.trimmed());
    addTag(out, QStringLiteral("#JTZZ"), row->thdx_jtzz.trimmed());
    addTag(out, QStringLiteral("#NL"), row->thdx_nl.trimmed());
    addTag(out, QStringLiteral("#XL"), row->thdx_xl.trimmed());
    addTag(out, QStringLiteral("#LXFS"), row->thdx_lxfs.trimmed());
    addTag(out, QStringLiteral("#BADW"), s.handlingUnit);
    addTag(out, QStringLiteral("#THSJ"), petitionInterviewTime(*row, s.longDatetime));
  }
  addTag(out, QStringLiteral("#yyyymmdd"), chineseDate(s.today));
  return out;
}

} // namespace docplan
