// The installation's database made from the kit's schema script.
#include "app/core/InstallDb.h"
#include "app/core/SystemInfo.h"
#include "app/core/Cipher.h"
#include "app/core/PasswordHash.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"
#include "platform/core/Database.h"
#include "support/FileMode.h"
#include "support/ReadOnlyPath.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestInstallDb : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  db::ConnectionSettings m_plans;
  const QString m_key = QStringLiteral("wyrm");
  QString schema() const { return QStringLiteral(TARVELON_KIT_DIR "/data/schema.sql"); }

  db::ConnectionSettings created(const QString &name) {
    const db::ConnectionSettings s{m_dir.filePath(name), m_key};
    if (!CreateDatabaseIfMissing(s.path, s.key, schema())) qFatal("database not created");
    return s;
  }

  static QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void createsSystemTablesWithAdmin() {
    const db::ConnectionSettings s = created("sys.db");
    db::Connection c;
    c.open(s);

    // The login's lookup: the number compares without regard to case, like the
    // database the statements were written for.
    const db::RecordSet user =
        c.query("select a.* from sysuser a where SFYX=1 and YHBH=?", {QStringLiteral("ADMIN")});
    QCOMPARE(user.count(), 1);
    QCOMPARE(user.text("YHBH"), QStringLiteral("admin"));
    QCOMPARE(user.text("YHMC"), QStringLiteral("系统管理员"));
    QCOMPARE(user.field("SFYX").toLongLong(), qlonglong(1));
    QVERIFY(VerifyPassword(QStringLiteral("907381"), user.text("YHMM")));
    QVERIFY(user.fieldIndex("BMBH") >= 0);
    QVERIFY(user.fieldIndex("BZ") >= 0);

    // A user added without a valid flag is valid; one row of sysParam with its date.
    c.exec("insert into sysuser(YHBH,YHMC) values(?,?)", {"u1", "甲"});
    QCOMPARE(c.query("select SFYX from sysuser where YHBH='u1'").value(0, 0).toLongLong(),
             qlonglong(1));
    const db::RecordSet param = c.query("select a.* from sysParam a");
    QCOMPARE(param.count(), 1);
    QVERIFY(QDate::fromString(param.text("skqsrq"), "yyyy-MM-dd").isValid());

    // The login log names three columns; the others fill themselves.
    c.exec("insert into sysLog(YHBH,YHMC,DLIP) values(?,?,?)", {"admin", "系统管理员", "127.0.0.1"});
    c.exec("insert into syslog(YHBH,YHMC,DLIP) values(?,?,?)", {"admin", "系统管理员", "127.0.0.1"});
    const db::RecordSet log = c.query("select * from SYSLOG where YHBH=? order by id", {"admin"});
    QCOMPARE(log.count(), 2);
    QVERIFY(log.value(1, "id").toLongLong() > log.value(0, "id").toLongLong());
    QVERIFY(QDateTime::fromString(log.text("DLSJ"), "yyyy-MM-dd HH:mm:ss").isValid());
  }

  void transcriptTableHoldsEveryColumn() {
    const db::ConnectionSettings s = created("thxx.db");
    db::Connection c;
    c.open(s);
    const QStringList columns = {
        "id", "AJBH", "ajmc", "thlx", "rylx", "thcs", "thkssj", "thjssj", "thdd", "thr", "jlr",
        "thdx_xm", "thdx_cym", "thdx_xb", "thdx_xl", "thdx_csrq", "thdx_nl", "thdx_mz",
        "thdx_zzmm", "thdx_jg", "thdx_gj", "thdx_sfzm", "thdx_zw", "thdx_jtzz", "thdx_lxfs",
        "thdx_ay", "thdx_rddb", "thnr", "sfjm", "cuserno"};
    const db::RecordSet info = c.query("PRAGMA table_info(THXX)");
    QStringList actual;
    for (int i = 0; i < info.count(); ++i) actual << info.value(i, "name").toString().toLower();
    QStringList expected;
    for (const QString &col : columns) expected << col.toLower();
    QCOMPARE(actual, expected);

    // Values keep the text forms the program writes: counts and flags stay
    // text even when bound as numbers, dates compare as the days they name.
    c.exec("insert into THXX(AJBH,ajmc,thcs,thkssj,sfjm,cuserno) values(?,?,?,?,?,?)",
           {"20180126001", "盗窃案", "01", "2018-01-26 09:05", "0", "admin"});
    const qint64 id = c.lastInsertId();
    QVERIFY(id > 0);
    c.exec("update THXX set sfjm=? where AJBH=?", {1, "20180126001"});
    const db::RecordSet row = c.query("select * from thxx where id=?", {id});
    QCOMPARE(row.value(0, "thcs"), QVariant(QStringLiteral("01")));
    QCOMPARE(row.value(0, "SFJM"), QVariant(QStringLiteral("1")));
    QVERIFY(row.value(0, "thnr").isNull());
    QCOMPARE(c.query("select count(*) from THXX where THKSSJ>=? and THKSSJ<?",
                     {"2018-01-26", "2018-01-27"}).value(0, 0).toLongLong(), qlonglong(1));
    QCOMPARE(c.query("select count(*) from THXX where AJMC like ?", {"%盗窃%"}).value(0, 0)
                 .toLongLong(), qlonglong(1));
  }

  void transcriptNumberIsUnique_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("same number") << "insert into THXX(AJBH,ajmc) values('20180126001','乙')";
    QTest::newRow("no number") << "insert into THXX(ajmc) values('乙')";
    QTest::newRow("update onto a used number")
        << "update THXX set AJBH='20180126001' where AJBH='20180126002'";
  }

  void transcriptNumberIsUnique() {
    QFETCH(QString, sql);
    const db::ConnectionSettings s = created(QStringLiteral("unique_%1.db").arg(QTest::currentDataTag()));
    db::Connection c;
    c.open(s);
    c.exec("insert into THXX(AJBH,ajmc) values(?,?)", {"20180126001", "甲"});
    c.exec("insert into THXX(AJBH,ajmc) values(?,?)", {"20180126002", "丙"});
    QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(sql));
    QCOMPARE(c.query("select ajmc from THXX order by AJBH").value(0, 0).toString(),
             QStringLiteral("甲"));
    QCOMPARE(c.query("select count(*) from THXX").value(0, 0).toLongLong(), qlonglong(2));
  }

  // The list's search and the day's numbering walk an index, never the whole
  // table; which index the planner takes for a one-sided date range is its choice.
  void searchesUseIndexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("indexes");
    const QVariantList like{"%x%", 20};
    QTest::newRow("newest first")
        << "SELECT id FROM THXX WHERE AJMC LIKE ? AND AJBH <> '' ORDER BY AJBH DESC LIMIT ?"
        << like << "sqlite_autoindex_THXX_1|idx_THXX_list";
    QTest::newRow("by interview type")
        << "SELECT id FROM THXX WHERE THLX = ? AND AJBH <> '' ORDER BY AJBH DESC LIMIT ?"
        << QVariantList{"证人", 20} << "idx_THXX_thlx_AJBH|idx_THXX_thlx_list";
    QTest::newRow("by end-time range")
        << "SELECT id FROM THXX WHERE THJSSJ >= ? AND THJSSJ < ? AND AJBH <> '' "
           "ORDER BY AJBH DESC LIMIT ?"
        << QVariantList{"2018-01-26", "2018-01-27", 20} << "idx_THXX_thjssj";
    QTest::newRow("by start time")
        << "SELECT id FROM THXX WHERE THKSSJ < ? AND AJBH <> '' ORDER BY AJBH DESC LIMIT ?"
        << QVariantList{"2018-01-27", 20}
        << "sqlite_autoindex_THXX_1|idx_THXX_thkssj|idx_THXX_list";
    QTest::newRow("numbers of a day")
        << "SELECT AJBH FROM THXX WHERE AJBH LIKE ?" << QVariantList{"20180126%"}
        << "sqlite_autoindex_THXX_1 \\(AJBH>\\? AND AJBH<\\?\\)";
  }

  void searchesUseIndexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QString, indexes);
    if (m_plans.isEmpty()) m_plans = created("plans.db");
    db::Connection c;
    c.open(m_plans);
    const db::RecordSet plan = c.query("EXPLAIN QUERY PLAN " + sql, params);
    QStringList steps;
    for (int i = 0; i < plan.count(); ++i) steps << plan.value(i, "detail").toString();
    const QString shown = steps.join('\n');
    QVERIFY2(shown.contains(QRegularExpression(indexes)), qPrintable(shown));
    QVERIFY2(!steps.contains("SCAN TABLE THXX"), qPrintable(shown));
  }

  void existingDatabaseIsKept() {
    const db::ConnectionSettings s = created("kept.db");
    {
      db::Connection c;
      c.open(s);
      c.exec("insert into THXX(AJBH,ajmc) values(?,?)", {"20180126001", "甲"});
      c.exec("delete from sysuser");
    }
    const QByteArray before = fileBytes(s.path);
    QCOMPARE(CreateDatabaseIfMissing(s.path, s.key, schema()), false);
    // Even under another key, and with a schema that could not run.
    QCOMPARE(CreateDatabaseIfMissing(s.path, "other", m_dir.filePath("none.sql")), false);
    QCOMPARE(fileBytes(s.path), before);
    db::Connection c;
    c.open(s);
    QCOMPARE(c.query("select count(*) from THXX").value(0, 0).toLongLong(), qlonglong(1));
    QCOMPARE(c.query("select count(*) from sysuser").value(0, 0).toLongLong(), qlonglong(0));
  }

  // Each installation gets a database key of its own, stored enciphered in
  // its own ini file: a copied database or backup opens nowhere else.
  void eachInstallationHasItsOwnKey() {
    QString keys[2];
    QString paths[2];
    for (int i = 0; i < 2; ++i) {
      TestFolder kit;
      QVERIFY(kit.ok());
      const QString stored = ReadIniString(SystemInfo.IniFile, "LocalParams", "DBPassword");
      QVERIFY(!stored.isEmpty());
      keys[i] = DecryptStr(stored, QString::fromLatin1(CipherKey));
      QCOMPARE(keys[i].size(), 64);
      QCOMPARE(SystemInfo.DBPassword, keys[i]);
      paths[i] = m_dir.filePath(QStringLiteral("kit%1.db").arg(i));
      QVERIFY(QFile::copy(kit.dbPath(), paths[i]));
      // The next start of that installation reads the same key.
      LoadSystemInfo();
      QCOMPARE(SystemInfo.DBPassword, keys[i]);
    }
    QVERIFY(keys[0] != keys[1]);
    for (int i = 0; i < 2; ++i) {
      db::Connection c;
      c.open({paths[i], keys[i]});
      QCOMPARE(c.query("select YHBH from sysuser").count(), 1);
      for (const QString &other : {keys[1 - i], QStringLiteral("wyrm")}) {
        db::Connection wrong;
        QVERIFY_THROWS_EXCEPTION(db::Error, wrong.open({paths[i], other}));
      }
    }
  }

  // What the first look at a program folder finds and does. Only a folder
  // with neither database nor key gets new ones; nothing else is written.
  void firstLookAtTheFolder_data() {
    QTest::addColumn<QString>("db");   // "": none, else the key it was made with; "+log": a login logged in it
    QTest::addColumn<QString>("ini");  // "none": no file, "nokey": a file without the key, else the key stored
                                       // with a user number ("only": without one)
    QTest::addColumn<bool>("leftover");  // a database under the first start's temporary name
    QTest::addColumn<int>("state");
    QTest::newRow("new installation") << "" << "none" << false << int(InstallState::Created);
    QTest::newRow("new, ini without key") << "" << "nokey" << false << int(InstallState::Created);
    QTest::newRow("database and its key") << "k1" << "k1" << false << int(InstallState::Ready);
    QTest::newRow("key without database") << "" << "k1" << false << int(InstallState::Ready);
    QTest::newRow("ini file gone") << "k1" << "none" << false << int(InstallState::KeyFileMissing);
    QTest::newRow("key gone from the ini") << "k1" << "nokey" << false << int(InstallState::KeyMissing);
    // An installation from before keyed its database with the built-in default.
    QTest::newRow("old database, no ini") << "wyrm" << "none" << false << int(InstallState::Ready);
    // A first start stopped half-way: begun again, with the key it stored.
    QTest::newRow("stopped before its key") << "" << "none" << true << int(InstallState::Created);
    QTest::newRow("stopped after its key") << "" << "k1" << true << int(InstallState::Created);
    QTest::newRow("leftover beside a database") << "k1" << "k1" << true << int(InstallState::Ready);
    // Stopped once its database and key were in place, before its user:
    // ended with that database. Once somebody logged in, no first start.
    QTest::newRow("stopped before its user") << "k1" << "k1 only" << false << int(InstallState::Created);
    QTest::newRow("logged in, user number gone") << "k1+log" << "k1 only" << false << int(InstallState::Ready);
  }

  void firstLookAtTheFolder() {
    QFETCH(QString, db);
    QFETCH(QString, ini);
    QFETCH(bool, leftover);
    QFETCH(int, state);
    TestFolder kit(false);
    const QString cipherKey = QString::fromLatin1(CipherKey);
    const QString iniKey = ini.section(' ', 0, 0);
    if (ini == "nokey") {
      WriteIniString(SystemInfo.IniFile, "Data", "version", EncryptStr("060820", cipherKey));
    } else if (ini != "none") {
      WriteIniString(SystemInfo.IniFile, "LocalParams", "DBPassword", EncryptStr(iniKey, cipherKey));
      if (!ini.endsWith(" only")) WriteIniString(SystemInfo.IniFile, "Login", "UserNo", EncryptStr("u1", cipherKey));
    }
    if (!db.isEmpty()) {
      const QString dbKey = db.section('+', 0, 0);
      QVERIFY(CreateDatabaseIfMissing(kit.dbPath(), dbKey, schema()));
      if (db.endsWith("+log")) {
        db::Connection c;
        c.open({kit.dbPath(), dbKey});
        c.exec("insert into sysLog(YHBH,YHMC,DLIP) values('admin','系统管理员','127.0.0.1')");
      }
    }
    if (leftover) {
      QVERIFY(CreateDatabaseIfMissing(NewDatabasePath(), ini == "none" ? "lost" : iniKey, schema()));
      writeGbkFile(NewDatabasePath() + "-journal", "half a journal");
    }
    const QByteArray dbBefore = fileBytes(kit.dbPath());
    const QByteArray iniBefore = fileBytes(SystemInfo.IniFile);
    LoadSystemInfo();

    QCOMPARE(int(PrepareInstallation()), state);
    QVERIFY(!QFile::exists(NewDatabasePath()));
    QVERIFY(!QFile::exists(NewDatabasePath() + "-journal"));
    if (state != int(InstallState::Created)) {
      QCOMPARE(fileBytes(kit.dbPath()), dbBefore);
      QCOMPARE(fileBytes(SystemInfo.IniFile), iniBefore);
      QCOMPARE(QFile::exists(SystemInfo.IniFile), ini != "none");
      QCOMPARE(QFile::exists(kit.dbPath()), !db.isEmpty());
      return;
    }
    // A key of 256 random bits, stored enciphered; the built-in user offered.
    const QString key = DecryptStr(ReadIniString(SystemInfo.IniFile, "LocalParams", "DBPassword"), cipherKey);
    if (iniKey == "k1") QCOMPARE(key, QStringLiteral("k1"));  // a stored key is never replaced
    else QVERIFY2(QRegularExpression("^[0-9a-f]{64}$").match(key).hasMatch(), qPrintable(key));
    QCOMPARE(DecryptStr(ReadIniString(SystemInfo.IniFile, "Login", "UserNo"), cipherKey), QStringLiteral("admin"));
    if (ini == "nokey")
      QCOMPARE(DecryptStr(ReadIniString(SystemInfo.IniFile, "Data", "version"), cipherKey), QStringLiteral("060820"));
    QCOMPARE(SystemInfo.DBPassword, key);
    QCOMPARE(SystemInfo.UserNo, QStringLiteral("admin"));
    if (!db.isEmpty()) QCOMPARE(fileBytes(kit.dbPath()), dbBefore);  // the database it made is kept
    db::Connection c;
    c.open({kit.dbPath(), key});
    QCOMPARE(c.query("select YHBH from sysuser").text("YHBH"), QStringLiteral("admin"));
    // The next start reads the same and makes nothing more.
    const QByteArray made = fileBytes(kit.dbPath());
    LoadSystemInfo();
    QCOMPARE(SystemInfo.DBPassword, key);
    QCOMPARE(SystemInfo.UserNo, QStringLiteral("admin"));
    QCOMPARE(PrepareInstallation(), InstallState::Ready);
    QCOMPARE(fileBytes(kit.dbPath()), made);
  }

  // Only the owner reads the database and its key: what a first start makes
  // is owner-only, a folder it makes too, and an older installation's files,
  // readable by everyone, are narrowed at the next start.
  void onlyTheOwnerReads() {
    TestFolder kit(false);
    QCOMPARE(PrepareInstallation(), InstallState::Created);
    QCOMPARE(fileMode(kit.dbPath()), 0600);
    QCOMPARE(fileMode(SystemInfo.IniFile), 0600);

    for (const QString &file : {kit.dbPath(), SystemInfo.IniFile, kit.dbPath() + "-journal"}) {
      if (!QFile::exists(file)) writeGbkFile(file, "");
      QVERIFY(::chmod(QFile::encodeName(file).constData(), 0664) == 0);
    }
    LoadSystemInfo();
    QCOMPARE(PrepareInstallation(), InstallState::Ready);
    QCOMPARE(fileMode(kit.dbPath()), 0600);
    QCOMPARE(fileMode(SystemInfo.IniFile), 0600);
    QCOMPARE(fileMode(kit.dbPath() + "-journal"), 0600);
    // An ini value saved later keeps the file owner-only.
    QVERIFY(WriteIniString(SystemInfo.IniFile, "Login", "UserNo", EncryptStr("u1", CipherKey)));
    QCOMPARE(fileMode(SystemInfo.IniFile), 0600);

    const QString deeper = m_dir.filePath("made/by/program/x.db");
    QVERIFY(CreateDatabaseIfMissing(deeper, m_key, schema()));
    QCOMPARE(fileMode(deeper), 0600);
    QCOMPARE(fileMode(m_dir.filePath("made")), 0700);
    QCOMPARE(fileMode(m_dir.filePath("made/by/program")), 0700);
  }

  // A folder the program may not write in is told with the file, the folder
  // and why, before anything is made.
  void readOnlyFolderAtFirstStart_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("program folder") << "" << "tst_installdb.ini";
    QTest::newRow("data folder") << "data" << "data/local.db";
  }

  void readOnlyFolderAtFirstStart() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    TestFolder kit(false);
    {
      const ReadOnlyPath readOnly(kit.path(folder));
      try {
        PrepareInstallation();
        QFAIL("made in a read-only folder");
      } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("无法写入文件 %1：文件夹“%2”是只读的（没有写入权限）")
                                  .arg(kit.path(file), QDir::cleanPath(kit.path(folder))));
      }
    }
    QVERIFY(!QFile::exists(kit.dbPath()));
    QVERIFY(!QFile::exists(SystemInfo.IniFile));
    QCOMPARE(PrepareInstallation(), InstallState::Created);
  }

  void failureLeavesNoFile_data() {
    QTest::addColumn<QString>("schemaText");  // empty: no schema file at all
    QTest::addColumn<QString>("dbName");
    QTest::newRow("schema missing") << QString() << "a.db";
    QTest::newRow("schema fails half-way")
        << "CREATE TABLE sysuser(YHBH TEXT);\nINSERT INTO nothere VALUES(1);" << "b.db";
    QTest::newRow("folder cannot be made") << "CREATE TABLE x(y);" << "plain.txt/c.db";
  }

  void failureLeavesNoFile() {
    QFETCH(QString, schemaText);
    QFETCH(QString, dbName);
    const QString schemaPath = m_dir.filePath(QStringLiteral("%1.sql").arg(QTest::currentDataTag()));
    if (!schemaText.isEmpty()) {
      QFile f(schemaPath);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(schemaText.toUtf8());
    }
    QFile plain(m_dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = m_dir.filePath(dbName);
    QVERIFY_THROWS_EXCEPTION(db::Error, CreateDatabaseIfMissing(path, m_key, schemaPath));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + "-journal"));
    // Once the cause is gone, the database is made.
    if (!dbName.contains('/')) QVERIFY(CreateDatabaseIfMissing(path, m_key, schema()));
  }
};

QTEST_GUILESS_MAIN(TestInstallDb)
#include "tst_installdb.moc"
