// Telling why a database file cannot be used, from the file alone, without
// ever writing to it.
#include "platform/core/Database.h"
#include "platform/core/DatabaseCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

using db::FileProblem;

Q_DECLARE_METATYPE(db::FileProblem)

namespace {

const QString kKey = QStringLiteral("本安装的密钥");

QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

// A keyed database of many pages: a small schema on the first page and a
// table whose rows fill the rest.
void makeDatabase(const QString &path) {
  db::Connection::create({path, kKey});
  db::Connection c;
  c.open({path, kKey});
  c.exec("CREATE TABLE t(v TEXT)");
  for (int i = 0; i < 40; ++i) c.exec("INSERT INTO t(v) VALUES(?)", {QString(500, QChar(0x4E00 + i))});
}

// Overwrites bytes at the middle of every page after the first.
QByteArray damagePagesAfterFirst(QByteArray bytes) {
  for (int page = 1; page * 1024 < bytes.size(); ++page)
    for (int i = 0; i < 64; ++i) bytes[page * 1024 + 400 + i] = char(i * 7);
  return bytes;
}

} // namespace

class TestDatabaseCheck : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QByteArray m_good;  // a sound database's bytes

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    makeDatabase(m_dir.filePath("good.db"));
    m_good = fileBytes(m_dir.filePath("good.db"));
    QVERIFY(m_good.size() > 20 * 1024);
  }

  void tellsWhatIsWrong_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FileProblem>("expected");
    QTest::newRow("missing") << "missing" << FileProblem::Missing;
    QTest::newRow("empty file") << "empty" << FileProblem::Damaged;
    QTest::newRow("a text file") << "text" << FileProblem::NotDatabase;
    QTest::newRow("an unkeyed SQLite file") << "plain" << FileProblem::NotDatabase;
    QTest::newRow("cut short in a page") << "cut" << FileProblem::Damaged;
    QTest::newRow("cut at a page boundary") << "cutpage" << FileProblem::Damaged;
    QTest::newRow("pages damaged") << "pages" << FileProblem::Damaged;
    QTest::newRow("another key") << "key" << FileProblem::WrongKey;
  }

  void tellsWhatIsWrong() {
    QFETCH(QString, kind);
    QFETCH(FileProblem, expected);
    const QString path = m_dir.filePath(kind + ".db");
    QString key = kKey;
    if (kind == "empty") writeBytes(path, {});
    if (kind == "text") writeBytes(path, QString("[UnitInfo]\nUnitName=某区安监局\n").repeated(200).toUtf8());
    if (kind == "plain") {
      sqlite3 *h = nullptr;
      sqlite3_open(QFile::encodeName(path).constData(), &h);
      sqlite3_exec(h, "CREATE TABLE sysuser(YHBH TEXT); INSERT INTO sysuser VALUES('admin');",
                   nullptr, nullptr, nullptr);
      sqlite3_close(h);
    }
    if (kind == "cut") writeBytes(path, m_good.left(m_good.size() / 2 + 300));
    if (kind == "cutpage") writeBytes(path, m_good.left(3 * 1024));
    if (kind == "pages") writeBytes(path, damagePagesAfterFirst(m_good));
    if (kind == "key") {
      writeBytes(path, m_good);
      key = QStringLiteral("wyrm");
    }

    // The file does not open with its key...
    db::Connection c;
    bool opened = false;
    try {
      c.open({path, key});
      c.query("SELECT count(*) FROM t");
      opened = true;
    } catch (const db::Error &) {
    }
    QVERIFY(!opened);
    c.close();
    // ...and is looked at without a byte of it changing.
    const QByteArray before = fileBytes(path);
    QCOMPARE(db::diagnoseDatabaseFile(path, key), expected);
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!QFile::exists(path + "-journal"));
    QCOMPARE(QFile::exists(path), kind != "missing");
  }

  // A file whose first pages read but whose later ones do not opens; its
  // damage shows in the first statement that reaches those pages.
  void damageFoundByAStatement() {
    const QString path = m_dir.filePath("late.db");
    QByteArray bytes = m_good;
    for (int i = 0; i < 64; ++i) bytes[bytes.size() - 600 + i] = char(i * 3);
    writeBytes(path, bytes);
    db::Connection c;
    c.open({path, kKey});
    try {
      c.query("SELECT v FROM t");
      QFAIL("the damaged page was read");
    } catch (const db::Error &e) {
      QVERIFY2(db::isDamageError(e), e.what());
    }
    try {
      c.query("SELECT nothing FROM t");
      QFAIL("a wrong column passed");
    } catch (const db::Error &e) {
      QVERIFY(!db::isDamageError(e));
    }
  }
};

QTEST_GUILESS_MAIN(TestDatabaseCheck)
#include "tst_databasecheck.moc"
