#pragma once
// The preview's page area: the pages of a prepared report one under the
// other, painted by the report renderer at the chosen zoom, with the hits of
// a find marked. Only the tiles of the pages that are in view are painted and
// kept, so memory does not grow with the zoom. It knows the current page (the
// one at the top of the view).
#include "platform/report/ReportModel.h"
#include "platform/report/TextFind.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

class PageView : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum class ZoomMode { Plain, PageWidth, WholePage };
  static constexpr qreal MinZoom = 0.25;
  static constexpr qreal MaxZoom = 10.0;

  explicit PageView(QWidget *parent = nullptr);

  // The pages shown; the view keeps its zoom and goes to page 1.
  void setDocument(const report::Document *doc);
  const report::Document *document() const { return m_doc; }

  qreal zoom() const { return m_zoom; }       // 1.0: the paper at its real size on screen
  ZoomMode zoomMode() const { return m_mode; }
  void setZoom(qreal zoom);                   // plain mode, kept within MinZoom..MaxZoom
  void setZoomMode(ZoomMode mode);            // page width / whole page follow the view's size

  int pageCount() const;
  int currentPage() const { return m_page; }  // 1-based; 0 without pages
  void setPage(int page);   // kept within 1 and the page count

  // Marks these hits (the current one stronger) and shows the current one.
  void setHits(const QVector<report::FindHit> &hits, int current);

  // Scrolls by pixels (a wheel step is 20 px).
  void scrollBy(int dy);

signals:
  void pageChanged(int page);
  // The zoom changed, also by itself where it follows the view's size.
  void zoomChanged(qreal zoom);
  void clicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  qreal pixelsPerMm() const;
  QSize pagePixels(int index) const;
  int pageTop(int index) const;  // content y of a page's top
  void relayout();
  void fitZoom();
  void applyZoom(qreal zoom);
  void notePageChange();
  int pageAtScroll() const;
  // The part of page index at the current zoom that tile (column, row) of
  // the page's TileSize grid covers, painted once and kept while in view.
  QImage tileImage(int index, const QPoint &tile);
  static quint64 tileKey(int index, const QPoint &tile);
  static constexpr int TileSize = 1024;  // pixels

  const report::Document *m_doc = nullptr;
  qreal m_zoom = 1.0;
  ZoomMode m_mode = ZoomMode::Plain;
  QVector<int> m_tops;  // content y of each page's top, and the content height last
  QVector<report::FindHit> m_hits;
  int m_currentHit = -1;
  QHash<quint64, QImage> m_tiles;  // painted tiles of the pages in view at the current zoom
  int m_contentWidth = 0;
  int m_page = 0;
  int m_lastPage = 0;
  bool m_scrollingTo = false;
};
