#include "app/kit/PubTool.h"

#include "platform/core/Gbk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

#include <memory>

namespace {

const char LimitProperty[] = "gbkMaxLength";
const char BytesProperty[] = "gbkBytesBefore";  // the text's length before the latest change

int limitOf(const QObject *o) { return o->property(LimitProperty).toInt(); }

// The limit holds for what the user types: a text that the program set
// longer (a stored value) stays whole, and typing may not lengthen it further.
int allowedBytes(const QObject *o) { return qMax(limitOf(o), o->property(BytesProperty).toInt()); }

using ByteCount = int (*)(const QString &);

// A box of several lines is stored with CR LF line breaks, so each break
// counts the two bytes it takes in the stored text.
int memoBytes(const QString &text) { return gbk::byteLength(text) + int(text.count(QLatin1Char('\n'))); }

// Keeps the length before the latest change: each change moves "now" to "before".
void trackLength(QObject *o, const QString &text) {
  o->setProperty(BytesProperty, o->property("gbkBytesNow").toInt());
  o->setProperty("gbkBytesNow", memoBytes(text));
}

// How many QChars to take out just before `cursor` so that text fits in
// maxBytes. Typed or pasted text ends at the cursor, so this cuts the end of
// what was just put in and keeps everything that was there before, as an
// edit control with a length limit does. Whole characters only.
qsizetype excessBeforeCursor(const QString &text, qsizetype cursor, int maxBytes,
                             ByteCount bytes = gbk::byteLength) {
  int over = bytes(text) - maxBytes;
  qsizetype at = cursor;
  while (over > 0 && at > 0) {
    qsizetype span = 1;
    if (at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate()) span = 2;
    over -= bytes(text.mid(at - span, span));
    at -= span;
  }
  return cursor - at;
}

// The longest start of text that fits in maxBytes, whole characters only.
qsizetype fittingPrefix(const QString &text, int maxBytes, ByteCount bytes) {
  return text.size() - excessBeforeCursor(text, text.size(), maxBytes, bytes);
}

void limitLineEdit(QLineEdit *edit) {
  if (edit->property(LimitProperty).isValid()) return;  // already connected
  // textEdited comes for the user's changes, before textChanged, which comes
  // for every change: so at textEdited the length kept is the one before.
  edit->setProperty(BytesProperty, gbk::byteLength(edit->text()));
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
    edit->setProperty(BytesProperty, gbk::byteLength(edit->text()));  // as it is now, after any cut
  });
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
    if (limitOf(edit) <= 0) return;
    const int maxBytes = allowedBytes(edit);
    if (gbk::byteLength(text) <= maxBytes) return;
    const qsizetype cursor = edit->cursorPosition();
    const qsizetype cut = excessBeforeCursor(text, cursor, maxBytes);
    QString fitted = text;
    fitted.remove(cursor - cut, cut);
    // Text after the cursor alone may still be too long (set by the program):
    // then cut from the end.
    fitted = gbk::truncateToBytes(fitted, maxBytes);
    edit->setText(fitted);
    edit->setCursorPosition(static_cast<int>(qMin(cursor - cut, fitted.size())));
  });
}

template <class Memo> void limitMemo(Memo *memo) {
  if (memo->property(LimitProperty).isValid()) return;
  trackLength(memo, memo->toPlainText());
  trackLength(memo, memo->toPlainText());
  auto busy = std::make_shared<bool>(false);  // our own removals change the text too
  QObject::connect(memo, &Memo::textChanged, memo, [memo, busy]() {
    const QString text = memo->toPlainText();
    if (*busy) return;
    trackLength(memo, text);
    // A text the program sets (setPlainText) arrives with the undo history
    // switched off; the user's typing, pasting and dropping with it on.
    if (limitOf(memo) <= 0 || !memo->document()->isUndoRedoEnabled()) return;
    const int maxBytes = allowedBytes(memo);
    if (memoBytes(text) <= maxBytes) return;
    *busy = true;
    QTextCursor cursor = memo->textCursor();
    const qsizetype pos = qMin<qsizetype>(cursor.position(), text.size());
    const qsizetype cut = excessBeforeCursor(text, pos, maxBytes, memoBytes);
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(pos - cut));
    cursor.setPosition(static_cast<int>(pos), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Text after the cursor alone may still be too long (set by the
    // program): then the end goes.
    const QString rest = memo->toPlainText();
    if (memoBytes(rest) > maxBytes) {
      const qsizetype keep = fittingPrefix(rest, maxBytes, memoBytes);
      QTextCursor tail(memo->document());
      tail.setPosition(static_cast<int>(keep));
      tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      tail.removeSelectedText();
    }
    cursor.endEditBlock();
    memo->setTextCursor(cursor);
    *busy = false;
    trackLength(memo, memo->toPlainText());
  });
}

} // namespace

void SetGbkMaxLength(QWidget *edit, int maxBytes) {
  if (!edit) return;
  if (auto *line = qobject_cast<QLineEdit *>(edit)) {
    limitLineEdit(line);
  } else if (auto *plain = qobject_cast<QPlainTextEdit *>(edit)) {
    limitMemo(plain);
  } else if (auto *rich = qobject_cast<QTextEdit *>(edit)) {
    limitMemo(rich);
  } else if (auto *combo = qobject_cast<QComboBox *>(edit)) {
    if (QLineEdit *line = combo->lineEdit()) {
      limitLineEdit(line);
      line->setProperty(LimitProperty, maxBytes);
    }
  }
  edit->setProperty(LimitProperty, maxBytes);
}
