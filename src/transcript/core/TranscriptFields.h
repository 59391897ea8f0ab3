#pragma once
// One description of a transcript's particulars: where each is stored, which
// control of the editor shows it, what the user calls it, where the printed
// form shows it and how many GBK bytes it takes. The store, the editor, the
// printed form and the answer sentence read this table rather than listing
// the fields again; a new field is one more row here.
#include "transcript/core/TranscriptRecord.h"

#include <QVector>

enum class FieldKind {
  Line,          // a one-line text box
  Memo,          // a box of several lines; stored with CR LF line breaks
  FixedList,     // a list of fixed entries; a stored value that is none is added as one
  EditableList,  // a list that also takes typed text
  Time,          // a date-and-time picker; stored as TranscriptTimeText
  Date,          // a date picker; stored as "yyyy-MM-dd"
};

struct TranscriptField {
  const char *column;    // column of table THXX
  const char *control;   // object name of the editor's control
  const char *label;     // what the user calls it, as messages name it
  const char *printKey;  // key of the printed form's value; "" when not printed there
  int byteLimit;         // GBK bytes the control takes; 0: no limit of its own
  FieldKind kind;
  bool required;         // a save is refused while it is empty
  QString TranscriptRecord::*value;
};

// The particulars in the order the editor shows them (the text, its cipher
// flag, the number and the creator are not among them).
const QVector<TranscriptField> &TranscriptFields();

// The row of a member of TranscriptRecord; null when it is not a particular.
const TranscriptField *TranscriptFieldOf(QString TranscriptRecord::*value);
