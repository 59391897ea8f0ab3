#include "transcript/FieldBinder.h"

#include "app/kit/PubTool.h"
#include "app/core/Utils.h"
#include "transcript/core/BirthDate.h"
#include "transcript/core/TranscriptStore.h"
#include "transcript/StoredDatePicker.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A stored value of a fixed list that is not among its entries is added as
// an entry of its own, so it is shown and a save keeps it until the user
// picks another.
void selectFixed(QComboBox *combo, const QString &value) {
  const QString wanted = TrimText(value);
  SelectComboItem(combo, wanted);
  if (TrimText(combo->currentText()) == wanted) return;
  combo->addItem(wanted);
  combo->setCurrentIndex(combo->count() - 1);
}

// In an editable list a value that is not an entry becomes the list's text.
void selectEditable(QComboBox *combo, const QString &value) {
  const QString wanted = TrimText(value);
  SelectComboItem(combo, wanted);
  if (TrimText(combo->currentText()) == wanted) return;
  combo->setCurrentIndex(-1);
  combo->setEditText(wanted);
}

db::Error unreadable(const QString &what, const QString &text) {
  return db::Error(QStringLiteral("“%1”不是有效的%2").arg(text, what));
}

// A stored time as its picker takes it; invalid when the text is empty.
QDateTime storedMoment(const QString &text) {
  if (TrimText(text).isEmpty()) return {};
  const QDateTime time = ParseTranscriptTime(text);
  if (!time.isValid()) throw unreadable(QStringLiteral("日期时间"), text);
  return time;
}

// A stored birth date that names no day ("不详", "1980-13-45", or none at
// all) is shown as it is stored, and a save writes that text back unless the
// user picked a day: the value is neither lost nor replaced by a date nobody
// chose.
void showBirthDate(QDateTimeEdit *picker, const QString &stored) {
  const QString text = TrimText(stored);
  const QDate day = ReadBirthDate(text);
  if (day.isValid()) {
    picker->setSpecialValueText(QString());
    picker->setDate(day);
  } else {
    ShowStoredText(picker, text);
  }
}

QString shownBirthDate(const QDateTimeEdit *picker) {
  return ShowsStoredText(picker) ? StoredTextShown(picker) : BirthDateText(picker->date());
}

} // namespace

FieldBinder::FieldBinder(QWidget *form) {
  for (const TranscriptField &f : TranscriptFields()) {
    QWidget *w = form->findChild<QWidget *>(QString::fromLatin1(f.control));
    if (!w) qFatal("the transcript editor has no control %s", f.control);
    m_controls.insert(&f, w);
  }
}

QWidget *FieldBinder::control(QString TranscriptRecord::*value) const {
  return m_controls.value(TranscriptFieldOf(value));
}

void FieldBinder::applyByteLimits() const {
  for (const TranscriptField &f : TranscriptFields())
    if (f.byteLimit > 0) SetGbkMaxLength(m_controls.value(&f), f.byteLimit);
}

void FieldBinder::fill(const TranscriptRecord &t, bool clockTimes) const {
  QHash<const TranscriptField *, QDateTime> moments;
  for (const TranscriptField &f : TranscriptFields())
    if (f.kind == FieldKind::Time) moments.insert(&f, storedMoment(t.*f.value));

  for (const TranscriptField &f : TranscriptFields()) {
    QWidget *w = m_controls.value(&f);
    const QString &value = t.*f.value;
    switch (f.kind) {
    case FieldKind::Line:
      static_cast<QLineEdit *>(w)->setText(TrimText(value));
      break;
    case FieldKind::Memo:
      static_cast<QPlainTextEdit *>(w)->setPlainText(LfBreaks(TrimText(value)));
      break;
    case FieldKind::FixedList:
      selectFixed(static_cast<QComboBox *>(w), value);
      break;
    case FieldKind::EditableList:
      selectEditable(static_cast<QComboBox *>(w), value);
      break;
    case FieldKind::Time: {
      // The stored date with the time of day the picker shows; with clock
      // times the stored value whole.
      const QDateTime stored = moments.value(&f);
      if (!stored.isValid()) break;
      auto *picker = static_cast<QDateTimeEdit *>(w);
      picker->setDateTime(QDateTime(stored.date(), picker->time()));
      if (clockTimes) picker->setDateTime(stored);
      break;
    }
    case FieldKind::Date:
      showBirthDate(static_cast<QDateTimeEdit *>(w), value);
      break;
    }
  }
}

void FieldBinder::read(TranscriptRecord &t, bool clockTimes) const {
  for (const TranscriptField &f : TranscriptFields()) {
    QWidget *w = m_controls.value(&f);
    QString &value = t.*f.value;
    switch (f.kind) {
    case FieldKind::Line:
      value = TrimText(static_cast<QLineEdit *>(w)->text());
      break;
    case FieldKind::Memo:
      value = TrimText(CrLfBreaks(static_cast<QPlainTextEdit *>(w)->toPlainText()));
      break;
    case FieldKind::FixedList:
    case FieldKind::EditableList:
      value = TrimText(static_cast<QComboBox *>(w)->currentText());
      break;
    case FieldKind::Time:
      value = TranscriptTimeText(static_cast<QDateTimeEdit *>(w)->dateTime(), clockTimes);
      break;
    case FieldKind::Date:
      value = shownBirthDate(static_cast<QDateTimeEdit *>(w));
      break;
    }
  }
}
