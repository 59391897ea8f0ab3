#pragma once
// The grids' find dialog (Ctrl+F): looks for a text in the cells' shown text,
// from the cell after the current one onwards, row by row, wrapping round.
#include <QDialog>
#include <QModelIndex>
#include <QPointer>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace grid {

// The first cell after from (row by row, left to right, wrapping round and
// ending with from itself) whose shown text contains text; invalid when none
// does or text is empty. An invalid from starts at the first cell.
QModelIndex findCell(const QAbstractItemModel *model, const QModelIndex &from, const QString &text,
                     Qt::CaseSensitivity cs = Qt::CaseInsensitive);

class GridFindDialog : public QDialog {
  Q_OBJECT
public:
  explicit GridFindDialog(QTableView *view);

  QLineEdit *edtFind;
  QCheckBox *chkCase;
  QPushButton *btnFindNext;
  QPushButton *btnClose;

public slots:
  // Moves the grid's current row to the next match; tells when there is none.
  bool findNext();

private:
  QPointer<QTableView> m_view;
};

// Ctrl+F on the grid opens (or brings forward) its find dialog.
void installFindDialog(QTableView *view);
GridFindDialog *openFindDialog(QTableView *view);

} // namespace grid
