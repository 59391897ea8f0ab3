/*
 * Builds the plain-text lines the read-only content view shows for one transcript. The cipher flag
 * sfjm decides the shape: 1 gives the banner alone, 0 the header and the full text, and any other
 * value the header with the banner in place of the text. personLine joins the trimmed, non-empty
 * interviewee fields with their labels. Any exception while building is caught, and the lines
 * built so far are kept.
 */
#include "records/core/ContentLines.h"

#include "app/core/Utils.h"

#include "transcript/core/BirthDate.h"

#include <stdexcept>

namespace records {

QString encryptedBanner() {
  return QString(16, QLatin1Char('*')) + QStringLiteral("内容已加密") + QString(19, QLatin1Char('*'));
}

QString personLine(const TranscriptRecord &t) {
  QString line = TrimText(t.thdx_xm);
  // A field is added with its label only when its trimmed value is non-empty, so blank fields
  // leave no stray comma or label.
  auto add = [&](const QString &field, const QString &before, const QString &after = {}) {
    const QString value = TrimText(field);
    if (!value.isEmpty()) line += before + value + after;
  };
  const QString comma = QStringLiteral("，");
  add(t.thdx_cym, QStringLiteral("，曾用名"));
  add(t.thdx_xb, comma);
  const QString birth = TrimText(t.thdx_csrq);
  // The birth date is handled apart from the others, because it is reformatted through
  // ShownBirthDate.
  if (!birth.isEmpty())
    line += comma + ShownBirthDate(birth, QStringLiteral("yyyy年MM月dd日")) +
            QStringLiteral("出生");
  add(t.thdx_mz, comma);
  add(t.thdx_zzmm, comma);
  add(t.thdx_xl, comma, QStringLiteral("文化程度"));
  add(t.thdx_jg, QStringLiteral("，籍贯"));
  add(t.thdx_zw, QStringLiteral("，职务"));
  add(t.thdx_jtzz, QStringLiteral("，家住"));
  add(t.thdx_lxfs, QStringLiteral("，联系方式"));
  return line;
}

ContentLines buildContentLines(const TranscriptRecord &t) {
  ContentLines out;
  // Flag 1 stops before any case or personal field is added.
  if (t.sfjm == 1) {
    out.lines << encryptedBanner();
    return out;
  }
  try {
    out.lines << TrimText(t.ajmc) << QString();
    out.lines << TrimText(t.thdx_xm) + QLatin1Char(':') + TrimText(t.thlx);
    out.lines << QString();
    out.lines << personLine(t);
    out.lines << QString();
    // A flag such as 2 still shows the header lines, then the banner.
    if (t.sfjm == 0)
      out.lines << TextLines(t.thnr);
    else
      out.lines << encryptedBanner();
  } catch (const std::exception &e) {
    out.error = QString::fromUtf8(e.what());
  }
  return out;
}

} // namespace records
