// A record set shown in a grid: read-only, values as text, titles and
// alignment from the grid's column list.
#include "platform/core/RecordSetModel.h"

namespace db {

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setRecordSet(const RecordSet &rs) {
  beginResetModel();
  m_rs = rs;
  mapColumns();
  endResetModel();
}

void RecordSetModel::setColumns(const QVector<Column> &columns) {
  beginResetModel();
  m_columns = columns;
  mapColumns();
  endResetModel();
}

// A listed field the record set lacks stays an empty column rather than
// failing: the grid's columns are laid out before any search has run.
void RecordSetModel::mapColumns() {
  m_fieldIndex.clear();
  if (m_columns.isEmpty()) {
    for (int i = 0; i < m_rs.fieldNames().size(); ++i) m_fieldIndex << i;
  } else {
    for (const Column &c : m_columns) m_fieldIndex << m_rs.fieldIndex(c.field);
  }
}

int RecordSetModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : m_rs.count();
}

int RecordSetModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(m_fieldIndex.size());
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= m_rs.count() || index.column() >= m_fieldIndex.size())
    return {};
  const int field = m_fieldIndex[index.column()];
  switch (role) {
  case Qt::DisplayRole:
    return field < 0 ? QString() : m_rs.value(index.row(), field).toString();
  case Qt::UserRole:  // the stored value itself
    return field < 0 ? QVariant() : m_rs.value(index.row(), field);
  case Qt::TextAlignmentRole:  // as int: what the item views of this Qt read
    if (m_columns.isEmpty()) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return int(m_columns[index.column()].align);
  default:
    return {};
  }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= m_fieldIndex.size())
    return QAbstractTableModel::headerData(section, o, role);
  if (role == Qt::DisplayRole) {
    if (!m_columns.isEmpty()) return m_columns[section].title;
    return m_rs.fieldNames().value(section);
  }
  if (role == Qt::TextAlignmentRole) return int(m_titleAlign);
  return {};
}

} // namespace db
