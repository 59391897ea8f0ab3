/*
 * Checks the gbk functions against byte sequences given in the rows and against round trips.
 * encode writes GBK bytes, and for characters outside GBK it writes four-byte GB18030 sequences,
 * so no character is lost; decode reads them all back. decodeTextFile reads a file's bytes as
 * UTF-8 when they carry a byte-order mark or read only as UTF-8, and as GBK when they read either
 * way. byteLength and truncateToBytes count the encoded bytes, not QString units.
 */
#include "platform/core/Gbk.h"

#include <QtTest>

class TestGbk : public QObject {
  Q_OBJECT

private slots:
  void encodeKnownBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Arial 12") << QByteArray("Arial 12");
    QTest::newRow("song ti") << QStringLiteral("宋体") << QByteArray::fromHex("cbcecce5");
    QTest::newRow("mixed") << QStringLiteral("a中b") << QByteArray::fromHex("61d6d062");
    QTest::newRow("full-width punctuation") << QStringLiteral("：！")
                                            << QByteArray::fromHex("a3baa3a1");
    QTest::newRow("ideographic space") << QStringLiteral("　") << QByteArray::fromHex("a1a1");
    // Outside GBK: four-byte GB18030 sequences instead of a lost character.
    QTest::newRow("ext-b") << QStringLiteral("𠀀") << QByteArray::fromHex("95328236");
    QTest::newRow("euro") << QStringLiteral("€") << QByteArray::fromHex("a2e3");
    QTest::newRow("empty") << QString() << QByteArray();
  }
  void encodeKnownBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(gbk::encode(text), bytes);
    QCOMPARE(gbk::decode(bytes), text);
  }

  // Text files written by this system's own editor come as UTF-8, with or
  // without a byte-order mark; the office's files stay GBK.
  void textFileEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The \r\n stays as it is: decoding changes no line ends.
    QTest::newRow("GBK") << QByteArray::fromHex("d6d0cec40d0a61") << QStringLiteral("中文\r\na");
    QTest::newRow("UTF-8 with a mark") << QByteArray::fromHex("efbbbfe4b8ade69687") << QStringLiteral("中文");
    QTest::newRow("UTF-8 without a mark")
        << QByteArray::fromHex("e997aeefbc9ae4bda0e58fabe4bb80e4b988e5908de5ad97efbc9f0d0ae7ad94efbc9a")
        << QStringLiteral("问：你叫什么名字？\r\n答：");
    QTest::newRow("ASCII with a mark") << QByteArray::fromHex("efbbbf410d0a") << QStringLiteral("A\r\n");
    QTest::newRow("ASCII") << QByteArray("A~D") << QStringLiteral("A~D");
    // Bytes that read as either: the office's GBK wins.
    QTest::newRow("valid both ways") << QByteArray::fromHex("c2a1") << QStringLiteral("隆");
    QTest::newRow("empty") << QByteArray() << QString();
  }
  void textFileEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(gbk::decodeTextFile(bytes), text);
  }

  void roundTripKeepsEveryCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("transcript") << QStringLiteral("问：你叫什么名字？\n答：张三。");
    QTest::newRow("emoji") << QStringLiteral("笔录😀完");
    QTest::newRow("rare han") << QStringLiteral("𠀀𪚥䶮");
    QTest::newRow("latin accents") << QStringLiteral("Zoë café ß");
    QTest::newRow("korean and japanese") << QStringLiteral("한국어 かな");
    QTest::newRow("controls") << QStringLiteral("a\tb\r\nc");
    // A leading U+FEFF is text here, not a mark, so it must come back after a round trip instead
    // of being dropped.
    QTest::newRow("starts with U+FEFF") << QString(QChar(0xFEFF)) + QStringLiteral("问：");
  }
  void roundTripKeepsEveryCharacter() {
    QFETCH(QString, text);
    QCOMPARE(gbk::decode(gbk::encode(text)), text);
  }

  void invalidBytesDoNotSwallowTheRest() {
    // 0xFF is no GB18030 byte, 0x81 at the end starts a character that never comes.
    const QString text = gbk::decode(QByteArray("a\xFF") + gbk::encode(QStringLiteral("中")) +
                                     QByteArray("b\x81"));
    QVERIFY(text.startsWith('a'));
    QVERIFY(text.contains(QStringLiteral("中b")));
    QCOMPARE(text.size(), 5);  // a, replacement, 中, b, replacement
  }

  void byteLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("abc") << 3;
    // Each character counts by its encoded length, not by QString::size(): two bytes for a GBK
    // han, and four for 𠀀, whose QString size is 2.
    QTest::newRow("chinese counts two") << QStringLiteral("中文") << 4;
    QTest::newRow("mixed") << QStringLiteral("a中") << 3;
    QTest::newRow("four-byte character") << QStringLiteral("𠀀") << 4;
  }
  void byteLength() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QCOMPARE(gbk::byteLength(text), length);
  }

  void truncateToBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << QStringLiteral("中文") << 4 << QStringLiteral("中文");
    // 中 takes 2 of the 3 bytes and 文 would need 2 more, so the result stops after 中 rather than
    // holding half of 文.
    QTest::newRow("never half a character") << QStringLiteral("中文") << 3 << QStringLiteral("中");
    QTest::newRow("ascii then chinese") << QStringLiteral("ab中") << 3 << QStringLiteral("ab");
    QTest::newRow("exact") << QStringLiteral("ab中") << 4 << QStringLiteral("ab中");
    // a takes 1 byte and 𠀀 needs 4, 5 in all against a limit of 4, so the whole pair is dropped
    // rather than split between its two UTF-16 units.
    QTest::newRow("surrogate pair whole") << QStringLiteral("a𠀀") << 4 << QStringLiteral("a");
    QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
    // A zero and a negative budget both give an empty string.
    QTest::newRow("negative") << QStringLiteral("abc") << -1 << QString();
  }
  void truncateToBytes() {
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    QCOMPARE(gbk::truncateToBytes(text, maxBytes), expected);
  }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
