/*
 * Lays a report's pages out top to bottom, Gap pixels apart, and paints them in TileSize squares
 * cached per page and tile. relayout turns the zoom into page tops and scroll ranges; paintEvent
 * draws the tiles in view and drops the rest; tileImage renders a missing tile with the find hits
 * marked. The current page is worked out from the scroll position, except while setPage or setHits
 * scroll on purpose, and pageChanged is emitted only when it really changes.
 */
#include "transcript/preview/PageView.h"

#include "platform/report/PageRenderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

const int Gap = 10;          // pixels around and between pages
const int WheelStep = 20;    // pixels per wheel event
// At zoom 1 a millimetre is 96 / 25.4 ≈ 3.78 px, so a 210 mm wide page is about 794 px across.
const qreal ScreenDpi = 96;  // a zoom of 1 shows the paper at 96 pixels per inch

} // namespace

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent) {
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
}

void PageView::setDocument(const report::Document *doc) {
  m_doc = doc;
  m_hits.clear();
  m_currentHit = -1;
  m_tiles.clear();
  relayout();
  // After relayout, m_lastPage = -1 forces pageChanged even when the new document opens on the
  // same page number as the old one.
  m_lastPage = -1;
  setPage(1);
  if (pageCount() == 0) {
    // setPage does nothing without pages, so the empty case sets page 0 and reports it itself.
    m_page = 0;
    notePageChange();
  }
  viewport()->update();
}

int PageView::pageCount() const { return m_doc ? int(m_doc->pages.size()) : 0; }

qreal PageView::pixelsPerMm() const { return m_zoom * ScreenDpi / 25.4; }

QSize PageView::pagePixels(int index) const {
  const QSizeF paper = m_doc->pages.at(index).paper;
  return QSize(qRound(paper.width() * pixelsPerMm()), qRound(paper.height() * pixelsPerMm()));
}

int PageView::pageTop(int index) const { return m_tops.value(index); }

void PageView::setZoom(qreal zoom) {
  m_mode = ZoomMode::Plain;
  applyZoom(zoom);
}

void PageView::applyZoom(qreal zoom) {
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  // An equal zoom changes nothing and emits no zoomChanged; any other zoom clears the tiles, which
  // were painted at the old zoom.
  if (qFuzzyCompare(zoom, m_zoom)) return;
  // The page shown stays the page shown.
  const int page = currentPage();
  m_zoom = zoom;
  m_tiles.clear();
  relayout();
  if (page > 0) setPage(page);
  viewport()->update();
  emit zoomChanged(m_zoom);
}

void PageView::setZoomMode(ZoomMode mode) {
  m_mode = mode;
  fitZoom();
}

// Only the first page's paper is measured. Example: a viewport 814 px wide and a 210 mm page give
// (814 − 20) / (210 × 3.78) ≈ 1.0 for page width; whole page takes the smaller of that and the
// height ratio.
void PageView::fitZoom() {
  if (m_mode == ZoomMode::Plain || pageCount() == 0) return;
  const QSizeF paper = m_doc->pages.first().paper;
  const qreal mmToPx = ScreenDpi / 25.4;
  const qreal byWidth = (viewport()->width() - 2 * Gap) / (paper.width() * mmToPx);
  const qreal byHeight = (viewport()->height() - 2 * Gap) / (paper.height() * mmToPx);
  applyZoom(m_mode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight));
}

// m_tops gets one entry per page plus the content height. Example: two pages 1123 px tall give
// tops 10 and 1143 and a height of 2276, so the scroll range ends at 2276 minus the view's height.
void PageView::relayout() {
  m_tops.clear();
  int y = Gap;
  int widest = 0;
  for (int i = 0; i < pageCount(); ++i) {
    m_tops.append(y);
    const QSize px = pagePixels(i);
    y += px.height() + Gap;
    widest = std::max(widest, px.width());
  }
  m_tops.append(y);
  m_contentWidth = widest + 2 * Gap;
  verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(WheelStep);
  horizontalScrollBar()->setRange(0, std::max(0, widest + 2 * Gap - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

int PageView::pageAtScroll() const {
  const int n = pageCount();
  if (n == 0) return 0;
  // The page that holds the line a third of the way down the view.
  const int probe = verticalScrollBar()->value() + viewport()->height() / 3;
  // Searching from the last page finds the lowest page whose top is at or above the probe; a probe
  // in the top gap still gives page 1.
  for (int i = n - 1; i >= 0; --i)
    if (pageTop(i) <= probe) return i + 1;
  return 1;
}

void PageView::setPage(int page) {
  const int n = pageCount();
  if (n == 0) return;
  page = std::clamp(page, 1, n);
  // Near the end the view cannot scroll a page to its top; the page asked
  // for is the current one all the same.
  m_scrollingTo = true;
  // Scrolling to the top minus Gap keeps the gap above the page in view.
  verticalScrollBar()->setValue(pageTop(page - 1) - Gap);
  m_scrollingTo = false;
  m_page = page;
  notePageChange();
}

void PageView::setHits(const QVector<report::FindHit> &hits, int current) {
  m_hits = hits;
  m_currentHit = current;
  m_tiles.clear();
  if (current >= 0 && current < hits.size()) {
    const report::FindHit &hit = hits.at(current);
    const report::Page &page = m_doc->pages.at(hit.page);
    // Hit rectangles are in millimetres from the page's top-left margin corner, so the top margin
    // is added before scaling to pixels.
    const qreal y = (page.margins.top() + hit.rect.top()) * pixelsPerMm();
    const int top = pageTop(hit.page) + int(y);
    QScrollBar *bar = verticalScrollBar();
    // The view scrolls only when the hit lies above it or in its last 40 px, then puts the hit a
    // third of the way down.
    if (top < bar->value() || top > bar->value() + viewport()->height() - 40)
      bar->setValue(top - viewport()->height() / 3);
    m_page = hit.page + 1;
    notePageChange();
  }
  viewport()->update();
}

void PageView::scrollBy(int dy) { verticalScrollBar()->setValue(verticalScrollBar()->value() + dy); }

quint64 PageView::tileKey(int index, const QPoint &tile) {
  // The page index sits above bit 40, the row in bits 20 to 39 and the column below; rows and
  // columns must stay under 2^20 to keep the fields apart.
  return (quint64(quint32(index)) << 40) | (quint64(quint32(tile.y())) << 20) | quint64(quint32(tile.x()));
}

QImage PageView::tileImage(int index, const QPoint &tile) {
  const quint64 key = tileKey(index, tile);
  auto it = m_tiles.find(key);
  if (it != m_tiles.end()) return *it;
  const report::Page &page = m_doc->pages.at(index);
  // Clipped to the page, so tiles on the right and bottom edges are smaller than TileSize.
  const QRect area = QRect(tile * TileSize, QSize(TileSize, TileSize)) & QRect(QPoint(0, 0), pagePixels(index));
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  report::RenderOptions options;
  QVector<QRectF> current;  // every part of the current hit on this page
  for (int i = 0; i < m_hits.size(); ++i) {
    const report::FindHit &hit = m_hits.at(i);
    // A hit can run over several pages: its first part plus those in more, and only the parts on
    // this page are marked.
    QVector<report::FindHitPart> parts = hit.more;
    parts.prepend({hit.page, hit.rect});
    for (const report::FindHitPart &part : parts) {
      if (part.page != index) continue;
      options.highlights.append(part.rect);
      if (i == m_currentHit) current.append(part.rect);
    }
  }
  QPainter p(&image);
  // The whole page is painted at the zoom; the tile's image holds its part.
  p.translate(-area.topLeft());
  report::PaintPage(p, page, QRectF(QPointF(0, 0), QSizeF(pagePixels(index))), options);
  const qreal k = pixelsPerMm();
  const QPointF origin(page.margins.left(), page.margins.top());
  p.setPen(QPen(QColor(220, 60, 0), 2));
  p.setBrush(Qt::NoBrush);
  for (const QRectF &r : current)
    p.drawRect(QRectF((origin + r.topLeft()) * k, r.size() * k).adjusted(-1, -1, 1, 1));
  p.end();
  return *m_tiles.insert(key, image);
}

void PageView::paintEvent(QPaintEvent *event) {
  QPainter p(viewport());
  const int top = verticalScrollBar()->value();
  const int bottom = top + viewport()->height();
  // Only the parts of the pages in view are painted and kept: memory follows
  // the view's size, not the zoom.
  QSet<quint64> shown;
  for (int i = 0; i < pageCount(); ++i) {
    // pageTop(i + 1) is the next page's top, or the content height for the last page, which is why
    // m_tops holds one extra entry.
    if (pageTop(i + 1) < top || pageTop(i) > bottom) continue;
    const QSize px = pagePixels(i);
    // Pages are centred in the wider of the content and the view, then shifted by the horizontal
    // scroll.
    const int x = (std::max(m_contentWidth, viewport()->width()) - px.width()) / 2 -
                  horizontalScrollBar()->value();
    const QRect target(QPoint(x, pageTop(i) - top), px);
    p.fillRect(target.translated(3, 3), QColor(0, 0, 0, 90));
    // The part of the page in the viewport, in the page's own pixels, chooses the tile rows and
    // columns to draw.
    const QRect visible = (target & viewport()->rect()).translated(-target.topLeft());
    if (visible.isEmpty()) continue;
    for (int row = visible.top() / TileSize; row <= visible.bottom() / TileSize; ++row)
      for (int col = visible.left() / TileSize; col <= visible.right() / TileSize; ++col) {
        const QPoint tile(col, row);
        shown.insert(tileKey(i, tile));
        const QRect at = QRect(tile * TileSize, QSize(TileSize, TileSize)).translated(target.topLeft());
        if (at.intersects(event->rect())) p.drawImage(at.topLeft(), tileImage(i, tile));
      }
  }
  // Tiles not drawn in this pass are freed, so the cache holds only what is in view.
  for (auto it = m_tiles.begin(); it != m_tiles.end();)
    it = shown.contains(it.key()) ? std::next(it) : m_tiles.erase(it);
}

void PageView::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  // Scroll ranges follow the new viewport size; fitZoom then may change the zoom for the fitting
  // modes.
  relayout();
  fitZoom();
}

void PageView::scrollContentsBy(int, int) {
  // paintEvent draws everything from the scroll values, so a scroll only needs a repaint.
  viewport()->update();
  if (m_scrollingTo) return;
  m_page = pageAtScroll();
  notePageChange();
}

void PageView::wheelEvent(QWheelEvent *event) {
  // Scrolls, never zooms: 20 px per event, towards the top for a forward turn.
  const int steps = event->angleDelta().y();
  if (steps != 0) scrollBy(steps > 0 ? -WheelStep : WheelStep);
  event->accept();
}

void PageView::mousePressEvent(QMouseEvent *event) {
  setFocus();
  // clicked is emitted before the base class handles the press.
  emit clicked();
  QAbstractScrollArea::mousePressEvent(event);
}

void PageView::notePageChange() {
  const int page = m_page;
  // Repeated notes of the same page emit nothing.
  if (page == m_lastPage) return;
  m_lastPage = page;
  emit pageChanged(page);
}
