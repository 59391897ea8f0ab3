/*
 * A group box that lays out radio buttons in a grid. The buttons belong to a QButtonGroup whose
 * ids are the item indices, so the group's checked id is the chosen index, or -1 when none is
 * checked. setItems rebuilds every button, so changing columns or items always clears the choice.
 */
#include "records/petition/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace records {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this)), m_grid(new QGridLayout(this)) {
  // Opaque, so that what lies under the group stays hidden.
  setAutoFillBackground(true);
}

void RadioGroup::setColumns(int columns) {
  // At least one column, which also keeps the row count in setItems from dividing by zero. The
  // current items are laid out again.
  m_columns = qMax(1, columns);
  setItems(m_items);
}

void RadioGroup::setItems(const QStringList &items) {
  // The old buttons are taken out of the group before deletion, so their ids can be reused for the
  // new items.
  for (QAbstractButton *b : m_buttons->buttons()) {
    m_buttons->removeButton(b);
    delete b;
  }
  m_items = items;
  // Filled down each column first, as a radio group lays out its items.
  const int rows = (int(items.size()) + m_columns - 1) / m_columns;
  for (int c = 0; c < m_columns; ++c) m_grid->setColumnStretch(c, 1);
  for (int i = 0; i < items.size(); ++i) {
    auto *b = new QRadioButton(items.at(i), this);
    m_buttons->addButton(b, i);
    // An empty list never reaches here; the rows guard only keeps the expression defined.
    m_grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
  }
}

int RadioGroup::itemIndex() const { return m_buttons->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  // An index with no button (for example -1) falls through and clears the current choice.
  if (QAbstractButton *b = m_buttons->button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton *checked = m_buttons->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button. Exclusivity is turned off for the
    // uncheck and then restored.
    m_buttons->setExclusive(false);
    checked->setChecked(false);
    m_buttons->setExclusive(true);
  }
}

QString RadioGroup::chosenText() const {
  const int i = itemIndex();
  // Since ids equal list positions, any checked id is a valid index into m_items.
  return i >= 0 ? m_items.at(i) : QString();
}

} // namespace records
