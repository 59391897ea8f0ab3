#include "transcript/core/FontSizes.h"

namespace {

struct SizeName {
  const char *name;
  int points;
};

// "小五" and "五号" are 10 and 11 here, not the typographic 9 and 10.5: the
// sizes stored with every transcript setting assume these values.
const SizeName kSizes[] = {
    {"小五", 10}, {"五号", 11}, {"小四", 12}, {"四号", 14}, {"小三", 15}, {"三号", 16},
    {"小二", 18}, {"二号", 22}, {"小一", 24}, {"一号", 26}, {"小初", 36}, {"初号", 42},
};

constexpr int DefaultPoints = 16;

} // namespace

QStringList ChineseFontSizeNames() {
  QStringList names;
  for (const SizeName &s : kSizes) names << QString::fromUtf8(s.name);
  return names;
}

int FontSizeNameToPoints(const QString &sizeName) {
  for (const SizeName &s : kSizes)
    if (sizeName == QString::fromUtf8(s.name)) return s.points;
  return DefaultPoints;
}
