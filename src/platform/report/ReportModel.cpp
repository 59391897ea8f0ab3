/*
 * Derives page geometry: a background picture's size in millimetres from its pixels and dpi (96 px
 * at 96 dpi is 25.4 mm), and the printable rectangle.
 */
#include "platform/report/ReportModel.h"

namespace report {

QSizeF Background::sizeMm() const {
  if (picture.isNull()) return {};
  return QSizeF(picture.width() * 25.4 / dpi, picture.height() * 25.4 / dpi);
}

QRectF Page::printableRect() const {
  return QRectF(margins.left(), margins.top(), paper.width() - margins.left() - margins.right(),
                paper.height() - margins.top() - margins.bottom());
}

} // namespace report
