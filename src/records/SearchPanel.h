#pragma once
// What the transcript searches share: the list window and the petition window
// show the same filter boxes over table THXX and the same kind of result
// grid. Each window keeps its own columns, type list and date rules.
#include "platform/core/Database.h"
#include "records/core/TranscriptSearch.h"

#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
namespace db {
class RecordSetModel;
}

namespace records {

class CheckDateEdit;
class ListGrid;

// The filter boxes both searches have (the list's hidden case number is its own).
struct FilterBoxes {
  QLineEdit *caseName;       // edtAJMC
  QComboBox *interviewType;  // cmbTHLX
  QLineEdit *name;           // edtTHDXXM
  QComboBox *sex;            // cmbXB
  CheckDateEdit *start;      // dtPk_B
  CheckDateEdit *end;        // dtPk_E
  QLineEdit *rowLimit;       // edttk
};

// Key rules of the boxes, both dates unticked from today to six days on, the
// type list from the dictionary section typeSection of "sys/zdxx.ini", the
// sex list; both lists on "全部".
void PrepareFilters(const FilterBoxes &boxes, const QString &typeSection);

// The filters as the boxes hold them. A blank row limit, or one holding
// anything but digits (pasted), is first written back as the default.
TranscriptFilters ReadFilters(const FilterBoxes &boxes);

// A grid column: field, title (a bar puts the title under a group heading),
// relative width and alignment of the cells.
struct GridColumn {
  const char *field;
  const char *title;
  int weight;
  Qt::Alignment align;
};

// The result of a search and the grid that shows it. Until the first search
// with rows the grid shows its titles and no rows; from then on it is bound
// and shows every new result, an empty one included.
class SearchResult {
public:
  // The last column (the record id) is hidden.
  SearchResult(ListGrid *grid, db::RecordSetModel *model, const QVector<GridColumn> &columns);

  const db::RecordSet &rows() const { return m_rows; }
  bool bound() const { return m_bound; }

  // Binds the grid to the result; the first row becomes current.
  void show();
  // A new result; label says " 0 条匹配记录" when it has no rows, else is cleared.
  void take(const db::RecordSet &rows, QLabel *label);
  // The row the record actions act on: the current one, the first while the
  // grid is not bound; -1 without rows.
  int chosenRow() const;
  QString idOf(int row) const;

private:
  ListGrid *m_grid;
  db::RecordSetModel *m_model;
  db::RecordSet m_rows;
  bool m_bound = false;
};

// The result label's text when nothing matched.
QString NoMatchText();

} // namespace records
