#pragma once
// A read-only table model over a record set, for the grids.
#include "platform/core/Database.h"
#include <QAbstractTableModel>

namespace db {

class RecordSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit RecordSetModel(QObject *parent = nullptr);

  void setRecordSet(const RecordSet &rs);
  const RecordSet &recordSet() const { return m_rs; }

  // Which fields show, in which order, under which title. Without columns every
  // field shows under its own name.
  struct Column { QString field; QString title; Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter; };
  void setColumns(const QVector<Column> &columns);
  const QVector<Column> &columns() const { return m_columns; }
  // How the column titles stand; centred unless set.
  void setTitleAlignment(Qt::Alignment align) { m_titleAlign = align; }

  QVariant fieldValue(int row, const QString &field) const { return m_rs.value(row, field); }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
  RecordSet m_rs;
  QVector<Column> m_columns;
  Qt::Alignment m_titleAlign = Qt::AlignCenter;
  QVector<int> m_fieldIndex;
  void mapColumns();
};

} // namespace db
