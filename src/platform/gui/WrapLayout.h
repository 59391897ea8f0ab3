#pragma once
// A row layout that folds: its controls stand left to right and those that do
// not fit the width continue on the next row, so a narrow window keeps every
// control on screen. Hidden controls take no room.
#include <QLayout>
#include <QList>

class WrapLayout : public QLayout {
public:
  explicit WrapLayout(QWidget *parent = nullptr, int spacing = 2);
  ~WrapLayout() override;

  // Moves the items of an existing layout into a new WrapLayout on the same
  // widget (spacers are dropped) and returns it.
  static WrapLayout *replaceLayoutOf(QWidget *widget);

  void addItem(QLayoutItem *item) override;
  int count() const override { return int(m_items.size()); }
  QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem *takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;  // everything on one row
  void setGeometry(const QRect &rect) override;

  // How many rows the controls take at the layout's current width.
  int rowCount() const { return m_rows; }

private:
  int arrange(const QRect &rect, bool apply) const;  // returns the height used

  QList<QLayoutItem *> m_items;
  int m_spacing;
  mutable int m_rows = 1;
};
