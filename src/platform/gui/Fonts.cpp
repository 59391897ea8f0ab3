#include "platform/gui/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace {

const char *const SerifSC = "Noto Serif CJK SC";
const char *const SansSC = "Noto Sans CJK SC";
const char *const ZenHei = "WenQuanYi Zen Hei";

struct Stand {
  const char *names;  // '|'-separated face names that share the stand-ins
  bool serif;
};

// Song, FangSong and Kai are brush faces; the serif CJK face is the closest
// installed look. Hei and YaHei are plain strokes: the sans faces.
const Stand kStands[] = {
    {"宋体|新宋体|宋体-方正超大字符集|华文宋体|华文中宋|方正书宋_GBK|SimSun|NSimSun|STSong|STZhongsong", true},
    {"仿宋|仿宋_GB2312|华文仿宋|方正仿宋_GBK|FangSong|FangSong_GB2312|STFangsong", true},
    {"楷体|楷体_GB2312|华文楷体|方正楷体_GBK|KaiTi|KaiTi_GB2312|STKaiti", true},
    {"隶书|华文隶书|方正隶书_GBK|LiSu|STLiti", true},
    {"黑体|华文细黑|华文黑体|方正黑体_GBK|微软雅黑|等线|幼圆|SimHei|Microsoft YaHei|DengXian|YouYuan|STXihei|STHeiti", false},
};

QStringList standIns(const Stand &s) {
  return s.serif ? QStringList{SerifSC, SansSC, ZenHei} : QStringList{SansSC, ZenHei, SerifSC};
}

bool isLatin1(const QString &text) {
  for (const QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

} // namespace

QStringList ChineseFamilyCandidates(const QString &family) {
  const QString name = family.trimmed();
  if (name.isEmpty()) return {};
  for (const Stand &s : kStands)
    if (QString::fromUtf8(s.names).split('|').contains(name, Qt::CaseInsensitive)) return standIns(s);
  return {};
}

QStringList ChineseFaceNames() {
  return {QStringLiteral("宋体"), QStringLiteral("仿宋"), QStringLiteral("楷体"),
          QStringLiteral("黑体")};
}

QString MapChineseFamily(const QString &family) {
  const QStringList candidates = ChineseFamilyCandidates(family);
  if (!candidates.isEmpty()) {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
      for (const QString &c : candidates)
        if (QFontDatabase::hasFamily(c)) return c;
    }
    return candidates.first();
  }
  if (isLatin1(family) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return family;
  // A Chinese name we have no entry for ("文泉驿正黑" and the like): the font
  // system knows its aliases; take the face it actually resolves to.
  QFont probe(family);
  const QString resolved = QFontInfo(probe).family();
  return isLatin1(resolved) && !resolved.isEmpty() ? resolved : QString::fromLatin1(SansSC);
}

void InstallFontSubstitutions() {
  for (const Stand &s : kStands) {
    const QStringList subs = standIns(s);
    QStringList lower;  // QFont keeps substitutes in lower case
    for (const QString &f : subs) lower << f.toLower();
    for (const QString &n : QString::fromUtf8(s.names).split('|')) {
      if (QFont::substitutes(n) != lower) {
        QFont::removeSubstitutions(n);
        QFont::insertSubstitutions(n, subs);
      }
    }
  }
}
