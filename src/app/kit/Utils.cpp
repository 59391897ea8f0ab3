/*
 * The widget routines declared in PubTool.h: picking a combo item by trimmed text, switching edit
 * controls between editable and read-only with a matching background, testing a font for
 * Simplified Chinese, and toggling a window's stay-on-top flag without moving it.
 * EnableEditControl and DisableEditControl both go through setEditable, which chooses by control
 * type how editing is blocked.
 */
#include "app/kit/PubTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Light blue background of an edit control that cannot be edited.
const QColor ReadOnlyColor(214, 231, 255);

void setBase(QWidget *w, const QColor &color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
}

// The application palette's Base, not the control's own earlier colour, is what an enabled control
// returns to.
QColor windowColor() { return QApplication::palette().color(QPalette::Base); }

void setEditable(QWidget *control, bool on) {
  if (!control) return;
  const QColor color = on ? windowColor() : ReadOnlyColor;
  // Date edits and combo boxes are disabled, check boxes are only disabled and keep their palette,
  // and text controls stay enabled but read-only; any other type is left untouched.
  if (qobject_cast<QDateTimeEdit *>(control) || qobject_cast<QComboBox *>(control)) {
    setBase(control, color);
    control->setEnabled(on);
  } else if (qobject_cast<QCheckBox *>(control)) {
    control->setEnabled(on);
  } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    setBase(edit, color);
    edit->setReadOnly(!on);
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
    setBase(memo, color);
    memo->setReadOnly(!on);
  } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
    setBase(rich, color);
    rich->setReadOnly(!on);
  }
}

} // namespace

void SelectComboItem(QComboBox *combo, const QString &text) {
  if (!combo) return;
  const QString wanted = TrimText(text);
  // The first item whose trimmed text equals the trimmed wanted text is chosen, so " A " selects
  // item "A"; with no match the current index stays.
  for (int i = 0; i < combo->count(); ++i) {
    if (TrimText(combo->itemText(i)) == wanted) {
      combo->setCurrentIndex(i);
      return;
    }
  }
}

void EnableEditControl(QWidget *control) { setEditable(control, true); }

void DisableEditControl(QWidget *control) { setEditable(control, false); }

bool IsChineseFont(const QString &family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

void SetFormTopMost(QWidget *window, bool on) {
  if (!window) return;
  // An unchanged flag returns early, so the window is not hidden and shown for nothing.
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  // Changing a window flag hides the window and may let the window manager
  // place it anew: keep where it is and whether it shows.
  const bool visible = window->isVisible();
  const QRect geometry = window->geometry();
  const Qt::WindowStates states = window->windowState();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // A maximized, full-screen or minimized window gets its state back, and a normal one its old
  // geometry.
  if (states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    window->setWindowState(states);
  else
    window->setGeometry(geometry);
  if (visible) window->show();
}
