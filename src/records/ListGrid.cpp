/*
 * ListGrid is a table view that uses TwoLevelHeader for its titles and keeps a Footer strip below
 * its viewport. The header splits each title at its first bar and draws one group cell across
 * neighbouring columns of that group. placeFooter reserves a bottom viewport margin after every
 * resize or geometry update and places the footer in it. The footer repaints when columns resize,
 * the table scrolls sideways or the model's rows change. Double-clicks on rows, titles, row
 * indicator or footer all emit one signal.
 */
#include "records/ListGrid.h"

#include "platform/gui/GridLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace records {

// ---- titles ------------------------------------------------------------------

TwoLevelHeader::TwoLevelHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
  setDefaultAlignment(Qt::AlignCenter);
  setSectionsClickable(false);
}

QString TwoLevelHeader::groupOf(const QString &title) {
  // Only the first bar splits the title: for "A|B|C" the group is "A" and the own title is "B|C".
  const int bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? QString() : title.left(bar);
}

QString TwoLevelHeader::ownOf(const QString &title) {
  const int bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? title : title.mid(bar + 1);
}

QString TwoLevelHeader::titleOf(int logicalIndex) const {
  return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                 : QString();
}

QSize TwoLevelHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  // This gives two lines of text with 6 pixels of padding each; a font 14 pixels high gives a
  // header 40 high.
  s.setHeight(2 * (fontMetrics().height() + 6));
  return s;
}

void TwoLevelHeader::paintCell(QPainter *painter, const QRect &rect, const QRect &clip,
                               const QString &text, int logicalIndex) const {
  painter->save();
  // The clip keeps drawing inside this section, so an oversized group cell paints only this
  // section's slice of it.
  painter->setClipRect(clip);
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = logicalIndex;
  opt.text = text;
  opt.textAlignment = Qt::AlignCenter;
  opt.position = QStyleOptionHeader::Middle;
  style()->drawControl(QStyle::CE_Header, &opt, painter, this);
  painter->restore();
}

void TwoLevelHeader::paintSection(QPainter *painter, const QRect &rect, int section) const {
  if (!rect.isValid()) return;
  const QString title = titleOf(section);
  const QString group = groupOf(title);
  if (group.isEmpty()) {
    paintCell(painter, rect, rect, title, section);
    return;
  }
  // The group heading spans every neighbouring visible column of the same
  // group; each column paints its own slice of that one cell.
  const int half = rect.height() / 2;
  int first = visualIndex(section), last = first;
  auto sameGroup = [&](int visual) {
    const int li = logicalIndex(visual);
    return li >= 0 && groupOf(titleOf(li)) == group;
  };
  while (first > 0 && sameGroup(first - 1)) --first;
  while (last + 1 < count() && sameGroup(last + 1)) ++last;
  // The group cell starts as this section's rect and grows over each visible column of the group.
  // Hidden columns are skipped, so they add no width.
  int left = rect.left(), right = rect.right();
  for (int v = first; v <= last; ++v) {
    const int li = logicalIndex(v);
    if (isSectionHidden(li)) continue;
    left = qMin(left, sectionViewportPosition(li));
    right = qMax(right, sectionViewportPosition(li) + sectionSize(li) - 1);
  }
  const QRect top(rect.left(), rect.top(), rect.width(), half);
  // The cell is drawn at full group width but clipped to this section's top half, so the sections
  // together show one continuous heading.
  paintCell(painter, QRect(QPoint(left, rect.top()), QPoint(right, rect.top() + half - 1)), top,
            group, section);
  const QRect bottom(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
  paintCell(painter, bottom, bottom, ownOf(title), section);
}

// ---- footer --------------------------------------------------------------------

namespace {

class Footer : public QWidget {
public:
  explicit Footer(ListGrid *grid) : QWidget(grid), m_grid(grid) {
    setObjectName(QStringLiteral("footer"));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::red);
    setPalette(p);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    QHeaderView *h = m_grid->horizontalHeader();
    // Section positions are relative to the viewport, but the footer starts at the frame, so the
    // row indicator's width is added while it shows.
    const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i)) continue;
      const QRect cell(offset + h->sectionViewportPosition(i), 0, h->sectionSize(i), height());
      painter.setPen(palette().color(QPalette::Mid));
      painter.drawLine(cell.topRight(), cell.bottomRight());
      const QString text = m_grid->footerText(i);
      if (text.isEmpty()) continue;
      painter.setPen(Qt::red);
      painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
  }

private:
  ListGrid *m_grid;
};

} // namespace

ListGrid::ListGrid(QWidget *parent) : QTableView(parent) {
  m_footer = new Footer(this);
  m_titles = new TwoLevelHeader(this);
  setHorizontalHeader(m_titles);
  grid::applyGridLook(this);
  setAlternatingRowColors(true);
  // Column widths and sideways scrolling move the footer's cells, so each one repaints it.
  connect(m_titles, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
          qOverload<>(&QWidget::update));
  // The titles and the row indicator get their clicks in their viewports.
  for (QWidget *w : {m_titles->viewport(), verticalHeader()->viewport(), m_footer}) w->installEventFilter(this);
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent *event) {
  QTableView::mouseDoubleClickEvent(event);
  emit gridDoubleClicked();
}

bool ListGrid::eventFilter(QObject *watched, QEvent *event) {
  // This receives double-clicks from the title and row-indicator viewports and from the footer.
  // The event still goes on to the base filter.
  if (event->type() == QEvent::MouseButtonDblClick) emit gridDoubleClicked();
  return QTableView::eventFilter(watched, event);
}

QString ListGrid::footerText(int column) const {
  // The row count of the shown result, under the first column.
  if (column != 0 || !model() || !m_countShown) return QString();
  return QString::number(model()->rowCount());
}

void ListGrid::setModel(QAbstractItemModel *model) {
  // The old model's connections to the footer are cut, so its row changes stop repainting this
  // footer.
  if (QAbstractItemModel *old = this->model()) disconnect(old, nullptr, m_footer, nullptr);
  QTableView::setModel(model);
  if (model) {
    auto repaint = [this] { m_footer->update(); };
    connect(model, &QAbstractItemModel::modelReset, m_footer, repaint);
    connect(model, &QAbstractItemModel::rowsInserted, m_footer, repaint);
    connect(model, &QAbstractItemModel::rowsRemoved, m_footer, repaint);
  }
  m_footer->update();
}

void ListGrid::setCountShown(bool on) {
  m_countShown = on;
  if (m_footer) m_footer->update();
}

void ListGrid::placeFooter() {
  // m_placing stops re-entry, because setting the margins lays the view out again and calls back
  // here. The null check covers calls made before the footer exists.
  if (m_placing || !m_footer) return;
  m_placing = true;
  // The table lays out its titles and row indicator around the viewport;
  // the footer takes a strip below it, the other margins stay as laid out.
  const int h = fontMetrics().height() + 6;
  QMargins margins = viewportMargins();
  // The margins are set only when they differ, since each set triggers another layout.
  if (margins.bottom() != h) {
    margins.setBottom(h);
    setViewportMargins(margins);
  }
  const QRect vp = viewport()->geometry();
  QHeaderView *rows = verticalHeader();
  if (!rows->isHidden()) rows->setGeometry(rows->x(), vp.top(), rows->width(), vp.height());
  // A frame of 1 and a viewport right edge of 500 give a footer from x 1, 500 wide, just under the
  // viewport.
  m_footer->setGeometry(frameWidth(), vp.bottom() + 1, vp.right() + 1 - frameWidth(), h);
  m_footer->update();
  m_placing = false;
}

void ListGrid::resizeEvent(QResizeEvent *event) {
  QTableView::resizeEvent(event);
  placeFooter();
}

void ListGrid::updateGeometries() {
  QTableView::updateGeometries();
  placeFooter();
}

} // namespace records
