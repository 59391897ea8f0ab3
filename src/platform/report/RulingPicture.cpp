#include "platform/report/RulingPicture.h"

namespace report {

namespace {

QImage makeRuling(bool dashed) {
  QImage image(RulingWidthPx, RulingHeightPx, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QRgb black = qRgb(0, 0, 0);
  for (int k = 0; k < RulingLineCount; ++k) {
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(RulingFirstLinePx + RulingPitchPx * k));
    if (dashed) {
      // 107 dashes of 3 px, the first on x 5-7 and the last on 639-641,
      // spread evenly (3-px gaps, now and then one of 2 px).
      for (int i = 0; i < 107; ++i) {
        const int x = 5 + i * 634 / 106;
        for (int d = 0; d < 3; ++d) row[x + d] = black;
      }
    } else {
      for (int x = 5; x <= 644; ++x) row[x] = black;
    }
  }
  return image;
}

} // namespace

QImage RulingPicture(Ruling ruling) {
  static const QImage dashed = makeRuling(true);
  static const QImage solid = makeRuling(false);
  switch (ruling) {
  case Ruling::Dashed: return dashed;
  case Ruling::Solid: return solid;
  case Ruling::None: break;
  }
  return {};
}

} // namespace report
