/*
 * Picks the popup's horizontal and vertical placement separately from the caret line and the
 * allowed area.
 */
#include "transcript/core/PopupPlace.h"

#include <algorithm>

QPoint AnswerPopupPosition(const QRect &caretLine, const QRect &area) {
  // The area's far edges, one past its last pixel.
  const int right = area.x() + area.width();
  const int bottom = area.y() + area.height();
  const int caretX = caretLine.x();
  // With right 1000 and caret 700, 700 + 400 is not below 1000, so x becomes 600.
  const int x = caretX + AnswerPopupWidth < right ? caretX : right - AnswerPopupWidth;
  const int below = caretLine.y() + caretLine.height();
  const int y = below + AnswerPopupHeight <= bottom ? below
                                                    : std::max(area.y(), caretLine.y() - AnswerPopupHeight);
  return {x, y};
}
