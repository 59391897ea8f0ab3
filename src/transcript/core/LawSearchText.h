#pragma once
// What the law lookup searches for and where it finds it: the search text of
// an article number ("第" + Chinese numeral + "条") and the hits of a search
// text in a law's text.
#include <QList>
#include <QString>

// The search text for an article number typed as digits. A refused number
// (not digits, negative, beyond the integer range) leaves text empty and says
// why in problem, ready to be shown to the user.
struct ArticleSearch {
  QString text;
  QString problem;
};
ArticleSearch articleSearchText(const QString &typed);

// One occurrence of the search text: start and length in the searched text.
struct TextHit {
  qsizetype start = 0;
  qsizetype length = 0;
  bool operator==(const TextHit &o) const { return start == o.start && length == o.length; }
};

// Every occurrence of needle in text, without regard to letter case, from the
// start on; after a hit the search goes on behind it, so hits never overlap.
// An empty needle finds nothing.
QList<TextHit> findHits(const QString &text, const QString &needle);
