// What the law lookup searches for: the article-number search text and its
// refusals, and the hits of a search text (case-insensitive, never overlapping).
#include "transcript/core/LawSearchText.h"

#include <QtTest>

// Registering the type lets QList<TextHit> be a QTest data column and be fetched in hits().
Q_DECLARE_METATYPE(QList<TextHit>)

class TstLawSearchText : public QObject {
  Q_OBJECT

private slots:
  void articleText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The digits become Chinese numerals inside 第…条. Leading zeros are dropped ("007" gives 第七条),
    // an inner zero gives 零 ("105"), and a ten after hundreds keeps its 一 ("110" gives 一百一十) while
    // a bare "10" gives 十.
    QTest::newRow("1") << "1" << "第一条";
    QTest::newRow("10") << "10" << "第十条";
    QTest::newRow("007") << "007" << "第七条";
    QTest::newRow("0") << "0" << "第零条";
    QTest::newRow("123") << "123" << "第一百二十三条";
    QTest::newRow("105") << "105" << "第一百零五条";
    QTest::newRow("110") << "110" << "第一百一十条";
    QTest::newRow("blanks around") << " 12 " << "第十二条";
    // 2147483647 is the largest int, the top of the accepted range.
    QTest::newRow("largest") << "2147483647" << "第二十一亿四千七百四十八万三千六百四十七条";
  }
  void articleText() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    const ArticleSearch a = articleSearchText(typed);
    QCOMPARE(a.problem, QString());
    QCOMPARE(a.text, text);
  }

  // Pasted text, negatives and numbers beyond the range are refused with a
  // reason, and nothing is searched for.
  void articleRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("negative") << "-5" << "负数";
    QTest::newRow("letters") << "12a" << "0到9";
    QTest::newRow("pasted words") << "第十条" << "0到9";
    QTest::newRow("full-width digits") << "１２" << "0到9";
    QTest::newRow("sign plus") << "+3" << "0到9";
    // One past the int maximum is refused, as is a digit string far longer.
    QTest::newRow("beyond the range") << "2147483648" << "超出范围";
    QTest::newRow("long digit string") << "99999999999999999999999" << "超出范围";
  }
  void articleRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const ArticleSearch a = articleSearchText(typed);
    QCOMPARE(a.text, QString());
    QVERIFY2(a.problem.contains(reason), qPrintable(a.problem));
    // The reason quotes what was typed, with its surrounding blanks trimmed.
    QVERIFY(a.problem.contains(typed.trimmed()));
  }

  void hits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<TextHit>>("hits");
    // Each hit is a start and a length. Searching resumes after a hit, so in "xaaay" the "aa" at
    // index 1 leaves only a single "a", while "aaaa" gives hits at 0 and 2.
    QTest::newRow("three in a row, two searched: one hit") << "xaaay" << "aa" << QList<TextHit>{{1, 2}};
    QTest::newRow("four in a row: two hits") << "aaaa" << "aa" << QList<TextHit>{{0, 2}, {2, 2}};
    QTest::newRow("letter case ignored") << "Law and LAW, law" << "law"
                                         << QList<TextHit>{{0, 3}, {8, 3}, {13, 3}};
    QTest::newRow("capitals find small letters") << "ppe ok" << "PPE" << QList<TextHit>{{0, 3}};
    QTest::newRow("inside longer words") << "第一百一十条、第十条" << "十条"
                                         << QList<TextHit>{{4, 2}, {8, 2}};
    // In "a b  a  b" the needle " b" matches at 1 and 7. The blank at 3 is followed by another
    // blank, not by b.
    QTest::newRow("blanks are part of the text") << "a b  a  b" << " b" << QList<TextHit>{{1, 2}, {7, 2}};
    // An empty needle gives no hits rather than a match at every position.
    QTest::newRow("empty search finds nothing") << "abc" << "" << QList<TextHit>{};
    QTest::newRow("not there") << "abc" << "d" << QList<TextHit>{};
  }
  void hits() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QList<TextHit>, hits);
    QCOMPARE(findHits(text, needle), hits);
  }
};

QTEST_GUILESS_MAIN(TstLawSearchText)
#include "tst_lawsearchtext.moc"
