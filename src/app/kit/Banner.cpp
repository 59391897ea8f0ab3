/*
 * Draws the pictures of the small dialogs with QPainter rather than loading image files: a wide
 * banner with a padlock and a title, and an upright About picture with a ruled page, a pen and two
 * centred lines of text. Each function first fills the whole pixmap with a blue gradient and then
 * paints shapes whose sizes are fractions of the requested size, so the pictures scale with it.
 * drawPadlock serves DrawBanner alone. Each function's QPainter lives only inside that function.
 */
#include "app/kit/Banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kDeepBlue(22, 64, 128);
const QColor kLightBlue(86, 150, 214);

// Every measure is a fraction of box. The shackle is the top half of an ellipse spanning the top
// 60% of the box, with legs down to 45% of its height. The yellow body runs from 42% down to the
// bottom. The keyhole is a deep blue circle and slot.
void drawPadlock(QPainter &p, const QRectF &box) {
  const qreal w = box.width(), h = box.height();
  QPen shackle(QColor(240, 240, 240), w * 0.14, Qt::SolidLine, Qt::RoundCap);
  p.setPen(shackle);
  p.setBrush(Qt::NoBrush);
  const QRectF arc(box.left() + w * 0.22, box.top(), w * 0.56, h * 0.6);
  // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the ellipse.
  p.drawArc(arc, 0, 180 * 16);
  // The legs start at the arc's vertical centre, where the half-ellipse ends, and reach past the
  // body's top at 42%, so their round caps are hidden under it.
  p.drawLine(QPointF(arc.left(), arc.center().y()), QPointF(arc.left(), box.top() + h * 0.45));
  p.drawLine(QPointF(arc.right(), arc.center().y()), QPointF(arc.right(), box.top() + h * 0.45));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 200, 60));
  p.drawRoundedRect(QRectF(box.left(), box.top() + h * 0.42, w, h * 0.58), w * 0.1, w * 0.1);
  p.setBrush(kDeepBlue);
  p.drawEllipse(QPointF(box.center().x(), box.top() + h * 0.66), w * 0.09, w * 0.09);
  p.drawRect(QRectF(box.center().x() - w * 0.04, box.top() + h * 0.68, w * 0.08, h * 0.18));
}

} // namespace

QPixmap DrawBanner(const QSize &size, const QString &title) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, kDeepBlue);
  g.setColorAt(1, kLightBlue);
  p.fillRect(pm.rect(), g);

  const qreal lockH = size.height() * 0.62;
  // For a 400x60 banner, lockH is 37.2 and the box is 29.76 wide at x 18, y 11.4, which leaves
  // equal margins above and below.
  drawPadlock(p, QRectF(size.height() * 0.3, (size.height() - lockH) / 2, lockH * 0.8, lockH));

  QFont f = p.font();
  // A third of the banner's height but never under 12 px: a 60 px banner gets 20 px.
  f.setPixelSize(qMax(12, size.height() / 3));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  // The text starts at 0.3h + lockH, while the padlock ends at 0.3h + 0.8 * lockH. In the 400x60
  // case that is 55.2 against 47.76, a gap widened further by the two leading spaces.
  p.drawText(QRectF(size.height() * 0.3 + lockH, 0, size.width(), size.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("  ") + title);
  return pm;
}

QPixmap DrawAboutPicture(const QSize &size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, kDeepBlue);
  g.setColorAt(1, kLightBlue);
  p.fillRect(pm.rect(), g);

  // A page with ruled lines and a pen: the transcripts the program keeps.
  const qreal w = size.width(), h = size.height();
  const QRectF page(w * 0.18, h * 0.3, w * 0.64, h * 0.42);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  // The shadow is a translucent copy moved 4 px right and down and drawn first, so the page covers
  // it except along its right and lower edges.
  p.drawRect(page.translated(4, 4));
  p.setBrush(QColor(252, 252, 246));
  p.drawRect(page);
  p.setPen(QPen(QColor(150, 170, 200), 1));
  // The lines start 15% down the page, repeat every ninth of its height, stop 6 px above its
  // bottom and are inset 8 px at each side.
  for (qreal y = page.top() + page.height() * 0.15; y < page.bottom() - 6; y += page.height() / 9)
    p.drawLine(QPointF(page.left() + 8, y), QPointF(page.right() - 8, y));

  QPainterPath pen;
  // Four corners of a slanted stroke: the tip sits near the page's lower right corner and the top
  // lies beyond the page's right edge.
  pen.moveTo(page.right() - w * 0.05, page.bottom() - h * 0.02);
  pen.lineTo(page.right() + w * 0.04, page.top() + h * 0.05);
  pen.lineTo(page.right() + w * 0.09, page.top() + h * 0.08);
  pen.lineTo(page.right() - w * 0.01, page.bottom() + h * 0.01);
  pen.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 200, 60));
  p.drawPath(pen);

  QFont f = p.font();
  // The title is a seventh of the width (at least 12 px) and the subtitle an eleventh (at least 10
  // px). A 210 px wide picture gets 30 and 19.
  f.setPixelSize(qMax(12, int(w / 7)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, h * 0.08, w, h * 0.16), Qt::AlignCenter, QStringLiteral("Tarvelon"));
  f.setPixelSize(qMax(10, int(w / 11)));
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRectF(0, h * 0.78, w, h * 0.12), Qt::AlignCenter, QStringLiteral("询问笔录"));
  return pm;
}
