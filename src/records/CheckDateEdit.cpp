/*
 * Builds a check box and a date edit side by side in a row with no margins, where the date edit
 * takes the spare width. The state accessors pass straight through to the two child widgets.
 */
#include "records/CheckDateEdit.h"

#include "platform/gui/PickerTab.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace records {

CheckDateEdit::CheckDateEdit(QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  m_check = new QCheckBox(this);
  m_check->setObjectName(QStringLiteral("check"));
  m_edit = new QDateEdit(this);
  m_edit->setObjectName(QStringLiteral("date"));
  m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  m_edit->setCalendarPopup(true);
  TabLeavesPicker(m_edit);
  row->addWidget(m_check);
  row->addWidget(m_edit, 1);
  // Focus given to this widget goes on to the date edit, so tabbing in lands on the date rather
  // than on the box.
  setFocusProxy(m_edit);
  setFocusPolicy(Qt::StrongFocus);
}

bool CheckDateEdit::isChecked() const { return m_check->isChecked(); }
void CheckDateEdit::setChecked(bool on) { m_check->setChecked(on); }
QDate CheckDateEdit::date() const { return m_edit->date(); }
void CheckDateEdit::setDate(const QDate &date) { m_edit->setDate(date); }

} // namespace records
