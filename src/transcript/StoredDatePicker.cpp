#include "transcript/StoredDatePicker.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// The picker shows its special text on its first day, and only a text that
// is not empty: an empty stored value is shown as a blank.
const QString Blank = QStringLiteral(" ");

// Keys that leave the date as it is: moving on, closing, copying.
bool keepsTheDate(const QKeyEvent *key) {
  switch (key->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_Meta:
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Home:
  case Qt::Key_End:
    return true;
  default:
    return key->matches(QKeySequence::Copy);
  }
}

bool onCalendarArrow(QDateTimeEdit *picker, const QPoint &at) {
  if (!picker->calendarPopup()) return false;
  QStyleOptionComboBox option;
  option.initFrom(picker);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  return picker->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, at, picker) ==
         QStyle::SC_ComboBoxArrow;
}

// Watches the picker while it shows a stored text: an edit starts from today.
class StoredTextGuard : public QObject {
public:
  explicit StoredTextGuard(QDateTimeEdit *picker) : QObject(picker), m_picker(picker) {
    setObjectName(QStringLiteral("StoredTextGuard"));
    picker->installEventFilter(this);
  }

  bool eventFilter(QObject *, QEvent *event) override {
    if (!ShowsStoredText(m_picker)) return false;
    bool edits = false;
    switch (event->type()) {
    case QEvent::KeyPress:
      edits = !keepsTheDate(static_cast<QKeyEvent *>(event));
      break;
    case QEvent::Wheel:
      edits = true;
      break;
    case QEvent::MouseButtonPress:
      edits = onCalendarArrow(m_picker, static_cast<QMouseEvent *>(event)->position().toPoint());
      break;
    default:
      break;
    }
    if (edits) {
      m_picker->setSpecialValueText(QString());
      m_picker->setDate(QDate::currentDate());
      m_picker->setSelectedSection(QDateTimeEdit::YearSection);
    }
    return false;
  }

private:
  QDateTimeEdit *m_picker;
};

} // namespace

void ShowStoredText(QDateTimeEdit *picker, const QString &text) {
  if (!picker->findChild<StoredTextGuard *>(QStringLiteral("StoredTextGuard"), Qt::FindDirectChildrenOnly))
    new StoredTextGuard(picker);
  picker->setSpecialValueText(text.isEmpty() ? Blank : text);
  picker->setDate(picker->minimumDate());
}

bool ShowsStoredText(const QDateTimeEdit *picker) {
  return !picker->specialValueText().isEmpty() && picker->date() == picker->minimumDate();
}

QString StoredTextShown(const QDateTimeEdit *picker) {
  if (!ShowsStoredText(picker) || picker->specialValueText() == Blank) return {};
  return picker->specialValueText();
}
