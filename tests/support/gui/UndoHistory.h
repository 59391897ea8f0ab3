#pragma once
// What a line edit's undo history still holds. A field in password mode
// refuses to undo, so its history cannot be seen through undo() alone; the
// field is read as a plain field for the moment, as a program reading the
// process's memory would find it.
#include <QLineEdit>
#include <QStringList>

// Every text the field shows while its history is undone step by step to
// its start; empty when the history holds nothing. Leaves the field at its
// history's start, in its own echo mode.
inline QStringList textsUndoBringsBack(QLineEdit *field) {
  const QLineEdit::EchoMode mode = field->echoMode();
  field->setEchoMode(QLineEdit::Normal);
  QStringList texts;
  while (field->isUndoAvailable()) {
    field->undo();
    texts << field->text();
  }
  field->setEchoMode(mode);
  return texts;
}
