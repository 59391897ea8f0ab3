/*
 * Checks NumberToChinese, which writes a double as Chinese numerals, against a table of expected
 * texts, and checks that values it cannot write give an empty string. The table covers where 零
 * fills a gap of zero digits, when a leading 一 is dropped before 十, the 万 and 亿 groups, and the
 * digits after 点.
 */
#include "app/core/SystemInfo.h"
#include "app/core/Cipher.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"

#include <QtTest>

class TestNumerals : public QObject {
  Q_OBJECT

private slots:
  // Zeros inside a four-digit group give one 零 (101 is 一百零一, 1010 is 一千零一十), trailing zeros give
  // none (110 is 一百一十), and a lower group that starts with zeros gets 零 (10001 is 一万零一, 1e8+1e4 is
  // 一亿零一万), while an all-zero 万 group adds nothing (1e8+1e3 is 一亿一千). A 十 that leads the whole
  // number drops its 一 (10, 15, 100000), but keeps it lower down, as in 110.
  void numberToChinese_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0.0 << QStringLiteral("零");
    QTest::newRow("1") << 1.0 << QStringLiteral("一");
    QTest::newRow("10") << 10.0 << QStringLiteral("十");
    QTest::newRow("11") << 11.0 << QStringLiteral("十一");
    QTest::newRow("15") << 15.0 << QStringLiteral("十五");
    QTest::newRow("20") << 20.0 << QStringLiteral("二十");
    QTest::newRow("21") << 21.0 << QStringLiteral("二十一");
    QTest::newRow("100") << 100.0 << QStringLiteral("一百");
    QTest::newRow("101") << 101.0 << QStringLiteral("一百零一");
    QTest::newRow("110") << 110.0 << QStringLiteral("一百一十");
    QTest::newRow("1005") << 1005.0 << QStringLiteral("一千零五");
    QTest::newRow("1010") << 1010.0 << QStringLiteral("一千零一十");
    QTest::newRow("10000") << 10000.0 << QStringLiteral("一万");
    QTest::newRow("10001") << 10001.0 << QStringLiteral("一万零一");
    QTest::newRow("20000") << 20000.0 << QStringLiteral("二万");
    QTest::newRow("100000") << 100000.0 << QStringLiteral("十万");
    QTest::newRow("100100") << 100100.0 << QStringLiteral("十万零一百");
    QTest::newRow("1000000") << 1000000.0 << QStringLiteral("一百万");
    QTest::newRow("1001000") << 1001000.0 << QStringLiteral("一百万一千");
    QTest::newRow("1000010") << 1000010.0 << QStringLiteral("一百万零一十");
    QTest::newRow("1e8") << 1e8 << QStringLiteral("一亿");
    QTest::newRow("1e8+1e3") << 1e8 + 1e3 << QStringLiteral("一亿一千");
    QTest::newRow("1e8+1e4") << 1e8 + 1e4 << QStringLiteral("一亿零一万");
    QTest::newRow("1e9") << 1e9 << QStringLiteral("十亿");
    QTest::newRow("1e12-1") << 1e12 - 1 << QStringLiteral("九千九百九十九亿九千九百九十九万九千九百九十九");
    // After 点 each decimal digit is read on its own, so 1.05 gives 一点零五, and the integer part
    // follows the same rules as above (12.5 gives 十二点五).
    QTest::newRow("0.5") << 0.5 << QStringLiteral("零点五");
    QTest::newRow("1.05") << 1.05 << QStringLiteral("一点零五");
    QTest::newRow("12.5") << 12.5 << QStringLiteral("十二点五");
    QTest::newRow("100.5") << 100.5 << QStringLiteral("一百点五");
    // Interview counts and article numbers as callers pass them.
    QTest::newRow("2") << 2.0 << QStringLiteral("二");
    QTest::newRow("13") << 13.0 << QStringLiteral("十三");
    QTest::newRow("105") << 105.0 << QStringLiteral("一百零五");
  }
  void numberToChinese() {
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(NumberToChinese(x), expected);
  }

  // Only values from 0 up to just under 1e12 are written, so 1e12 itself, negatives and NaN give
  // an empty QString, as does 0.00001, the row named for needing an exponent.
  void outsideTheDomainGivesNothing_data() {
    QTest::addColumn<double>("x");
    QTest::newRow("negative") << -3.0;
    QTest::newRow("1e12") << 1e12;
    QTest::newRow("needs an exponent") << 0.00001;
    QTest::newRow("nan") << std::nan("");
  }
  void outsideTheDomainGivesNothing() {
    QFETCH(double, x);
    QCOMPARE(NumberToChinese(x), QString());
  }
};

QTEST_GUILESS_MAIN(TestNumerals)
#include "tst_numerals.moc"
