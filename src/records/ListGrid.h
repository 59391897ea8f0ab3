#pragma once
// The transcript list's grid: the program's grid look, two-level column
// titles (a bar in a title, "group|title", puts the title under a group
// heading shared by neighbouring columns) and one footer row that counts the
// rows under the first column, in red.
#include <QHeaderView>
#include <QTableView>

namespace records {

// Column titles in two levels. A title without a bar fills both levels.
class TwoLevelHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit TwoLevelHeader(QWidget *parent = nullptr);

  static QString groupOf(const QString &title);  // "" without a bar
  static QString ownOf(const QString &title);    // the part after the bar

protected:
  QSize sizeHint() const override;
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
  QString titleOf(int logicalIndex) const;
  void paintCell(QPainter *painter, const QRect &rect, const QRect &clip, const QString &text,
                 int logicalIndex) const;
};

class ListGrid : public QTableView {
  Q_OBJECT
public:
  explicit ListGrid(QWidget *parent = nullptr);

  // The footer's text in a column; empty for columns without a footer value.
  QString footerText(int column) const;
  QWidget *footer() const { return m_footer; }
  TwoLevelHeader *titles() const { return m_titles; }

  void setModel(QAbstractItemModel *model) override;
  // Whether the footer counts the rows (off while the grid shows no result).
  void setCountShown(bool on);

signals:
  // A double-click anywhere on the grid: a row, the empty space below the
  // rows, the titles or the row indicator. It stands for the current row.
  void gridDoubleClicked();

protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void updateGeometries() override;

private:
  void placeFooter();
  TwoLevelHeader *m_titles;
  QWidget *m_footer = nullptr;
  bool m_placing = false;
  bool m_countShown = true;
};

} // namespace records
