#include "platform/report/BodyLayout.h"

namespace report {
BodyLayout::BodyLayout(const QVector<BodyParagraph> &, const BodyStyle &style, qreal widthMm)
    : m_style(style), m_widthMm(widthMm) {}
BodyLayout::~BodyLayout() = default;
int BodyLayout::lineCount() const { return m_lines.size(); }
qreal BodyLayout::lineHeightMm(int) const { return 0; }
qreal BodyLayout::heightMm(int, int) const { return 0; }
QString BodyLayout::lineText(int) const { return {}; }
int BodyLayout::paragraphOfLine(int) const { return 0; }
QRectF BodyLayout::textRectMm(int, int, int) const { return {}; }
void BodyLayout::draw(QPainter &, const QPointF &, int, int) const {}
QVector<QPair<int, int>> BodyLayout::paginate(qreal, qreal) const { return {{0, 0}}; }
} // namespace report
