#pragma once
// A framed group of radio buttons laid out in columns, one chosen at most:
// items are set as texts, the choice is read as an index (-1: none).
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace records {

class RadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit RadioGroup(QWidget *parent = nullptr);

  void setColumns(int columns);
  void setItems(const QStringList &items);  // none chosen afterwards
  QStringList items() const { return m_items; }
  int itemIndex() const;
  void setItemIndex(int index);
  QString chosenText() const;  // empty when none is chosen

private:
  QButtonGroup *m_buttons;
  QGridLayout *m_grid;
  QStringList m_items;
  int m_columns = 1;
};

} // namespace records
