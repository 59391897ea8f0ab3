#include "platform/report/PageRenderer.h"
#include <QPainter>
namespace report {
void PaintPage(QPainter &, const Page &, const QRectF &, const RenderOptions &) {}
QImage RenderPageImage(const Page &, qreal, const RenderOptions &, QImage::Format) { return {}; }
} // namespace report
