#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

namespace report {

namespace {

// Office face names and the installed faces that print them, best first.
// Song prints with the Ming face; FangSong has no simplified-Chinese face in
// Debian, and the thin brush strokes of AR PL UKai come closest; Kai prints
// with the Kai faces and Hei with WenQuanYi Zen Hei. The Noto CJK faces are
// left out on purpose: they share the glyph of many ideographs with the
// Kangxi radicals, and a PDF's text then reads back as radicals ("页" as
// "⻚"), so a PDF could not be searched or copied from.
struct FaceGroup {
  const char *names;  // '|'-separated
  const char *faces;  // '|'-separated, best first
};
const FaceGroup kGroups[] = {
    {"宋体|新宋体|华文宋体|华文中宋|SimSun|NSimSun|STSong",
     "AR PL UMing CN|AR PL SungtiL GB|WenQuanYi Zen Hei"},
    {"仿宋|仿宋_GB2312|华文仿宋|FangSong|FangSong_GB2312|STFangsong",
     "AR PL UKai CN|AR PL KaitiM GB|AR PL UMing CN"},
    {"楷体|楷体_GB2312|华文楷体|KaiTi|KaiTi_GB2312|STKaiti",
     "AR PL KaitiM GB|AR PL UKai CN|AR PL UMing CN"},
    {"黑体|微软雅黑|华文黑体|SimHei|Microsoft YaHei|STHeiti",
     "WenQuanYi Zen Hei|AR PL UMing CN"},
};

QStringList facesFor(const QString &name) {
  for (const FaceGroup &g : kGroups) {
    const QStringList names = QString::fromUtf8(g.names).split('|');
    if (names.contains(name.trimmed(), Qt::CaseInsensitive))
      return QString::fromUtf8(g.faces).split('|');
  }
  return {};
}

QString firstInstalled(const QStringList &faces) {
  for (const QString &f : faces)
    if (QFontDatabase::hasFamily(f)) return f;
  return faces.isEmpty() ? QString() : faces.first();
}

} // namespace

QString ReportFamily(const QString &faceName) {
  static QHash<QString, QString> cache;
  const auto hit = cache.constFind(faceName);
  if (hit != cache.constEnd()) return *hit;
  QString family;
  const QStringList faces = facesFor(faceName);
  if (!faces.isEmpty())
    family = firstInstalled(faces);
  else if (!faceName.trimmed().isEmpty() && QFontDatabase::hasFamily(faceName))
    family = faceName;
  else
    family = firstInstalled(facesFor(QStringLiteral("宋体")));
  cache.insert(faceName, family);
  return family;
}

QFont LayoutFont(const TextStyle &style) {
  QFont font(ReportFamily(style.family));
  // Missing glyphs (a rare character) come from the other CJK faces.
  font.setFamilies({font.family(), QStringLiteral("AR PL UMing CN"),
                    QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Serif CJK SC")});
  font.setPixelSize(qMax(1, qRound(style.pointSize * 25.4 / 72.0 * LayoutUnitsPerMm)));
  font.setBold(style.bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

qreal TextWidthMm(const QString &text, const TextStyle &style) {
  const QFontMetricsF fm(LayoutFont(style));
  qreal widest = 0;
  for (const QString &line : text.split('\n'))
    widest = qMax(widest, fm.horizontalAdvance(line));
  return widest / LayoutUnitsPerMm;
}

qreal FitPointSize(const QString &text, const TextStyle &style, qreal widthMm,
                   qreal minPointSize) {
  TextStyle s = style;
  // Bounded: at most (size - minimum) measurements, then the text is clipped.
  while (s.pointSize - 1 >= minPointSize && TextWidthMm(text, s) > widthMm) s.pointSize -= 1;
  return s.pointSize;
}

} // namespace report
