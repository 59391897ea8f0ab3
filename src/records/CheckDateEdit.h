#pragma once
// A date picker with a check box in front: the date takes part only while the
// box is ticked. Shows the date as "yyyy-MM-dd" with a calendar drop-down.
#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace records {

class CheckDateEdit : public QWidget {
  Q_OBJECT
public:
  explicit CheckDateEdit(QWidget *parent = nullptr);

  bool isChecked() const;
  void setChecked(bool on);
  QDate date() const;
  void setDate(const QDate &date);

  QCheckBox *checkBox() const { return m_check; }
  QDateEdit *dateEdit() const { return m_edit; }

private:
  QCheckBox *m_check;
  QDateEdit *m_edit;
};

} // namespace records
