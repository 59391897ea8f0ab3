#pragma once
// Where the answer popup opens: 25 pixels below the caret, moved left or up
// so that it stays inside the main window's usable client area.
#include <QPoint>
#include <QRect>
#include <QSize>

constexpr int AnswerPopupWidth = 400;
constexpr int AnswerPopupHeight = 100;

// caret and area in screen coordinates; returns the popup's top-left corner.
QPoint AnswerPopupPosition(const QPoint &caret, const QRect &area);
