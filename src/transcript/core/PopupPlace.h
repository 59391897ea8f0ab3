#pragma once
// Where the answer popup opens: right under the caret's line, moved left so
// that it stays inside the main window's usable client area; where there is
// no room under the line, right above it, so that it never covers the line
// being typed.
#include <QPoint>
#include <QRect>
#include <QSize>

constexpr int AnswerPopupWidth = 400;
constexpr int AnswerPopupHeight = 100;

// caretLine: the caret's place, as wide as the caret and as high as its line;
// area: where the popup may lie. Both in screen coordinates; returns the
// popup's top-left corner.
QPoint AnswerPopupPosition(const QRect &caretLine, const QRect &area);
