// The data-access layer on real keyed SQLCipher files.
#include "platform/core/Database.h"
#include "platform/core/RecordSetModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "support/FileSizeLimit.h"
#include "support/ReadOnlyPath.h"

#include <sched.h>
#include <sys/mount.h>

using db::Connection;

namespace {

// A small disk of its own at dir: a tmpfs mounted in a mount namespace of
// this process only. False where the test may not mount one.
bool mountSmallDisk(const QString &dir) {
  // Each step runs only if the one before succeeded. unshare gives this process its own mount
  // table, and the recursive private remount of / keeps what follows from reaching other mount
  // tables. Only then is a 64 KiB tmpfs put over dir. Where unshare is refused, false is returned
  // with nothing mounted.
  const QByteArray path = QFile::encodeName(dir);
  return unshare(CLONE_NEWNS) == 0 &&
         mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tarvelon-test", path.constData(), "tmpfs", 0, "size=64k") == 0;
}

} // namespace

using db::ConnectionSettings;

// Each slot opens its own Connection on files under m_dir. main.db is made once and shared by
// several slots that add rows to it, so they compare counts before and after rather than expect an
// empty table.
class TestDatabase : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // openRefuses_data reads these settings too, which works because QtTest runs initTestCase before
  // any _data function.
  ConnectionSettings m_settings;

  // A keyed database with table t(v) whose column has no type, so values keep
  // the type they were bound with.
  ConnectionSettings makeDb(const QString &name) {
    ConnectionSettings s{m_dir.filePath(name), QStringLiteral("密钥wyrm")};
    // create throws when the file already exists, as createRefusesExistingFile checks, so each
    // name can be given to makeDb only once in a run.
    Connection::create(s);
    Connection c;
    c.open(s);
    // v is declared with no type, so SQLite gives it no affinity, and typeof(v) reports the
    // storage class of whatever was bound.
    c.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v)");
    return s;
  }

  static qlonglong count(Connection &c, const QString &table = "t") {
    // table goes into the SQL text as is, since a table name cannot be bound as a parameter.
    return c.query("SELECT count(*) AS n FROM " + table).value(0, "n").toLongLong();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_settings = makeDb("main.db");
  }

  // Each row names a file open must refuse and a piece of the message expected. The wrong and
  // empty keys are tried on main.db, and the text file is 4096 bytes of 'x', more than one page
  // with no database in it.
  void openRefuses_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("missing file") << m_dir.filePath("none.db") << m_settings.key
                                  << "unable to open";
    QTest::newRow("wrong key") << m_settings.path << "wrong" << "not a database";
    QTest::newRow("no key on a keyed file") << m_settings.path << "" << "not a database";
    QFile plain(m_dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray(4096, 'x'));
    plain.close();
    QTest::newRow("not a database") << plain.fileName() << m_settings.key << "not a database";
  }

  void openRefuses() {
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, messagePart);
    Connection c;
    try {
      c.open({path, key});
      QFAIL("open succeeded");
    } catch (const db::Error &e) {
      QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
    }
    // A refused open leaves the Connection closed.
    QVERIFY(!c.isOpen());
    // Opening a missing file must not create it; this is checked after every row, not only the
    // missing-file one.
    QVERIFY(!QFile::exists(m_dir.filePath("none.db")));
  }

  void createRefusesExistingFile() {
    // The bytes are read before create is tried, so the comparison afterwards shows the refused
    // create wrote nothing into main.db.
    const QByteArray before = [&] {
      QFile f(m_settings.path);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    QVERIFY_THROWS_EXCEPTION(db::Error, Connection::create(m_settings));
    QFile f(m_settings.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // A path whose folder does not exist is refused as well.
    QVERIFY_THROWS_EXCEPTION(db::Error, Connection::create({m_dir.filePath("no/such/x.db"), "k"}));

    // A new, still empty database is keyed from the start.
    const QString fresh = m_dir.filePath("fresh.db");
    Connection::create({fresh, "right"});
    Connection c;
    // fresh.db holds no table yet still refuses a wrong key, so the key is set when the file is
    // made, not on its first write.
    QVERIFY_THROWS_EXCEPTION(db::Error, c.open({fresh, "wrong"}));
    c.open({fresh, "right"});
    QCOMPARE(c.query("SELECT count(*) FROM sqlite_master").value(0, 0).toLongLong(), 0);
  }

  // Each row gives the value bound, the storage class typeof must report and the QVariant read
  // back. int and bool come back as qlonglong, a QDate as ISO text, and a null QString is stored
  // as empty text, not NULL.
  void valuesRoundTrip_data() {
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("quotes") << QVariant(QStringLiteral("O'Brien \"x\" ''; --"))
                            << "text" << QVariant(QStringLiteral("O'Brien \"x\" ''; --"));
    QTest::newRow("chinese") << QVariant(QStringLiteral("张三（测试）：询问笔录"))
                             << "text" << QVariant(QStringLiteral("张三（测试）：询问笔录"));
    QTest::newRow("text starting with U+FEFF")
        << QVariant(QChar(0xFEFF) + QStringLiteral("问：")) << "text"
        << QVariant(QChar(0xFEFF) + QStringLiteral("问："));
    QTest::newRow("empty text is not null") << QVariant(QString()) << "text"
                                            << QVariant(QString(""));
    QTest::newRow("int") << QVariant(7) << "integer" << QVariant(qlonglong(7));
    QTest::newRow("qlonglong") << QVariant(qlonglong(1) << 40) << "integer"
                               << QVariant(qlonglong(1) << 40);
    QTest::newRow("bool") << QVariant(true) << "integer" << QVariant(qlonglong(1));
    QTest::newRow("double") << QVariant(2.5) << "real" << QVariant(2.5);
    // The length 4 is needed because the literal holds a zero byte, where QByteArray would
    // otherwise stop.
    QTest::newRow("blob with zero bytes") << QVariant(QByteArray("a\0b\xff", 4)) << "blob"
                                          << QVariant(QByteArray("a\0b\xff", 4));
    QTest::newRow("null") << QVariant() << "null" << QVariant();
    QTest::newRow("date as text") << QVariant(QDate(2018, 1, 26)) << "text"
                                  << QVariant(QStringLiteral("2018-01-26"));
  }

  void valuesRoundTrip() {
    QFETCH(QVariant, bound);
    QFETCH(QString, storedType);
    QFETCH(QVariant, readBack);
    Connection c;
    c.open(m_settings);
    c.exec("INSERT INTO t(v) VALUES(?)", {bound});
    const qint64 id = c.lastInsertId();
    QCOMPARE(c.changes(), 1);
    const db::RecordSet rs = c.query("SELECT v, typeof(v) AS ty FROM t WHERE id=?", {id});
    QCOMPARE(rs.count(), 1);
    // The alias is ty but the lookup uses TY: field names match without regard to case.
    QCOMPARE(rs.value(0, "TY").toString(), storedType);
    const QVariant v = rs.value(0, "v");
    // The type id is compared first because QVariant's == compares numbers across types, so an int
    // 7 would equal a qlonglong 7.
    QCOMPARE(v.typeId(), readBack.typeId());
    QCOMPARE(v.isNull(), readBack.isNull());
    QCOMPARE(v, readBack);
    if (!bound.isNull()) {
      // The same value bound in a comparison finds its row.
      QCOMPARE(c.query("SELECT id FROM t WHERE v=?", {bound}).value(0, 0).toLongLong(), id);
    } else {
      // NULL never equals anything in SQL, so the null row cannot be found with v=? and is looked
      // up with IS NULL.
      QCOMPARE(c.query("SELECT count(*) FROM t WHERE id=? AND v IS NULL", {id}).value(0, 0)
                   .toLongLong(), 1);
    }
  }

  void statementFaultsThrow_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("syntax") << "SELEC 1" << QVariantList{} << "syntax error";
    QTest::newRow("missing table") << "SELECT * FROM nothere" << QVariantList{} << "no such table";
    // In the two count rows the message need only contain how many placeholders the statement has:
    // 2 for SELECT ?, ? and 1 for SELECT ?.
    QTest::newRow("too few values") << "SELECT ?, ?" << QVariantList{1} << "2";
    QTest::newRow("too many values") << "SELECT ?" << QVariantList{1, 2} << "1";
    QTest::newRow("second statement") << "SELECT 1; DELETE FROM t" << QVariantList{} << "";
  }

  void statementFaultsThrow() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, messagePart);
    Connection c;
    c.open(m_settings);
    const qlonglong rows = count(c);
    // Each row is tried through both exec and query, since either must refuse it.
    for (bool asQuery : {false, true}) {
      try {
        if (asQuery)
          c.query(sql, params);
        else
          c.exec(sql, params);
        QFAIL("statement ran");
      } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
      }
    }
    // An unchanged count of t shows that no statement ran, such as the DELETE behind the SELECT.
    QCOMPARE(count(c), rows);
    Connection closed;
    // A Connection that was never opened throws instead of running anything.
    QVERIFY_THROWS_EXCEPTION(db::Error, closed.query("SELECT 1"));
  }

  void recordSetFields() {
    Connection c;
    c.open(m_settings);
    db::RecordSet rs = c.query("SELECT 1 AS AJBH, 'x' AS thdx_XM UNION ALL SELECT 2, 'y'");
    // fieldNames keeps the case written in the SELECT, while fieldIndex matches any case and gives
    // -1 for an unknown name.
    QCOMPARE(rs.fieldNames(), (QStringList{"AJBH", "thdx_XM"}));
    QCOMPARE(rs.fieldIndex("ajbh"), 0);
    QCOMPARE(rs.fieldIndex("THDX_xm"), 1);
    QCOMPARE(rs.fieldIndex("nope"), -1);
    QVERIFY_THROWS_EXCEPTION(db::Error, rs.value(0, "nope"));
    QStringList seen;
    // first, eof and next walk the rows in order, here giving x and then y.
    for (rs.first(); !rs.eof(); rs.next()) seen << rs.text("thdx_xm");
    QCOMPARE(seen, (QStringList{"x", "y"}));
    // An empty result still names its fields.
    const db::RecordSet none = c.query("SELECT id, v FROM t WHERE 0");
    QVERIFY(none.isEmpty());
    QCOMPARE(none.fieldNames(), (QStringList{"id", "v"}));
  }

  void rollbackLeavesNothing() {
    const ConnectionSettings s = makeDb("tx.db");
    {
      Connection c;
      c.open(s);
      c.begin();
      QVERIFY(c.inTransaction());
      c.exec("INSERT INTO t(v) VALUES(?)", {"rolled back"});
      c.rollback();
      QVERIFY(!c.inTransaction());
      c.rollback();  // nothing open: no effect, no throw
      {
        // A Transaction left without commit rolls back when it goes out of scope, so no
        // transaction stays open afterwards.
        db::Transaction t(c);
        c.exec("INSERT INTO t(v) VALUES(?)", {"left without commit"});
      }
      QVERIFY(!c.inTransaction());
      // The throw from the missing table skips commit, and leaving the try block undoes the insert
      // made before it.
      try {
        db::Transaction t(c);
        c.exec("INSERT INTO t(v) VALUES(?)", {"before the failure"});
        c.exec("INSERT INTO nothere VALUES(1)");
        t.commit();
      } catch (const db::Error &) {
      }
      QVERIFY(!c.inTransaction());
      db::Transaction t(c);
      c.exec("INSERT INTO t(v) VALUES(?)", {"committed"});
      t.commit();
    }
    // A fresh Connection sees one row: of four inserts, the three not committed were all rolled
    // back.
    Connection again;
    again.open(s);
    const db::RecordSet rs = again.query("SELECT v FROM t");
    QCOMPARE(rs.count(), 1);
    QCOMPARE(rs.value(0, "v").toString(), QStringLiteral("committed"));
  }

  void backupCopiesOpenDatabase() {
    const ConnectionSettings s = makeDb("source.db");
    Connection c;
    c.open(s);
    for (int i = 0; i < 500; ++i)
      c.exec("INSERT INTO t(v) VALUES(?)", {QStringLiteral("第%1行").arg(i)});
    QDir(m_dir.path()).mkpath("backup");
    const QString target = m_dir.filePath("backup/20180126local.db");

    // An older backup of the same name is replaced.
    {
      QFile old(target);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old backup");
    }
    // The backup is taken while the Connection is open, and the older file of the same name is
    // overwritten.
    c.backupTo(target);
    QVERIFY(c.isOpen());
    c.exec("INSERT INTO t(v) VALUES('after the backup')");  // the source stays usable

    Connection copy;
    // The copy keeps the source's key and opens with it.
    copy.open({target, s.key});
    QCOMPARE(count(copy), qlonglong(500));
    QCOMPARE(copy.query("SELECT v FROM t WHERE id=1").value(0, 0).toString(),
             QStringLiteral("第0行"));
    copy.close();
    Connection wrong;
    QVERIFY_THROWS_EXCEPTION(db::Error, wrong.open({target, "wrong"}));
    // Only the one file is in the folder: no journal or temporary file is left beside the backup.
    QCOMPARE(QDir(m_dir.filePath("backup")).entryList(QDir::Files),
             QStringList{"20180126local.db"});

    // A missing folder fails loudly and writes nothing.
    const QString nowhere = m_dir.filePath("missing/20180126local.db");
    QVERIFY_THROWS_EXCEPTION(db::Error, c.backupTo(nowhere));
    QVERIFY(!QFile::exists(nowhere));
    QVERIFY(!QDir(m_dir.filePath("missing")).exists());
  }

  // A disk that fills up during the backup: a small tmpfs where the test may
  // mount one, else a file-size limit under which the kernel refuses the
  // write past it. The reason is told, no partial file or journal is left,
  // and the earlier backup of the day stays as it was.
  void backupOntoFullDisk() {
    const ConnectionSettings s = makeDb("large.db");
    Connection c;
    c.open(s);
    // 200 rows of 400 CJK characters, three bytes each in UTF-8, come to about 240 000 bytes, more
    // than either the 64 KiB disk or the file-size limit allows.
    for (int i = 0; i < 200; ++i) c.exec("INSERT INTO t(v) VALUES(?)", {QString(400, QChar(0x4E00 + i))});
    const QString folder = m_dir.filePath("full");
    QDir().mkpath(folder);
    const bool realDisk = mountSmallDisk(folder);
    const QString target = folder + "/20180126local.db";
    {
      QFile earlier(target);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier backup");
    }

    QString message;
    {
      // The limit holds only inside this block. With a real disk, RLIM_INFINITY is passed so that
      // only the tmpfs size stops the copy; otherwise a file may grow to 64 KiB plus 300 bytes.
      const FileSizeLimit limit(realDisk ? RLIM_INFINITY : rlim_t(64 * 1024 + 300));
      try {
        c.backupTo(target);
      } catch (const db::Error &e) {
        message = e.message();
      }
    }
    // The reason expected follows the case: a full disk on the tmpfs, the file size under the
    // limit.
    const QString reason = realDisk ? QStringLiteral("磁盘空间不足") : QStringLiteral("文件大小");
    QVERIFY2(message.contains(reason), qPrintable(message));
    // QDir::Hidden also lists names starting with a dot, so no leftover file of any kind passes.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"20180126local.db"});
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier backup"));
    earlier.close();
    // Only a mounted tmpfs is unmounted; on the limit path nothing was mounted.
    if (realDisk) QCOMPARE(umount(QFile::encodeName(folder).constData()), 0);
  }

  // A save refused by a read-only folder or file says so in Chinese, with
  // the file and the folder, before SQLite's own text; nothing is changed.
  void readOnlyRefusalSaidFirstInChinese_data() {
    QTest::addColumn<QString>("readOnly");  // what is made read-only: "folder" or "file"
    QTest::addColumn<QString>("reason");    // {f} the folder, {db} the file
    QTest::newRow("folder") << "folder" << QStringLiteral("文件夹“{f}”是只读的（没有写入权限）");
    QTest::newRow("file") << "file" << QStringLiteral("文件“{db}”是只读的（没有写入权限）");
  }

  void readOnlyRefusalSaidFirstInChinese() {
    QFETCH(QString, readOnly);
    QFETCH(QString, reason);
    const QString folder = m_dir.filePath("ro-" + readOnly);
    QVERIFY(QDir().mkpath(folder));
    const ConnectionSettings s = makeDb("ro-" + readOnly + "/local.db");
    // The placeholders are filled with the real folder and file paths; each row's reason holds
    // only one of them, so the other replace changes nothing.
    reason.replace("{f}", folder).replace("{db}", s.path);
    QString message;
    {
      const ReadOnlyPath guard(readOnly == "folder" ? folder : s.path);
      Connection c;
      c.open(s);
      QCOMPARE(count(c), qlonglong(0));  // reading goes on
      try {
        c.exec("INSERT INTO t(v) VALUES(?)", {"x"});
      } catch (const db::Error &e) {
        message = e.message();
      }
    }
    // head is everything before SQLite's own text: the message must go on past it and close with
    // the full-width bracket.
    const QString head = QStringLiteral("无法写入数据库文件“%1”：%2（详细信息：").arg(s.path, reason);
    QVERIFY2(message.startsWith(head), qPrintable(message));
    // The size check asks for more than ten characters of detail, so a message with an empty
    // detail fails.
    QVERIFY2(message.size() > head.size() + 10 && message.endsWith(QStringLiteral("）")),
             qPrintable(message));  // SQLite's text follows as a detail
    Connection c;
    c.open(s);
    // Reopened with no guard, the table is still empty and the folder holds only local.db: the
    // refused insert left no row and no journal.
    QCOMPARE(count(c), qlonglong(0));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"local.db"});
  }

  void recordSetModelShowsRows() {
    // A RecordSet is built here from field names and rows with no database; the first row's third
    // value is null.
    const db::RecordSet rs({"id", "AJMC", "thcs"},
                           {{qlonglong(1), QStringLiteral("盗窃案"), QVariant()},
                            {qlonglong(2), QStringLiteral("诈骗案"), 2.5}});
    db::RecordSetModel m;
    // With no columns chosen, the model shows every field under its own name.
    m.setRecordSet(rs);
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("AJMC"));

    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // setColumns picks fields by name in any case, gives each a header and an alignment, and
    // resets the model once. A name not in the result still gets a column, which shows empty text.
    m.setColumns({{"ajmc", "案件名称", Qt::AlignLeft | Qt::AlignVCenter},
                  {"THCS", "第几次询问", Qt::AlignCenter},
                  {"notInResult", "", Qt::AlignCenter}});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("案件名称"));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("第几次询问"));
    QCOMPARE(m.data(m.index(1, 0)).toString(), QStringLiteral("诈骗案"));
    // The double 2.5 shows as the text 2.5, and the null value as an empty string.
    QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("2.5"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QString());
    QCOMPARE(m.data(m.index(0, 2)).toString(), QString());
    QCOMPARE(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    // fieldValue reads from the record set by name, even id, which is no shown column.
    QCOMPARE(m.fieldValue(1, "ID").toLongLong(), qlonglong(2));

    // A new record set keeps the chosen columns: three columns and no rows.
    m.setRecordSet(db::RecordSet({"AJMC"}, {}));
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 3);
  }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
