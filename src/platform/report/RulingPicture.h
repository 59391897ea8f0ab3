#pragma once
// The ruled writing-line pictures laid behind transcript pages: 654 x 974
// pixels at 96 dpi, white, 19 black lines 1 px thick at y = 65 + 45k.
#include <QImage>

namespace report {

enum class Ruling { None, Dashed, Solid };

// Dashed: 3-px dashes with 3-px gaps from x 5 to 641; solid: x 5 to 644.
// None gives a null image. The pictures are made once and shared.
QImage RulingPicture(Ruling ruling);

constexpr int RulingWidthPx = 654;
constexpr int RulingHeightPx = 974;
constexpr int RulingFirstLinePx = 65;
constexpr int RulingPitchPx = 45;
constexpr int RulingLineCount = 19;

} // namespace report
