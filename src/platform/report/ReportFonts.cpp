#include "platform/report/ReportFonts.h"
namespace report {
QString ReportFamily(const QString &faceName) { return faceName; }
QFont LayoutFont(const TextStyle &) { return {}; }
qreal TextWidthMm(const QString &, const TextStyle &) { return 0; }
qreal FitPointSize(const QString &, const TextStyle &style, qreal, qreal) { return style.pointSize; }
} // namespace report
