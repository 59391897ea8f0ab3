/*
 * Builds toolbar icons by image number. ToolImage draws each picture at 16, 24 and 32 pixels with
 * drawImage, then asks the desktop icon theme for the matching name from themeName, with the drawn
 * icon as the fallback. drawImage and themeName cover the same numbers. A number added to only one
 * of them gets either no theme icon or an empty drawing. Every drawing uses 16-unit coordinates
 * and is scaled, so one set of coordinates serves each size.
 */
#include "app/ToolImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws one picture on a 16 x 16 grid, scaled to size.
QPixmap drawImage(int index, int size) {
  QPixmap pm(size, size);
  // The transparent fill is needed because a new pixmap's contents are undefined, and any area
  // left unpainted would show them.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Scaling by size/16 maps the 16-unit grid onto the pixmap. At size 24 the factor is 1.5, so the
  // point (8, 2.5) lands at (12, 3.75).
  p.scale(size / 16.0, size / 16.0);
  // Sets the pen for the strokes that follow. Round caps and joins round the ends of the thick
  // lines of the plus and the cross.
  auto pen = [&](QColor c, double w) {
    QPen pn(c, w);
    pn.setCapStyle(Qt::RoundCap);
    pn.setJoinStyle(Qt::RoundJoin);
    p.setPen(pn);
  };
  switch (index) {
  case 0:  // add: a green plus
    pen(QColor(0x2E, 0x8B, 0x22), 3);
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    break;
  case 1:  // save: a floppy disk
    pen(QColor(0x1F, 0x3A, 0x70), 1);
    p.setBrush(QColor(0x3B, 0x6E, 0xC8));
    p.drawRoundedRect(QRectF(2, 2, 12, 12), 1, 1);
    // Each rectangle is filled with the brush set just before it, while the outline keeps the pen
    // from the last pen() call.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 2, 7, 4.5));
    p.setBrush(QColor(0xDD, 0xDD, 0xDD));
    p.drawRect(QRectF(4, 9, 8, 5));
    break;
  case 2:  // delete: a red cross
    pen(QColor(0xC8, 0x1E, 0x1E), 3);
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    break;
  case 3: {  // edit: a pencil
    QPainterPath body;
    body.moveTo(11, 2); body.lineTo(14, 5); body.lineTo(6, 13); body.lineTo(3, 10); body.closeSubpath();
    pen(QColor(0x80, 0x60, 0x10), 1);
    p.setBrush(QColor(0xF2, 0xC0, 0x30));
    p.drawPath(body);
    // The tip shares the edge (3,10)-(6,13) with the body, so the two sit together without a gap.
    QPainterPath tip;
    tip.moveTo(3, 10); tip.lineTo(6, 13); tip.lineTo(2, 14); tip.closeSubpath();
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawPath(tip);
    break;
  }
  case 6:  // print: a printer
    pen(QColor(0x40, 0x40, 0x40), 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
    break;
  case 15: {  // cancel: an arrow turning back
    pen(QColor(0xD0, 0x70, 0x10), 2);
    // With no brush, the open curve is only stroked and not filled as a closed shape.
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(4, 7);
    arc.cubicTo(6, 2, 14, 3, 13, 9);
    arc.cubicTo(12.5, 12, 10, 13.5, 7, 13.5);
    p.drawPath(arc);
    p.setBrush(QColor(0xD0, 0x70, 0x10));
    QPainterPath head;
    head.moveTo(1.5, 3.5); head.lineTo(6.5, 8.5); head.lineTo(1.5, 9.5); head.closeSubpath();
    p.drawPath(head);
    break;
  }
  case 23:  // exit: a door with an arrow out of it
    pen(QColor(0x60, 0x40, 0x20), 1);
    p.setBrush(QColor(0xB0, 0x80, 0x50));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    pen(QColor(0x1E, 0x70, 0x1E), 2);
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
    break;
  case 25: {  // spreadsheet: a green sheet with an X
    pen(QColor(0x10, 0x50, 0x20), 1);
    p.setBrush(QColor(0x21, 0x8C, 0x45));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    pen(Qt::white, 2);
    p.drawLine(QPointF(5, 4.5), QPointF(11, 11.5));
    p.drawLine(QPointF(11, 4.5), QPointF(5, 11.5));
    break;
  }
  // Unknown numbers draw nothing and return the transparent pixmap, which is the empty picture.
  default:
    break;
  }
  return pm;
}

const char *themeName(int index) {
  switch (index) {
  case 0: return "list-add";
  case 1: return "document-save";
  case 2: return "edit-delete";
  case 3: return "document-edit";
  case 6: return "document-print";
  case 15: return "edit-undo";
  case 23: return "application-exit";
  case 25: return "x-office-spreadsheet";
  // nullptr tells ToolImage to skip the theme lookup.
  default: return nullptr;
  }
}

} // namespace

QIcon ToolImage(int index) {
  QIcon drawn;
  for (int size : {16, 24, 32}) drawn.addPixmap(drawImage(index, size));
  const char *name = themeName(index);
  // fromTheme returns the drawn icon when the theme has no icon of that name.
  return name ? QIcon::fromTheme(QLatin1String(name), drawn) : drawn;
}
