#pragma once
// Report fonts: the office's face names mapped to installed CJK faces, and
// fonts sized for the report's layout grid, so the same layout measures the
// same on screen, paper and PDF.
#include "platform/report/ReportModel.h"

#include <QFont>

namespace report {

// The layout grid: 100 units per millimetre (2540 dpi). Text is measured and
// drawn at this grid and scaled to the device.
constexpr qreal LayoutUnitsPerMm = 100.0;

// The installed family that prints an office face name ("宋体" -> a Song
// face, "仿宋" -> a FangSong-like face, "黑体" -> a Hei face, "楷体" -> a Kai
// face); an installed family that keeps its text in a PDF stays itself;
// anything else falls back to the Song face.
QString ReportFamily(const QString &faceName);

// Whether a PDF written in this installed family reads back as typed. The PDF
// writer names each embedded glyph after the lowest code point that maps to
// it; faces that give an ideograph the glyph of a radical at a lower code
// point (生 and the Kangxi radical ⽣) make the PDF's text read as radicals,
// which cannot be searched or copied from. Checked once per family.
bool FaceKeepsText(const QString &family);

// The font of a style at the layout grid (pixel size = points in grid units),
// unhinted so that widths do not depend on the device.
QFont LayoutFont(const TextStyle &style);

// Width in mm that the text needs on one line in the style.
qreal TextWidthMm(const QString &text, const TextStyle &style);

// Shrink to fit: the largest size, lowering by 1 pt from style.pointSize but
// not below minPointSize, at which the text fits widthMm on one line; a text
// that does not fit at minPointSize gets minPointSize (and is clipped).
qreal FitPointSize(const QString &text, const TextStyle &style, qreal widthMm,
                   qreal minPointSize);

} // namespace report
