/*
 * Finds text by joining the lines of each item into one run string, searching that string, and
 * mapping every match back line by line to page rectangles through the run's locate callback. Text
 * items use PlaceText, the layout the painter uses. A body item contributes each paragraph that
 * starts on its page, with all the paragraph's lines; placeOf then finds which later page prints
 * each line.
 */
#include "platform/report/TextFind.h"

#include "platform/report/TextLines.h"

#include <functional>

namespace report {

namespace {

// A run of lines that read on into each other; locate gives where
// characters [from, from + length) of one line are.
struct Run {
  QStringList lines;
  std::function<FindHitPart(int line, int from, int length)> locate;
};

// Searching resumes after the end of a match, so matches never overlap: "aa" in "aaa" gives one
// hit. With lines "ab" and "cd", "bc" matches at 1, which gives locate(0, 1, 1) as the first part
// and locate(1, 0, 1) in more.
void findInRun(const Run &run, const QString &needle, Qt::CaseSensitivity cs, QVector<FindHit> &hits) {
  const QString text = run.lines.join(QString());
  for (int at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + needle.size(), cs)) {
    FindHit hit;
    bool first = true;
    int start = 0;  // of the current line in text
    for (int i = 0; i < run.lines.size(); ++i) {
      const int end = start + run.lines.at(i).size();
      // Lines the match does not touch get from >= to and give no part.
      const int from = qMax(at, start), to = qMin(at + int(needle.size()), end);
      if (from < to) {
        const FindHitPart part = run.locate(i, from - start, to - from);
        if (first) {
          hit.page = part.page;
          hit.rect = part.rect;
          first = false;
        } else {
          hit.more << part;
        }
      }
      start = end;
    }
    hits << hit;
  }
}

// Where body line `line` of `body` is printed: its page and the top-left of
// the line, or page -1.
struct LinePlace {
  int page = -1;
  QPointF topLeft;
};

// Lines are searched from fromPage on, the page where their paragraph starts, since a line can
// only print there or later. The y offset is the height of the item's lines above `line`.
LinePlace placeOf(const Document &doc, const BodyLayout *body, int line, int fromPage) {
  for (int p = fromPage; p < doc.pages.size(); ++p)
    for (const Item &item : doc.pages.at(p).items)
      if (const auto *b = std::get_if<BodyItem>(&item);
          b && b->body.get() == body && line >= b->firstLine && line < b->firstLine + b->lineCount)
        return {p, QPointF(b->topLeft.x(), b->topLeft.y() + body->heightMm(b->firstLine, line - b->firstLine))};
  return {};
}

} // namespace

QVector<FindHit> FindText(const Document &doc, const QString &needle, Qt::CaseSensitivity cs) {
  QVector<FindHit> hits;
  // An empty needle would match at `at` again without advancing, so the loop would never end.
  if (needle.isEmpty()) return hits;
  for (int p = 0; p < doc.pages.size(); ++p) {
    for (const Item &item : doc.pages.at(p).items) {
      if (const auto *text = std::get_if<TextItem>(&item)) {
        if (text->text.isEmpty()) continue;
        const PlacedText placed = PlaceText(*text);
        Run run;
        for (const PlacedLine &line : placed.lines) run.lines << line.text;
        // `placed` is captured by reference; this holds because findInRun uses locate before
        // `placed` goes out of scope.
        run.locate = [&placed, p](int line, int from, int length) {
          const auto span = SpanOfLine(placed, line, from, length);
          // The rectangle covers the em box, from 0.88 em above the baseline down to 0.12 em below
          // it.
          const qreal top = placed.lines.at(line).baseline - placed.em * EmAboveBaseline;
          return FindHitPart{p, QRectF(span.first, top, span.second, placed.em)};
        };
        findInRun(run, needle, cs, hits);
      } else if (const auto *b = std::get_if<BodyItem>(&item)) {
        const BodyLayout *body = b->body.get();
        if (!body) continue;
        // Each paragraph that starts on this page, with all its lines.
        for (int l = b->firstLine; l < b->firstLine + b->lineCount; ++l) {
          const int para = body->paragraphOfLine(l);
          // A paragraph continued from an earlier page is skipped, because it was already searched
          // from the page where it starts.
          if (l > 0 && body->paragraphOfLine(l - 1) == para) continue;
          int last = l;
          while (last + 1 < body->lineCount() && body->paragraphOfLine(last + 1) == para) ++last;
          Run run;
          for (int k = l; k <= last; ++k) run.lines << body->lineText(k);
          run.locate = [&doc, body, l, p](int line, int from, int length) {
            const LinePlace place = placeOf(doc, body, l + line, p);
            const QRectF r = body->textRectMm(l + line, from, length);
            return FindHitPart{place.page, r.translated(place.topLeft)};
          };
          findInRun(run, needle, cs, hits);
        }
      }
    }
  }
  return hits;
}

} // namespace report
