#pragma once
// Finding a text on the pages of a prepared report, for the preview's find.
#include "platform/report/ReportModel.h"

namespace report {

struct FindHit {
  int page = 0;  // 0-based
  QRectF rect;   // mm, printable-area coordinates
};

// Every occurrence of needle, in page order and, within a page, in item
// order; an empty needle finds nothing. A text item counts as one string;
// body lines are searched line by line.
QVector<FindHit> FindText(const Document &doc, const QString &needle,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace report
