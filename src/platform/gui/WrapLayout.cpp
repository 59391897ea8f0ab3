/*
 * Lays out widgets left to right and starts a new row when the next one would pass the right edge,
 * as text wraps. arrange serves both setGeometry, which places the items, and heightForWidth,
 * which only measures. It also stores the row count in m_rows. replaceLayoutOf moves a widget's
 * existing layout into a new wrap layout, keeping its margins and spacing. The layout owns its
 * items and deletes them when destroyed.
 */
#include "platform/gui/WrapLayout.h"

#include <QWidget>

WrapLayout::WrapLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing) {}

// takeAt removes each item from the list, so the loop ends once it is empty.
WrapLayout::~WrapLayout() {
  while (QLayoutItem *item = takeAt(0)) delete item;
}

WrapLayout *WrapLayout::replaceLayoutOf(QWidget *widget) {
  QLayout *old = widget->layout();
  QList<QWidget *> widgets;
  QMargins margins(0, 0, 0, 0);
  int spacing = 2;
  if (old) {
    margins = old->contentsMargins();
    if (old->spacing() >= 0) spacing = old->spacing();
    // Only widgets move across; spacers and nested layouts are deleted. The old layout must go
    // before the new one is made, as a widget holds one layout at a time.
    while (QLayoutItem *item = old->takeAt(0)) {
      if (item->widget()) widgets.append(item->widget());
      delete item;
    }
    delete old;
  }
  auto *wrap = new WrapLayout(widget, spacing);
  wrap->setContentsMargins(margins);
  for (QWidget *w : widgets) wrap->addWidget(w);
  return wrap;
}

void WrapLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *WrapLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

// Measures without moving anything; the rect's height plays no part.
int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapLayout::minimumSize() const {
  // The widest single control: anything narrower folds onto more rows.
  QSize size;
  for (QLayoutItem *item : m_items)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (QLayoutItem *item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The hint puts every shown item in a single row.
    width += (width > 0 ? m_spacing : 0) + hint.width();
    height = qMax(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect &rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // Rows are gathered first, so each control can be centred in its row's height.
  struct Row {
    QList<QLayoutItem *> items;
    int height = 0;
  };
  QList<Row> rows(1);
  int x = 0;
  for (QLayoutItem *item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // A row's first item always stays, even when it is wider than the area. Example: width 200,
    // spacing 2, hints 90, 90, 30 give 90, then 182, then 214 > 200, so the third item starts a
    // new row.
    if (!rows.last().items.isEmpty() && x + m_spacing + hint.width() > area.width()) {
      rows.append(Row());
      x = 0;
    }
    x += (rows.last().items.isEmpty() ? 0 : m_spacing) + hint.width();
    rows.last().items.append(item);
    rows.last().height = qMax(rows.last().height, hint.height());
  }
  int y = area.top();
  for (const Row &row : rows) {
    int left = area.left();
    for (QLayoutItem *item : row.items) {
      const QSize hint = item->sizeHint();
      // An item wider than the area is narrowed to its width.
      const int width = qMin(hint.width(), area.width());
      // Example: a 20-high item in a 24-high row sits 2 below the row's top.
      if (apply) item->setGeometry(QRect(left, y + (row.height - hint.height()) / 2, width, hint.height()));
      left += width + m_spacing;
    }
    y += row.height + m_spacing;
  }
  // arrange is const; m_rows must be mutable for this to compile.
  m_rows = int(rows.size());
  const QMargins m = contentsMargins();
  // y ends one spacing past the last row. Example: rows 24 and 20, spacing 2, margins 3 and 3 give
  // 48 − 2 + 6 = 52; an empty layout gives just the margins.
  return y - m_spacing - area.top() + m.top() + m.bottom();
}
