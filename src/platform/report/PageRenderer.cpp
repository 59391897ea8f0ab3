/*
 * Paints report pages. PaintPage builds one transform from the page's millimetres to the device,
 * then draws the background picture, the background rules, the page items in order and, last, the
 * find highlights. ItemPainter is the visitor applied to each Item alternative, and it expects the
 * painter to work in printable-area millimetres already. RenderPageImage sizes a white image for a
 * resolution and paints it through PaintPage.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/TextLines.h"

#include <QPainter>
#include <QPainterPath>

namespace report {

namespace {

// Dashes of drawn dashed lines: 3 px with 3 px gaps at 96 dpi.
constexpr qreal DashMm = 3 * 25.4 / 96;

struct ItemPainter {
  QPainter &p;

  void operator()(const TextItem &item) const {
    // The fill is painted before the empty-text check, so a box with no text still shows its
    // ground.
    if (item.fill.alpha() > 0) p.fillRect(item.box, item.fill);
    if (item.text.isEmpty()) return;
    const PlacedText placed = PlaceText(item);
    p.save();
    p.setClipRect(placed.clip, Qt::IntersectClip);
    // PlaceText gives positions in mm but a font sized in grid units, so after scaling down, each
    // position is multiplied back by LayoutUnitsPerMm.
    p.scale(1 / LayoutUnitsPerMm, 1 / LayoutUnitsPerMm);
    p.setFont(placed.font);
    p.setPen(Qt::black);
    for (const PlacedLine &line : placed.lines) {
      const QPointF at = QPointF(line.x, line.baseline) * LayoutUnitsPerMm;
      p.drawText(at, line.text);
      // Fake bold strokes each glyph's outline with a pen 4.5% of the pixel size. A 10 pt font at
      // the grid is 353 units, which gives about 16 units, or 0.16 mm.
      if (placed.fakeBold) {
        QPainterPath outline;
        outline.addText(at, placed.font, line.text);
        p.strokePath(outline, QPen(Qt::black, placed.font.pixelSize() * 0.045));
      }
    }
    p.restore();
  }

  void operator()(const LineItem &item) const {
    QPen pen(Qt::black, item.width, Qt::SolidLine, Qt::FlatCap);
    if (item.style == LineStyle::Dashed)
      pen.setDashPattern({DashMm / item.width, DashMm / item.width});
    p.setPen(pen);
    p.drawLine(item.from, item.to);
  }

  void operator()(const RectItem &item) const { p.fillRect(item.box, item.fill); }

  void operator()(const BodyItem &item) const {
    if (item.body) item.body->draw(p, item.topLeft, item.firstLine, item.lineCount);
  }
};

} // namespace

void PaintPage(QPainter &painter, const Page &page, const QRectF &paperRect,
               const RenderOptions &options) {
  // A page with no paper size returns before save, because the scale below divides by its width
  // and height.
  if (page.paper.isEmpty()) return;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  painter.translate(paperRect.topLeft());
  // For an A4 page on a 794-pixel-wide rectangle, this is 794 / 210, about 3.78 device units per
  // millimetre.
  painter.scale(paperRect.width() / page.paper.width(), paperRect.height() / page.paper.height());
  const QRectF printable = page.printableRect();
  // From here on, the origin is the printable area's top-left, where item coordinates start.
  painter.translate(printable.topLeft());

  if (!page.background.picture.isNull() && options.background != BackgroundMode::Hidden) {
    const QRectF target = options.background == BackgroundMode::Stretched
                              ? QRectF(QPointF(0, 0), printable.size())
                              : QRectF(QPointF(0, 0), page.background.sizeMm());
    painter.drawImage(target, page.background.picture);
  }
  ItemPainter draw{painter};
  // The rules follow the same Hidden switch as the picture, but Stretched leaves them at their own
  // positions.
  if (options.background != BackgroundMode::Hidden)
    for (const LineItem &rule : page.background.rules) draw(rule);
  for (const Item &item : page.items) std::visit(draw, item);

  // Highlights are painted after the items, so they lie over the text.
  for (const QRectF &r : options.highlights) painter.fillRect(r, options.highlightColor);
  painter.restore();
}

QImage RenderPageImage(const Page &page, qreal dpi, const RenderOptions &options,
                       QImage::Format format) {
  // A4 at 150 dpi gives 210 × 150 / 25.4 ≈ 1240 by 297 × 150 / 25.4 ≈ 1754 pixels.
  const QSize size(qRound(page.paper.width() * PixelsPerMm(dpi)),
                   qRound(page.paper.height() * PixelsPerMm(dpi)));
  QImage image(size, format);
  // A null image (one that could not be allocated) is returned unpainted.
  if (image.isNull()) return image;
  // The resolution is stored in dots per metre, so 150 dpi becomes 150 / 0.0254 ≈ 5906.
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  // QImage starts with undefined pixels, so the white fill supplies the paper.
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPage(painter, page, QRectF(QPointF(0, 0), size), options);
  return image;
}

} // namespace report
