/*
 * Tests the string cipher. EncryptStr turns text into upper-case hex with a random start byte,
 * EncryptStrWithStart fixes that byte so outputs can be compared, and DecryptStr reverses both.
 * The cases check round trips over Latin, Chinese and four-byte characters, output length, the
 * empty key, that decryption stops at a zero byte, and which malformed inputs throw
 * std::invalid_argument.
 */
#include "app/core/Cipher.h"
#include "app/core/SystemInfo.h"
#include "app/core/Cipher.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"

#include <QtTest>

#include <stdexcept>

class TestCipher : public QObject {
  Q_OBJECT

private slots:
  // The rows cover a text longer than the key, a Chinese key, characters outside the basic plane
  // and an empty key; each row is only checked to come back unchanged.
  void roundTrip_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");
    const QString k = QLatin1String(CipherKey);
    QTest::newRow("password") << QStringLiteral("907381") << k;
    QTest::newRow("one byte") << QStringLiteral("a") << k;
    QTest::newRow("longer than key") << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789") << k;
    QTest::newRow("chinese text") << QStringLiteral("问：你叫什么名字？\r\n答：张三。") << k;
    QTest::newRow("chinese key") << QStringLiteral("笔录内容") << QStringLiteral("密码");
    QTest::newRow("beyond gbk") << QStringLiteral("𠀀😀") << QStringLiteral("k");
    QTest::newRow("empty key") << QStringLiteral("admin中文") << QString();
  }
  void roundTrip() {
    QFETCH(QString, plain);
    QFETCH(QString, key);
    // The start byte is random, so the cipher text itself is never compared, only what it decrypts
    // to.
    const QString cipher = EncryptStr(plain, key);
    QCOMPARE(DecryptStr(cipher, key), plain);
    // Lower-case digits are accepted as well.
    QCOMPARE(DecryptStr(cipher.toLower(), key), plain);
  }

  void fixedStartByteGivesFixedText_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("cipher");
    const QString k = QLatin1String(CipherKey);
    // In every row the cipher opens with the start byte as two digits: 0 gives "00", 0xA5 gives
    // "A5", 255 gives "FF" and 7 gives "07". Two digits per encoded byte follow.
    QTest::newRow("one byte") << QStringLiteral("a") << k << 0 << QStringLiteral("0011");
    QTest::newRow("password") << QStringLiteral("907381") << k << 0xA5
                              << QStringLiteral("A5AEB29CA2AEAD");
    QTest::newRow("gbk bytes") << QStringLiteral("询问笔录") << k << 0
                               << QStringLiteral("00A13D7929AE0BA800");
    QTest::newRow("start 255, empty key") << QStringLiteral("admin") << QString() << 255
                                          << QStringLiteral("FF1005031DFA");
    QTest::newRow("four-byte character") << QStringLiteral("𠀀") << QStringLiteral("密钥") << 7
                                         << QStringLiteral("075F4D1BEE");
  }
  void fixedStartByteGivesFixedText() {
    QFETCH(QString, plain);
    QFETCH(QString, key);
    QFETCH(int, start);
    QFETCH(QString, cipher);
    QCOMPARE(EncryptStrWithStart(plain, key, start), cipher);
    QCOMPARE(DecryptStr(cipher, key), plain);
  }

  // The length is 2 plus 2 per encoded byte: "a" gives 2 + 2 = 4, ten Latin letters give 2 + 20 =
  // 22, and "中" gives 6, so that character encodes to two bytes.
  void lengthIsTwoDigitsPerByteAndStart() {
    QCOMPARE(EncryptStr(QStringLiteral("a"), QLatin1String(CipherKey)).size(), 4);
    QCOMPARE(EncryptStr(QStringLiteral("abcdefghij"), QLatin1String(CipherKey)).size(), 22);
    QCOMPARE(EncryptStr(QStringLiteral("中"), QLatin1String(CipherKey)).size(), 6);
    const QString c = EncryptStr(QStringLiteral("测试abc"), QStringLiteral("key"));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(c).hasMatch());
  }

  // Up to 20 more encryptions must include one unlike the first, and each must still decrypt, so a
  // varying start byte never breaks the round trip.
  void randomStartVariesTheText() {
    const QString plain = QStringLiteral("wyrm");
    const QString first = EncryptStr(plain, QLatin1String(CipherKey));
    bool differs = false;
    for (int i = 0; i < 20 && !differs; ++i) {
      const QString next = EncryptStr(plain, QLatin1String(CipherKey));
      QCOMPARE(DecryptStr(next, QLatin1String(CipherKey)), plain);
      differs = next != first;
    }
    QVERIFY(differs);
  }

  void emptyTexts() {
    QCOMPARE(EncryptStr(QString(), QStringLiteral("k")), QString());
    QCOMPARE(EncryptStr(QString(), QString()), QString());
    // An empty cipher text decrypts to empty without throwing, unlike "A5" below, which holds only
    // a start byte.
    QCOMPARE(DecryptStr(QString(), QStringLiteral("k")), QString());
  }

  void emptyKeyIsTheDefaultKeysFirstCharacter() {
    const QString plain = QStringLiteral("初始密码123");
    // An empty key encrypts exactly as the one-character key "q" does, in both directions.
    QCOMPARE(EncryptStrWithStart(plain, QString(), 42),
             EncryptStrWithStart(plain, QStringLiteral("q"), 42));
    QCOMPARE(DecryptStr(EncryptStr(plain, QString()), QStringLiteral("q")), plain);
    QCOMPARE(DecryptStr(EncryptStr(plain, QStringLiteral("q")), QString()), plain);
    // Not the whole default key.
    QVERIFY(EncryptStrWithStart(plain, QString(), 42) !=
            EncryptStrWithStart(plain, QStringLiteral("quorna"), 42));
  }

  void wrongKeyGivesOtherTextWithoutError() {
    const QString cipher = EncryptStrWithStart(QStringLiteral("secret"), QStringLiteral("right"), 9);
    const QString wrong = DecryptStr(cipher, QStringLiteral("wrong"));
    // Decrypting with another key returns some text rather than throwing; the test only checks
    // that it differs.
    QVERIFY(wrong != QStringLiteral("secret"));
  }

  void textEndsBeforeZeroByte() {
    // Start 0x10, then "A", then "r", then a pair that yields a zero byte, then one more.
    QCOMPARE(DecryptStr(QStringLiteral("1021FF7541"), QLatin1String(CipherKey)), QStringLiteral("Ar"));
    // The zero-byte pair comes straight after the start byte, so the text is empty.
    QCOMPARE(DecryptStr(QStringLiteral("FF70"), QLatin1String(CipherKey)), QString());
  }

  void invalidCipherTextThrows_data() {
    QTest::addColumn<QString>("cipher");
    QTest::newRow("plain value") << QStringLiteral("wyrm");
    QTest::newRow("letter beyond F") << QStringLiteral("12G4");
    // The digits after a zero byte are still checked, so stopping there does not let bad input
    // through.
    QTest::newRow("bad digit after zero byte") << QStringLiteral("FF70ZZ");
    QTest::newRow("full-width digits") << QStringLiteral("12３４");
    // A start byte alone and an odd digit count are both rejected, unlike the empty string.
    QTest::newRow("only the start byte") << QStringLiteral("A5");
    QTest::newRow("half a pair") << QStringLiteral("A5AEB");
    QTest::newRow("blank") << QStringLiteral(" A5AE");
  }
  void invalidCipherTextThrows() {
    QFETCH(QString, cipher);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DecryptStr(cipher, QLatin1String(CipherKey)));
  }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
