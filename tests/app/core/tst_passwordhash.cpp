// Stored passwords are salted slow hashes that never give the password back.
#include "app/core/Cipher.h"
#include "app/core/PasswordHash.h"

#include <QtTest>

class TestPasswordHash : public QObject {
  Q_OBJECT
private slots:
  void verifiesOnlyTheSamePassword() {
    const QString hash = HashPassword(QStringLiteral("新密码ab"));
    QVERIFY(IsPasswordHash(hash));
    QVERIFY(hash.startsWith(QStringLiteral("$pbkdf2-sha256$600000$")));
    QVERIFY(VerifyPassword(QStringLiteral("新密码ab"), hash));
    QVERIFY(!VerifyPassword(QStringLiteral("新密码aB"), hash));
    QVERIFY(!VerifyPassword(QStringLiteral("新密码ab "), hash));
    QVERIFY(!VerifyPassword(QString(), hash));
  }

  // Two users with one password get unrelated hashes.
  void eachHashHasItsOwnSalt() {
    const QString a = HashPassword(QStringLiteral("907381"));
    const QString b = HashPassword(QStringLiteral("907381"));
    QVERIFY(a != b);
    QVERIFY(VerifyPassword(QStringLiteral("907381"), a));
    QVERIFY(VerifyPassword(QStringLiteral("907381"), b));
  }

  // Nothing stored can be turned back into the password with the program's
  // own cipher key, as the old cipher text could.
  void holdsNoCipherText() {
    const QString hash = HashPassword(QStringLiteral("907381"));
    QVERIFY(!hash.contains(QStringLiteral("907381")));
    QString deciphered;
    try {
      deciphered = DecryptStr(hash, QString::fromLatin1(CipherKey));
    } catch (const std::invalid_argument &) {
    }
    QVERIFY(deciphered != QStringLiteral("907381"));
  }

  void otherTextsAreNoHash_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("old cipher text") << EncryptStr("907381", QString::fromLatin1(CipherKey));
    QTest::newRow("empty") << QString();
    QTest::newRow("other scheme") << "$pbkdf2-sha1$1000$c2FsdA==$aGFzaA==";
    QTest::newRow("no rounds") << "$pbkdf2-sha256$$c2FsdA==$aGFzaA==";
    QTest::newRow("short hash") << "$pbkdf2-sha256$1000$c2FsdA==$aGFzaA==";
    QTest::newRow("not base64") << "$pbkdf2-sha256$1000$!!$" + QString(44, 'A');
  }
  void otherTextsAreNoHash() {
    QFETCH(QString, stored);
    QVERIFY(!IsPasswordHash(stored));
    QVERIFY(!VerifyPassword(QStringLiteral("907381"), stored));
  }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
