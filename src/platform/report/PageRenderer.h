#pragma once
// The one painter of report pages: the same code draws a page on the screen
// at any zoom, on a printer, into a PDF or into an image.
#include "platform/report/ReportModel.h"

#include <QImage>

class QPainter;

namespace report {

enum class BackgroundMode {
  AtOwnSize,  // as the page says: its own size at the printable area's top-left
  Stretched,  // the picture stretched over the printable area (JPEG export); rules stay put
  Hidden,     // left out (PDF and RTF export)
};

struct RenderOptions {
  BackgroundMode background = BackgroundMode::AtOwnSize;
  QVector<QRectF> highlights;  // mm, printable-area coordinates (find hits)
  QColor highlightColor = QColor(255, 200, 0, 110);
};

// Paints the page so that its paper fills paperRect (device coordinates of
// the painter, e.g. the whole page rectangle of a printer, or a zoomed page
// on a widget). The painter's state is restored afterwards.
void PaintPage(QPainter &painter, const Page &page, const QRectF &paperRect,
               const RenderOptions &options = {});

// The page as an image at the given resolution (white paper).
QImage RenderPageImage(const Page &page, qreal dpi, const RenderOptions &options = {},
                       QImage::Format format = QImage::Format_RGB32);

// Pixels per millimetre for a resolution.
inline qreal PixelsPerMm(qreal dpi) { return dpi / 25.4; }

} // namespace report
