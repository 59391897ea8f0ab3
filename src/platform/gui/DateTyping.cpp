#include "platform/gui/DateTyping.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolTip>

namespace {

struct Run {
  int start = 0;
  int length = 0;
};

// Where each part stands in the shown text. The pickers' formats are all
// numbers ("yyyy-MM-dd HH:mm"), one run of digits per part; any other text
// gives a different count and is left to the picker's own typing.
QList<Run> partsOf(const QString &text) {
  QList<Run> runs;
  for (int i = 0; i < text.size(); ++i) {
    if (!text.at(i).isDigit()) continue;
    Run r{i, 0};
    while (i < text.size() && text.at(i).isDigit()) ++i, ++r.length;
    runs << r;
  }
  return runs;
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

bool isSeparator(QChar c) { return c.isPrint() && !c.isLetterOrNumber(); }

// A key that only holds a modifier down: Shift before ":" is part of typing
// the separator.
bool modifierAlone(int key) {
  switch (key) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_AltGr:
  case Qt::Key_Meta:
  case Qt::Key_Super_L:
  case Qt::Key_Super_R:
  case Qt::Key_CapsLock:
  case Qt::Key_NumLock:
    return true;
  default:
    return false;
  }
}

bool leaves(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool steps(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

class DateTypingFilter : public QObject {
public:
  explicit DateTypingFilter(QDateTimeEdit *picker) : QObject(picker), m_picker(picker) {
    setObjectName(QStringLiteral("DateTypingFilter"));
    picker->installEventFilter(this);
    // A click on the text reaches the text field, not the picker.
    if (QLineEdit *text = field()) text->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (m_passing) return false;
    if (watched != m_picker) {
      if (event->type() == QEvent::MouseButtonPress) forget();
      return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
      return key(static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
      forget();
      if (ShowsNoDate(m_picker) &&
          onCalendarArrow(m_picker, static_cast<QMouseEvent *>(event)->position().toPoint())) {
        passOn(event);
        openOnToday();
        return true;
      }
      return false;
    case QEvent::Wheel:
      // Only a picker with the focus sees the wheel (the rule of every value
      // field): it steps from today as the arrow keys do.
      forget();
      if (ShowsNoDate(m_picker) && m_picker->hasFocus()) startFromToday();
      return false;
    case QEvent::FocusOut:
      // Leaving the field completes a part typed short ("196"): the picker
      // would otherwise put back another year there.
      passOn(event);
      check();
      forget();
      return true;
    case QEvent::FocusIn:
      forget();
      return false;
    default:
      return false;
    }
  }

private:
  QLineEdit *field() const { return m_picker->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly); }

  // Lets the picker (and the other filters) handle the event now, so its
  // result can be looked at before the next one.
  void passOn(QEvent *event) {
    m_passing = true;
    QCoreApplication::sendEvent(m_picker, event);
    m_passing = false;
  }

  // A click, a key other than a digit or a separator, or the focus coming
  // or going ends a typing; the next digit starts a new one.
  void forget() {
    m_typing = false;
    m_refused = false;
    m_movedOn = false;
    m_part = -1;
    m_digits.clear();
  }

  void select(int part) {
    m_picker->setCurrentSectionIndex(part);
    m_picker->setSelectedSection(m_picker->sectionAt(part));
  }

  void startFromToday() {
    m_picker->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    select(0);
  }

  // Today's month with today marked, while the field itself stays empty:
  // Esc gives back the empty field, a click on a day takes that day.
  void openOnToday() {
    QCalendarWidget *calendar = m_picker->calendarWidget();
    if (!calendar) return;
    const QDate today = QDate::currentDate();
    const QSignalBlocker quiet(calendar);
    calendar->setSelectedDate(today);
    calendar->setCurrentPage(today.year(), today.month());
  }

  bool key(QKeyEvent *key) {
    if (modifierAlone(key->key())) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
      forget();
      return false;
    }
    if (steps(key->key())) {
      forget();
      if (ShowsNoDate(m_picker)) startFromToday();
      return false;
    }
    if (leaves(key->key())) {
      // The picker completes a part typed short ("196") as these keys
      // leave it; what it makes of it is checked like any typed part.
      passOn(key);
      check();
      forget();
      return true;
    }
    const QString text = key->text();
    if (text.size() != 1 || !(text.at(0).isDigit() || isSeparator(text.at(0)))) {
      forget();
      return false;
    }
    if (m_refused) {
      // The rest of a refused typing changes nothing.
      QApplication::beep();
      return true;
    }
    if (!m_typing) {
      m_typing = true;
      m_start = m_picker->dateTime();
      m_written.clear();
    }
    m_written += text;
    if (text.at(0).isDigit())
      digit(key);
    else
      separator();
    return true;
  }

  void digit(QKeyEvent *key) {
    if (ShowsNoDate(m_picker)) startFromToday();
    QLineEdit *edit = field();
    const int count = m_picker->sectionCount();
    const QList<Run> parts = partsOf(m_picker->text());
    if (!edit || parts.size() != count) {
      m_part = -1;
      passOn(key);
      return;
    }
    // Over a selection of several parts, typing starts with the first.
    if (edit->hasSelectedText()) {
      const int from = edit->selectionStart();
      const int to = from + edit->selectedText().size();
      for (int i = 0; i < count; ++i) {
        const int end = parts.at(i).start + parts.at(i).length;
        if (end <= from) continue;
        if (to > end) select(i);
        break;
      }
    }
    const int part = m_picker->currentSectionIndex();
    const Run run = parts.value(part);
    if (edit->selectionStart() == run.start && edit->selectedText().size() == run.length) {
      m_part = part; // typed over from its start: what it holds is known
      m_digits.clear();
    } else if (part != m_part) {
      m_part = -1; // the caret stood inside a part: the picker's own editing
    }
    m_digits += key->text();

    passOn(key);
    m_movedOn = m_picker->currentSectionIndex() != part;
    if (check() && m_movedOn) m_part = -1;
  }

  void separator() {
    if (ShowsNoDate(m_picker)) return;
    if (m_movedOn) {
      // The part filled up and the picker moved on already.
      m_movedOn = false;
      return;
    }
    const int next = m_picker->currentSectionIndex() + 1;
    if (next < m_picker->sectionCount()) select(next);
    if (check()) m_part = -1;
  }

  // Whether the part typed into still holds the number typed; otherwise the
  // picker could not take it (no such day, hour or year) and the typing is
  // refused.
  bool check() {
    if (m_part < 0 || !m_typing || m_refused) return true;
    const QString shown = m_picker->text();
    const QList<Run> parts = partsOf(shown);
    if (parts.size() != m_picker->sectionCount()) return true;
    const Run r = parts.at(m_part);
    if (shown.mid(r.start, r.length).toInt() == m_digits.toInt()) return true;
    refuse();
    return false;
  }

  // The whole typing is refused: the field shows again what it showed
  // before it (a date, or nothing), the rest of it is ignored, and a hint
  // under the field says what was typed.
  void refuse() {
    const bool time = m_picker->displayedSections() & QDateTimeEdit::TimeSections_Mask;
    const bool date = m_picker->displayedSections() & QDateTimeEdit::DateSections_Mask;
    const QString what = date && time ? QStringLiteral("日期时间")
                         : time       ? QStringLiteral("时间")
                                      : QStringLiteral("日期");
    m_picker->setDateTime(m_start);
    if (!ShowsNoDate(m_picker)) select(0);
    m_refused = true;
    m_part = -1;
    QApplication::beep();
    // Once the event that refused it is done: a refusal as the focus
    // leaves would otherwise be hidden at once by the next field's focus.
    const QString hint = QStringLiteral("“%1”不是有效的%2，请重新输入").arg(m_written, what);
    QTimer::singleShot(0, m_picker, [picker = m_picker, hint] {
      QToolTip::showText(picker->mapToGlobal(QPoint(0, picker->height())), hint, picker);
    });
  }

  QDateTimeEdit *m_picker;
  bool m_passing = false;
  bool m_typing = false;  // digits and separators typed since the last click or other key
  bool m_refused = false; // that typing named no such date
  QDateTime m_start;      // the value before that typing
  QString m_written;      // what was typed in it
  bool m_movedOn = false; // the last digit filled its part and the picker moved on
  int m_part = -1;        // the part the digits went into, typed from its start
  QString m_digits;
};

} // namespace

void TypeDatesAsWritten(QDateTimeEdit *picker) {
  if (!picker || picker->findChild<QObject *>(QStringLiteral("DateTypingFilter"), Qt::FindDirectChildrenOnly))
    return;
  new DateTypingFilter(picker);
}

bool ShowsNoDate(const QDateTimeEdit *picker) {
  return !picker->specialValueText().isEmpty() && picker->dateTime() == picker->minimumDateTime();
}
