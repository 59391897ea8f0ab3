/*
 * Helpers shared by the transcript search windows. PrepareFilters sets up the filter boxes once.
 * ReadFilters turns the boxes into TranscriptFilters for the statement builders. SearchResult
 * keeps the last record set and the grid that shows it. Its state is m_rows and m_bound: the grid
 * stays unbound, showing titles only, until show() runs or a result with rows arrives, and from
 * then on every result goes straight to the model.
 */
#include "records/SearchPanel.h"

#include "app/kit/PubTool.h"
#include "app/core/Utils.h"
#include "platform/core/RecordSetModel.h"
#include "platform/gui/GridLook.h"
#include "records/CheckDateEdit.h"
#include "records/FilterKeys.h"
#include "records/ListGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace records {

void PrepareFilters(const FilterBoxes &boxes, const QString &typeSection) {
  SetGbkMaxLength(boxes.name, 8);
  TypeCapitals(boxes.name);
  AcceptDigitsOnly(boxes.rowLimit);
  boxes.rowLimit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  const QDate today = QDate::currentDate();
  boxes.start->setDate(today);
  // The end defaults to six days after the start: a start on the 1st gives an end on the 7th.
  boxes.end->setDate(today.addDays(6));
  // Both dates start unticked, so no date filter applies until the user ticks one.
  boxes.start->setChecked(false);
  boxes.end->setChecked(false);

  boxes.interviewType->clear();
  // The no-filter entry comes first, ahead of the dictionary entries.
  boxes.interviewType->addItem(allEntriesText());
  boxes.interviewType->addItems(ReadDictList(ProgramPath(QStringLiteral("sys/zdxx.ini")), typeSection));
  boxes.sex->clear();
  boxes.sex->addItems({allEntriesText(), QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其他")});
  SelectComboItem(boxes.interviewType, allEntriesText());
  SelectComboItem(boxes.sex, allEntriesText());
}

TranscriptFilters ReadFilters(const FilterBoxes &boxes) {
  const QString limit = normalizedRowLimit(boxes.rowLimit->text());
  // The box is rewritten only when its text changes: " 35 " trims to "35" and is left alone, while
  // "" or "abc" becomes "20".
  if (limit != TrimText(boxes.rowLimit->text())) boxes.rowLimit->setText(limit);

  TranscriptFilters f;
  f.caseName = boxes.caseName->text();
  f.interviewType = boxes.interviewType->currentText();
  f.name = boxes.name->text();
  f.sex = boxes.sex->currentText();
  f.startChecked = boxes.start->isChecked();
  f.start = boxes.start->date();
  f.endChecked = boxes.end->isChecked();
  f.end = boxes.end->date();
  // The limit is read after the write-back, so the filters carry the normalized text.
  f.rowLimit = boxes.rowLimit->text();
  return f;
}

SearchResult::SearchResult(ListGrid *grid, db::RecordSetModel *model, const QVector<GridColumn> &columns)
    : m_grid(grid), m_model(model) {
  QVector<db::RecordSetModel::Column> modelColumns;
  QVector<int> weights;
  for (const GridColumn &c : columns) {
    modelColumns.append({QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.align});
    weights << c.weight;
  }
  m_model->setColumns(modelColumns);
  m_grid->setModel(m_model);
  m_grid->setCountShown(false);
  // The last column is hidden, so columns must not be empty.
  m_grid->setColumnHidden(int(columns.size()) - 1, true);
  grid::setColumnWeights(m_grid, weights);
}

void SearchResult::show() {
  m_bound = true;
  m_model->setRecordSet(m_rows);
  m_grid->setCountShown(true);
  // The current row is set only when none exists, so a row the user picked survives rebinding.
  if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void SearchResult::take(const db::RecordSet &rows, QLabel *label) {
  m_rows = rows;
  // Once bound, every result replaces the grid's rows, an empty one included; before that, an
  // empty result leaves the grid untouched.
  if (m_bound) m_model->setRecordSet(m_rows);
  if (m_rows.isEmpty()) {
    label->setText(NoMatchText());
  } else {
    // A result with rows binds the grid even on the first search.
    show();
    label->clear();
  }
}

int SearchResult::chosenRow() const {
  if (m_rows.isEmpty()) return -1;
  const QModelIndex current = m_grid->currentIndex();
  // While the grid is unbound, the first row is chosen. With three rows and the cursor on row 2 of
  // a bound grid, the chosen row is 2.
  const int row = m_bound && current.isValid() ? current.row() : 0;
  // A current row beyond the stored rows yields -1 rather than an index out of range.
  return row < m_rows.count() ? row : -1;
}

QString SearchResult::idOf(int row) const {
  return QString::number(m_rows.value(row, QStringLiteral("id")).toLongLong());
}

QString NoMatchText() { return QStringLiteral(" 0 条匹配记录"); }

} // namespace records
