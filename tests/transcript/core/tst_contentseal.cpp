// The stored form of an encrypted transcript text: the right password opens
// it, a wrong one is refused before anything is deciphered, a cipher text
// stored without a check still opens (to be confirmed by the user), and text
// that is no cipher text is reported as damaged.
#include "app/core/Cipher.h"
#include "transcript/core/ContentSeal.h"

#include <QtTest>

namespace {
const QString Text = QStringLiteral("问：你叫什么名字？\r\n答：我叫张三。 \r\n");
}

class TstContentSeal : public QObject {
  Q_OBJECT

private slots:
  void emptyContent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("line breaks only") << "\r\n\r\n\r\n" << true;
    QTest::newRow("one blank") << " " << false;
    QTest::newRow("a lone line feed") << "\n" << false;
    QTest::newRow("text") << "问：" << false;
  }
  void emptyContent() {
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(contentIsEmpty(text), empty);
  }

  void rightPasswordOpens() {
    const QString stored = sealContent(Text, "abc123");
    QVERIFY(stored.startsWith("V1:"));
    const OpenedContent opened = openContent(stored, "abc123");
    QCOMPARE(opened.status, OpenedContent::Opened);
    QCOMPARE(opened.text, Text);
  }

  void sameTextTwiceDiffersAndBothOpen() {
    // The cipher's random start byte makes two sealings differ (1 in 256 equal).
    QString a = sealContent(Text, "pw"), b;
    for (int i = 0; i < 8 && (b.isEmpty() || b == a); ++i) b = sealContent(Text, "pw");
    QVERIFY(a != b);
    QCOMPARE(openContent(a, "pw").text, Text);
    QCOMPARE(openContent(b, "pw").text, Text);
  }

  void wrongPasswordRefused_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("other") << "abc124";
    QTest::newRow("other case") << "ABC123";
    QTest::newRow("key repeated") << "abc123abc123";  // would decipher the same
    QTest::newRow("prefix") << "abc";
  }
  void wrongPasswordRefused() {
    QFETCH(QString, password);
    const OpenedContent opened = openContent(sealContent(Text, "abc123"), password);
    QCOMPARE(opened.status, OpenedContent::WrongPassword);
    QCOMPARE(opened.text, QString());
  }

  // Cipher texts stored before the check existed: bare EncryptStr output.
  void uncheckedOpensForConfirmation() {
    const QString legacy = EncryptStr(Text, "abc123");
    const OpenedContent right = openContent(legacy, "abc123");
    QCOMPARE(right.status, OpenedContent::Unchecked);
    QCOMPARE(right.text, Text);
    const OpenedContent wrong = openContent(legacy, "xyz");
    QCOMPARE(wrong.status, OpenedContent::Unchecked);  // nothing can tell
    QVERIFY(wrong.text != Text);
    // Lower-case digits are still the cipher text.
    QCOMPARE(openContent(legacy.toLower(), "abc123").text, Text);
  }

  void damaged_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "";
    QTest::newRow("not hexadecimal") << "问：你好";
    QTest::newRow("odd length") << "A1B";
    QTest::newRow("check without cipher") << "V1:0123456789ABCDEF:";
    QTest::newRow("check cut short") << "V1:0123";
  }
  void damaged() {
    QFETCH(QString, stored);
    QCOMPARE(openContent(stored, "pw").status, OpenedContent::Damaged);
  }
};

QTEST_GUILESS_MAIN(TstContentSeal)
#include "tst_contentseal.moc"
