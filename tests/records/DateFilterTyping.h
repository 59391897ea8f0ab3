#pragma once
// Typing a date into a search window's date filter as a user does.
#include "records/CheckDateEdit.h"
#include "support/gui/GuiDriver.h"

#include <QApplication>
#include <QDateEdit>
#include <QToolTip>
#include <QtTest>

// Ticks the filter, clicks the year of its date, types there as on a keyboard
// and leaves it with Tab. Returns the hint the typing left under the field,
// empty for none; "no focus" when the click did not reach the field.
inline QString typeIntoDateFilter(QWidget *window, const QString &filter, const QString &typed) {
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return QStringLiteral("no focus");
  auto *dates = child<records::CheckDateEdit>(window, filter.toLatin1().constData());
  dates->setChecked(true);
  if (!typeIntoPicker(dates->dateEdit(), 0, typed)) return QStringLiteral("no focus");
  QTest::qWait(20);  // a hint shows once the key that made it is done
  const QString hint = QToolTip::isVisible() ? QToolTip::text() : QString();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  return hint;
}
