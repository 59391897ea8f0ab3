#include "platform/gui/GridLook.h"

#include "platform/gui/GridFind.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

namespace grid {
namespace {

// Keeps the columns filling the viewport in fixed proportions.
class ColumnFitter : public QObject {
public:
  explicit ColumnFitter(QTableView *view) : QObject(view), m_view(view) {
    setObjectName(QStringLiteral("ColumnFitter"));
    view->viewport()->installEventFilter(this);
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
      m_equal = true;  // new columns start with equal shares unless weighted
      fit();
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int, int, int) {
      if (m_fitting || !m_view) return;
      // A drag by the user: the widths as they now stand become the shares.
      QHeaderView *h = m_view->horizontalHeader();
      m_weights.clear();
      for (int i = 0; i < h->count(); ++i) m_weights << h->sectionSize(i);
    });
  }

  void setWeights(const QVector<int> &weights) {
    m_weights = weights;
    fit();
  }

  void fit() {
    if (!m_view) return;
    if (m_fitting) {
      // Resizing the columns can resize the viewport in turn (a scroll bar
      // or the row indicator appears); fit again once this pass is done.
      m_again = true;
      return;
    }
    for (int pass = 0; pass < 3; ++pass) {
      m_again = false;
      fitOnce();
      if (!m_again) break;
    }
  }

private:
  void fitOnce() {
    QHeaderView *header = m_view->horizontalHeader();
    QVector<int> shown;
    for (int i = 0; i < header->count(); ++i)
      if (!header->isSectionHidden(i)) shown << i;
    const int available = m_view->viewport()->width();
    if (shown.isEmpty() || available <= 0) return;

    QVector<double> share;
    double total = 0;
    for (int i : shown) {
      double w = 1;
      if (i < m_weights.size() && m_weights[i] > 0) w = m_weights[i];
      else if (!m_equal && header->sectionSize(i) > 0) w = header->sectionSize(i);
      share << w;
      total += w;
    }

    m_fitting = true;
    int used = 0;
    for (int k = 0; k < shown.size(); ++k) {
      int width = k + 1 == shown.size() ? available - used : int(available * share[k] / total);
      width = qMax(width, header->minimumSectionSize());
      header->resizeSection(shown[k], width);
      used += width;
    }
    m_fitting = false;
    m_equal = false;
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // Show too: while a window is being shown the viewport can still change
    // size after its pending resize event has gone out. The event's type is
    // asked first: the viewport's last events come while the view is being
    // destroyed and is no table view any more.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && m_view &&
        watched == m_view->viewport())
      fit();
    return false;
  }

private:
  QPointer<QTableView> m_view;
  QVector<int> m_weights;
  bool m_fitting = false;
  bool m_again = false;
  bool m_equal = true;
};

ColumnFitter *fitterOf(QTableView *view) {
  auto *fitter = view->findChild<ColumnFitter *>(QStringLiteral("ColumnFitter"), Qt::FindDirectChildrenOnly);
  return fitter ? fitter : new ColumnFitter(view);
}

} // namespace

void applyGridLook(QTableView *view) {
  if (!view) return;
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  view->setFont(font);

  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setShowGrid(true);
  view->setFrameShape(QFrame::StyledPanel);
  view->setWordWrap(false);
  view->setAlternatingRowColors(false);

  QHeaderView *titles = view->horizontalHeader();
  titles->setVisible(true);
  titles->setSectionResizeMode(QHeaderView::Interactive);
  titles->setDefaultAlignment(Qt::AlignCenter);
  titles->setHighlightSections(false);
  titles->setStretchLastSection(false);

  // The row indicator: a narrow row header marking the current row.
  QHeaderView *rows = view->verticalHeader();
  rows->setVisible(true);
  rows->setSectionResizeMode(QHeaderView::Interactive);
  rows->setDefaultSectionSize(QFontMetrics(font).height() + 6);
  rows->setHighlightSections(true);

  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fitterOf(view)->fit();
  installFindDialog(view);
}

void setColumnWeights(QTableView *view, const QVector<int> &weights) {
  if (view) fitterOf(view)->setWeights(weights);
}

void fitColumns(QTableView *view) {
  if (view) fitterOf(view)->fit();
}

} // namespace grid
