#include "transcript/core/PopupPlace.h"

QPoint AnswerPopupPosition(const QPoint &caret, const QRect &area) {
  // The area's far edges, one past its last pixel.
  const int right = area.x() + area.width();
  const int bottom = area.y() + area.height();
  const int x = caret.x() + AnswerPopupWidth < right ? caret.x() : right - AnswerPopupWidth;
  const int y = caret.y() + AnswerPopupHeight < bottom ? caret.y() : bottom - AnswerPopupHeight;
  return {x, y + 25};
}
