#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>

namespace report {

namespace {

// Office face names and the installed faces that print them, best first.
// Song prints with the Ming face; FangSong has no simplified-Chinese face in
// Debian, and the thin brush strokes of AR PL UKai come closest; Kai prints
// with the Kai faces and Hei with WenQuanYi Zen Hei. The Noto CJK faces are
// left out on purpose: they fail FaceKeepsText (their PDF text reads "页" as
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

// What a user types: ASCII, CJK punctuation, the ideographs of the basic
// block and extension A, and the full-width forms.
bool isTyped(char16_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool glyphsOwnedByTheirText(const QString &family) {
  const QRawFont raw = QRawFont::fromFont(QFont(family));
  if (!raw.isValid()) return false;
  // From the blank on: control characters print nothing.
  QString all;
  all.reserve(0xD800 + 0x10000 - 0xE000);
  for (char16_t c = 0x20; c < 0xD800; ++c) all += QChar(c);
  for (char32_t c = 0xE000; c <= 0xFFFF; ++c) all += QChar(char16_t(c));
  const QList<quint32> glyphs = raw.glyphIndexesForString(all);
  if (glyphs.size() != all.size()) return false;
  QHash<quint32, char16_t> owner;  // glyph -> lowest code point that maps to it
  owner.reserve(glyphs.size());
  for (int i = 0; i < glyphs.size(); ++i) {
    const quint32 g = glyphs.at(i);
    if (g == 0) continue;
    const char16_t c = all.at(i).unicode();
    const auto it = owner.constFind(g);
    if (it == owner.constEnd())
      owner.insert(g, c);
    else if (isTyped(c))
      return false;  // a lower code point already owns this glyph
  }
  return true;
}

} // namespace

bool FaceKeepsText(const QString &family) {
  static QHash<QString, bool> known;
  const auto hit = known.constFind(family);
  if (hit != known.constEnd()) return *hit;
  const bool keeps = QFontDatabase::hasFamily(family) && glyphsOwnedByTheirText(family);
  known.insert(family, keeps);
  return keeps;
}

QString ReportFamily(const QString &faceName) {
  static QHash<QString, QString> cache;
  const auto hit = cache.constFind(faceName);
  if (hit != cache.constEnd()) return *hit;
  QString family;
  const QStringList faces = facesFor(faceName);
  if (!faces.isEmpty())
    family = firstInstalled(faces);
  else if (!faceName.trimmed().isEmpty() && FaceKeepsText(faceName))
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
