#pragma once
// Fills the editor's particulars controls from a transcript and reads them
// back, row by row of the transcript's field table (TranscriptFields.h).
#include "transcript/core/TranscriptFields.h"

#include <QHash>

class QWidget;

class FieldBinder {
public:
  // form: the window that holds a control of each field's name.
  explicit FieldBinder(QWidget *form);

  // Each field's control takes at most the field's GBK byte count.
  void applyByteLimits() const;

  // Shows the stored values. Every time is read first: one that is not empty
  // and cannot be read throws db::Error naming it, and no control has
  // changed. A picker keeps its time of day unless clockTimes; an empty time
  // or date leaves its picker as it is. A birth date that names no day is
  // shown, and saved back, as stored.
  void fill(const TranscriptRecord &transcript, bool clockTimes) const;

  // The controls' values as a save stores them: texts trimmed, boxes of
  // several lines with CR LF breaks, times with the clock when clockTimes.
  void read(TranscriptRecord &transcript, bool clockTimes) const;

  // The control of a field (a member of TranscriptRecord).
  QWidget *control(QString TranscriptRecord::*value) const;

private:
  QHash<const TranscriptField *, QWidget *> m_controls;
};
