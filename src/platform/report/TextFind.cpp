#include "platform/report/TextFind.h"

#include "platform/report/TextLines.h"

namespace report {

namespace {

template <typename Each>
void eachMatch(const QString &text, const QString &needle, Qt::CaseSensitivity cs, Each each) {
  for (int at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + needle.size(), cs))
    each(at);
}

} // namespace

QVector<FindHit> FindText(const Document &doc, const QString &needle, Qt::CaseSensitivity cs) {
  QVector<FindHit> hits;
  if (needle.isEmpty()) return hits;
  for (int p = 0; p < doc.pages.size(); ++p) {
    for (const Item &item : doc.pages.at(p).items) {
      if (const auto *text = std::get_if<TextItem>(&item)) {
        if (!text->text.contains(needle, cs)) continue;
        const PlacedText placed = PlaceText(*text);
        for (int i = 0; i < placed.lines.size(); ++i) {
          eachMatch(placed.lines.at(i).text, needle, cs, [&](int at) {
            const auto span = SpanOfLine(placed, i, at, needle.size());
            const qreal top = placed.lines.at(i).baseline - placed.em * EmAboveBaseline;
            hits.append({p, QRectF(span.first, top, span.second, placed.em)});
          });
        }
      } else if (const auto *body = std::get_if<BodyItem>(&item)) {
        if (!body->body) continue;
        qreal top = body->topLeft.y();
        for (int l = body->firstLine; l < body->firstLine + body->lineCount; ++l) {
          eachMatch(body->body->lineText(l), needle, cs, [&](int at) {
            const QRectF r = body->body->textRectMm(l, at, needle.size());
            hits.append({p, r.translated(body->topLeft.x(), top)});
          });
          top += body->body->lineHeightMm(l);
        }
      }
    }
  }
  return hits;
}

} // namespace report
