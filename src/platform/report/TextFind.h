#pragma once
// Finding a text on the pages of a prepared report, for the preview's find.
#include "platform/report/ReportModel.h"

namespace report {

struct FindHitPart {
  int page = 0;  // 0-based
  QRectF rect;   // mm, printable-area coordinates
};

// One occurrence: where it starts, and where it runs on when the text
// wraps across a line end (on the same page or the next).
struct FindHit {
  int page = 0;  // 0-based page of the first part
  QRectF rect;   // the first part
  QVector<FindHitPart> more;
};

// Every occurrence of needle, in page order and, within a page, in item
// order; an empty needle finds nothing. Text is searched as the reader sees
// it: a text item's lines and a body paragraph's wrapped lines (also across
// a page break) run on into each other; a paragraph's end breaks the text.
QVector<FindHit> FindText(const Document &doc, const QString &needle,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace report
