// What the user hears before the login: another copy already running on the
// folder, a new installation's database and key, a database whose key is
// gone, and settings files that are missing.
#include "app/StartupChecks.h"
#include "app/core/Cipher.h"
#include "app/core/InstallDb.h"
#include "app/core/InstanceLock.h"
#include "app/core/PrivateFiles.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SettingsFiles.h"
#include "app/core/SystemInfo.h"
#include "support/FileMode.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"
#include "support/StoppedWrite.h"
#include "support/WithoutCapability.h"
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "platform/core/Database.h"
#include "platform/core/Gbk.h"

#include <QCryptographicHash>

#include <QDir>
#include <QtTest>

#include <optional>
#include <unistd.h>

class TestStartupChecks : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { gate::setTestMode(true); }
  void init() { gate::clear(); }

  void secondCopyIsToldAndEnds() {
    TestFolder tf;
    const InstanceLock first(InstanceLockPath());
    QVERIFY(first.held());
    QVERIFY(AllowThisCopy(first));
    QVERIFY(gate::shown().isEmpty());

    const InstanceLock second(InstanceLockPath());
    QVERIFY(!AllowThisCopy(second));
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::last().text.contains(QStringLiteral("本程序已在运行中")));
    QVERIFY(gate::last().text.contains(tf.path()));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
  }

  // What writes stopped half-way left goes only while this copy holds the
  // folder's lock: a copy refused because another holds it, or one that
  // could not take it at all, takes nothing away.
  void leftoversClearedOnlyUnderTheLock_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("held by this copy") << "this copy's" << true;
    QTest::newRow("held by another copy") << "another copy's" << false;
    QTest::newRow("not to be taken") << "none" << false;
  }
  void leftoversClearedOnlyUnderTheLock() {
    QFETCH(QString, lock);
    QFETCH(bool, cleared);
    TestFolder tf;
    QVERIFY(leaveStoppedWrite(tf.path("sys/dwsz.ini"), "file-written"));
    QVERIFY(leaveStoppedWrite(tf.path("data/local.db"), "write-checking"));
    const auto left = [&tf] {
      return QDir(tf.path("sys")).entryList({"dwsz.ini.tarvelon-unfinished-*"}, QDir::Files).size() +
             QDir(tf.path("data")).entryList({".tarvelon-write-check-*"}, QDir::Files | QDir::Hidden).size();
    };
    QCOMPARE(left(), 2);
    std::optional<InstanceLock> other;
    if (lock == "another copy's") other.emplace(InstanceLockPath());
    const InstanceLock mine(lock == "none" ? tf.path("no such folder") : InstanceLockPath());
    QCOMPARE(mine.held(), cleared);
    ClearInterruptedWrites(mine);
    QCOMPARE(left(), cleared ? 0 : 2);
  }

  void installationTold_data() {
    QTest::addColumn<QString>("folder");  // "new", "ready", "no ini", "no key", "read-only", "no schema"
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("message");  // {p} stands for the program folder
    QTest::addColumn<int>("icon");
    const QString keyAdvice = QStringLiteral(
        "没有这个数据库密码，数据库 {p}/data/local.db 及其备份都无法打开。请把该文件的完好副本放回原处"
        "（文件夹 {p}/backup 中每份备份旁边的“日期tst_startupchecks.ini”就是一份，放回时改名为 "
        "tst_startupchecks.ini），然后重新启动程序。");
    QTest::newRow("first start")
        << "new" << true
        << QStringLiteral("本程序第一次在此文件夹中启动，已新建数据库：\n{p}/data/local.db\n\n"
                          "数据库的密码是为本机新生成的，加密保存在文件 {p}/tst_startupchecks.ini 中。"
                          "请妥善保管这个文件：没有它，数据库及其备份都无法打开。\n\n请用内置用户 admin 登录。")
        << int(QMessageBox::Information);
    QTest::newRow("database and key") << "ready" << true << QString() << 0;
    QTest::newRow("key file gone")
        << "no ini" << false
        << QStringLiteral("找不到保存数据库密码的文件 {p}/tst_startupchecks.ini。\n\n") + keyAdvice
        << int(QMessageBox::Critical);
    QTest::newRow("key gone from the file")
        << "no key" << false
        << QStringLiteral("程序设置文件 {p}/tst_startupchecks.ini 中缺少数据库密码（节[LocalParams]中的“DBPassword”）。\n\n") +
               keyAdvice
        << int(QMessageBox::Critical);
    QTest::newRow("read-only program folder")
        << "read-only" << false
        << QStringLiteral("无法为本程序建立数据库：无法写入文件 {p}/tst_startupchecks.ini：文件夹“{p}”是只读的（没有写入权限）。\n\n"
                          "本程序需要在程序文件夹 {p} 中写入设置和数据，请取消该文件夹的只读属性"
                          "（或把程序放在可以写入的文件夹中）后重新启动程序。")
        << int(QMessageBox::Critical);
    QTest::newRow("kit without its schema")
        << "no schema" << false
        << QStringLiteral("无法为本程序建立数据库：无法读取数据库结构文件“{p}/data/schema.sql”：此文件或目录不存在")
        << int(QMessageBox::Critical);
  }

  void installationTold() {
    QFETCH(QString, folder);
    QFETCH(bool, goesOn);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TestFolder tf(folder != "new" && folder != "read-only" && folder != "no schema");
    if (folder == "no schema") QVERIFY(QFile::remove(tf.path("data/schema.sql")));
    message.replace("{p}", tf.path());
    if (folder == "no ini") QVERIFY(QFile::remove(SystemInfo.IniFile));
    if (folder == "no key") {
      // The user followed the old advice and deleted the damaged key's line.
      QVERIFY(QFile::remove(SystemInfo.IniFile));
      WriteIniString(SystemInfo.IniFile, "Login", "UserNo", EncryptStr("admin", CipherKey));
    }
    LoadSystemInfo();
    bool result;
    {
      std::unique_ptr<ReadOnlyPath> readOnly;
      if (folder == "read-only") readOnly = std::make_unique<ReadOnlyPath>(tf.path());
      result = PrepareThisInstallation();
    }
    QCOMPARE(result, goesOn);
    if (message.isEmpty()) {
      QVERIFY(gate::shown().isEmpty());
      return;
    }
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QCOMPARE(int(gate::last().icon), icon);
    QCOMPARE(gate::last().caption, QStringLiteral("提示"));
    // Said once: the next start finds the database and its key.
    gate::clear();
    LoadSystemInfo();
    const bool again = PrepareThisInstallation();
    if (folder == "new") {
      QVERIFY(again);
      QVERIFY(gate::shown().isEmpty());
    }
  }

  // A first start on a disk with no room left for the database, or room for
  // its first page only: the message says, in Chinese, that the disk is
  // full, the system's own text only as a detail; nothing is left behind,
  // and once there is room the next start makes the database.
  void firstStartOnFullDisk_data() {
    QTest::addColumn<int>("free");        // bytes left free on the data folder's disk
    QTest::addColumn<QString>("message"); // {d} stands for the data folder
    QTest::newRow("no room at all")
        << 0
        << QStringLiteral("无法为本程序建立数据库：无法创建数据库文件“{d}/local.db.tarvelon-making”："
                          "磁盘空间不足（详细信息：database or disk is full）");
    QTest::newRow("room for the first page")
        << 8192
        << QStringLiteral("无法为本程序建立数据库：无法创建数据库：无法写入数据库文件“{d}/local.db.tarvelon-making”："
                          "磁盘空间不足（详细信息：database or disk is full）");
  }
  void firstStartOnFullDisk() {
    QFETCH(int, free);
    QFETCH(QString, message);
    TestFolder tf(false);
    const QString data = tf.path("data");
    message.replace("{d}", data);
    SmallDisk disk(data, 256 * 1024);
    if (!disk.mounted()) QSKIP(qPrintable("no right to mount a small disk here: " + disk.whyNot()));
    QVERIFY(QFile::copy(TARVELON_KIT_DIR "/data/schema.sql", data + "/schema.sql"));
    QVERIFY(disk.leaveFree(free));
    LoadSystemInfo();

    QVERIFY(!PrepareThisInstallation());
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), (QStringList{".filler", "schema.sql"}));
    QVERIFY(!QFile::exists(SystemInfo.IniFile));

    QVERIFY(QFile::remove(data + "/.filler"));
    gate::clear();
    LoadSystemInfo();
    QVERIFY(PrepareThisInstallation());
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::last().text.startsWith(QStringLiteral("本程序第一次在此文件夹中启动")));
    db::Connection c;
    c.open({tf.dbPath(), SystemInfo.DBPassword});
    QCOMPARE(c.query("select YHBH from sysuser").text("YHBH"), QStringLiteral("admin"));
  }

  // A damaged value in the program's ini file, as the user meets it at start:
  // one message that names the file and says it holds the database key, and
  // never one that tells the user to delete anything. The key line and the
  // database stay byte for byte; a damaged value the program can do without
  // lets the start go on to a login with that key.
  void damagedIniValueAtStart_data() {
    QTest::addColumn<QString>("line");    // put in place of the line of that key, or added in its section
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("message");  // {ini}, {p} stand for the ini file and the program folder
    QTest::newRow("last user") << "UserNo=not-hex" << true
                               << "程序设置文件“{ini}”已损坏：节[Login]中的“UserNo”不是有效的加密值，已恢复为默认值。\n\n"
                                  "这个文件还保存着数据库的密码，没有它，数据库及其备份都无法打开，请妥善保管。";
    QTest::newRow("version mark") << "version=build2017" << true
                                  << "程序设置文件“{ini}”已损坏：节[Data]中的“version”不是有效的加密值，已恢复为默认值。\n\n"
                                     "这个文件还保存着数据库的密码，没有它，数据库及其备份都无法打开，请妥善保管。";
    QTest::newRow("database key") << "DBPassword=not-hex" << false
                                  << "程序设置文件“{ini}”已损坏：节[LocalParams]中的“DBPassword”不是有效的加密值。"
                                     "没有这个数据库密码，数据库 {p}/data/local.db 及其备份都无法打开。请把该文件的完好副本放回原处"
                                     "（文件夹 {p}/backup 中每份备份旁边的“日期tst_startupchecks.ini”就是一份，放回时改名为 "
                                     "tst_startupchecks.ini），然后重新启动程序。";
  }
  void damagedIniValueAtStart() {
    QFETCH(QString, line);
    QFETCH(bool, goesOn);
    QFETCH(QString, message);
    TestFolder tf;
    message.replace("{ini}", SystemInfo.IniFile).replace("{p}", tf.path());
    const auto bytes = [](const QString &path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString key = SystemInfo.DBPassword;
    QString ini = readGbkFile(SystemInfo.IniFile);
    const QString keyLine = ini.split("\r\n").filter("DBPassword=").value(0);
    QVERIFY(!keyLine.isEmpty());
    const QString name = line.section('=', 0, 0) + '=';
    const QString stored = ini.split("\r\n").filter(name).value(0);
    if (!stored.isEmpty()) ini.replace(stored, line);
    else ini += "[Data]\r\n" + line + "\r\n";
    writeGbkFile(SystemInfo.IniFile, ini);
    const QByteArray dbSum = QCryptographicHash::hash(bytes(tf.dbPath()), QCryptographicHash::Sha256);
    const QByteArray iniKeyLine = gbk::encode(line.startsWith("DBPassword=") ? line : keyLine);

    QCOMPARE(LoadProgramSettings(), goesOn);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QVERIFY(!gate::last().text.contains(QStringLiteral("删除")));
    QCOMPARE(gate::last().icon, goesOn ? QMessageBox::Warning : QMessageBox::Critical);
    QVERIFY(bytes(SystemInfo.IniFile).contains(iniKeyLine + "\r\n"));
    if (goesOn) {
      QVERIFY(PrepareThisInstallation());
      QCOMPARE(SystemInfo.DBPassword, key);
      db::Connection c;
      c.open({tf.dbPath(), SystemInfo.DBPassword});
      QCOMPARE(c.query("select YHBH from sysuser").text("YHBH"), QStringLiteral("admin"));
      // Said once: the next start finds the default in its place.
      gate::clear();
      QVERIFY(LoadProgramSettings());
      QVERIFY(gate::shown().isEmpty());
    }
    QCOMPARE(QCryptographicHash::hash(bytes(tf.dbPath()), QCryptographicHash::Sha256), dbSum);
  }

  // The folders that hold transcripts and keys are narrowed to this account
  // at start, and every file in backup/ (an older version's backups and key
  // copies) too. One the program cannot narrow (another account's, on a
  // read-only disk) is named in one warning, and the start goes on.
  void privateFoldersNarrowed_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("named");  // the folder the warning names; "" for no warning
    QTest::newRow("all narrowed") << "" << "";
    QTest::newRow("another account's folder") << "another owner" << "Exports";
    QTest::newRow("folder on a read-only disk") << "read-only disk" << "视频照片";
    // Open to everyone's writes, but not readable even by its owner.
    QTest::newRow("folder its owner may not read") << "unreadable" << "";
  }
  void privateFoldersNarrowed() {
    QFETCH(QString, obstacle);
    QFETCH(QString, named);
    TestFolder tf;
    const QStringList folders{"data", "backup", "导出文件", "temp", "Exports", "视频照片"};
    const QStringList backups{"backup/20200101local.db", "backup/20200101tst_startupchecks.ini"};
    for (const QString &f : folders) {
      QVERIFY(QDir().mkpath(tf.path(f)));
      QVERIFY(::chmod(QFile::encodeName(tf.path(f)).constData(), 0755) == 0);
    }
    for (const QString &b : backups) {
      writeGbkFile(tf.path(b), "an older backup");
      QVERIFY(::chmod(QFile::encodeName(tf.path(b)).constData(), 0644) == 0);
    }
    std::unique_ptr<SmallDisk> disk;
    std::optional<WithoutCapability> notOwner;
    if (obstacle == "read-only disk") {
      disk = std::make_unique<SmallDisk>(tf.path(named), 64 * 1024);
      if (!disk->mounted()) QSKIP(qPrintable("no right to mount a small disk here: " + disk->whyNot()));
      QVERIFY(disk->makeReadOnly());
    }
    if (obstacle == "another owner") {
      if (::geteuid() != 0) QSKIP("needs root to give a folder to another account");
      QVERIFY(::chown(QFile::encodeName(tf.path(named)).constData(), 65534, 65534) == 0);
      notOwner.emplace(CAP_FOWNER);  // as the program runs: an ordinary account
    }
    std::optional<WithoutCapability> noOverride, noReading;
    if (obstacle == "unreadable") {
      QVERIFY(::chmod(QFile::encodeName(tf.path("temp")).constData(), 0333) == 0);
      noOverride.emplace(CAP_DAC_OVERRIDE);  // as the program runs: an ordinary account
      noReading.emplace(CAP_DAC_READ_SEARCH);
    }
    KeepFoldersPrivate();
    notOwner.reset();
    noReading.reset();
    noOverride.reset();

    for (const QString &f : folders) QCOMPARE(fileMode(tf.path(f)), f == named ? 0755 : 0700);
    for (const QString &b : backups) QCOMPARE(fileMode(tf.path(b)), 0600);
    if (named.isEmpty()) {
      QVERIFY(gate::shown().isEmpty());
      return;
    }
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text,
             QStringLiteral("以下文件夹无法设为只有本账户可以访问，其他账户可能读到其中的笔录、文书或数据库密码：\n\n"
                            "%1/%2\n\n请由文件夹的所有者把它们设为只有所有者可以访问（权限 700），"
                            "或把程序放在本账户自己的文件夹中。程序将继续运行。")
                 .arg(tf.path(), named));
    QCOMPARE(gate::last().icon, QMessageBox::Warning);
  }

  void missingSettingsNamed_data() {
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("all there") << QStringList{} << QStringList{};
    QTest::newRow("one file") << QStringList{"sys/zdxx.ini"} << QStringList{"sys/zdxx.ini"};
    QTest::newRow("the whole folder") << QStringList{"sys"}
                                      << QStringList{"sys/dwsz.ini", "sys/zdxx.ini", "sys/ini.hgl"};
  }
  void missingSettingsNamed() {
    QFETCH(QStringList, removed);
    QFETCH(QStringList, named);
    TestFolder tf(false);
    for (const QString &r : removed) {
      QFile::remove(tf.path(r));
      QDir(tf.path(r)).removeRecursively();
    }
    const QStringList missing = MissingSettingsFiles();
    QCOMPARE(missing.size(), named.size());
    ReportMissingSettings();
    if (named.isEmpty()) {
      QVERIFY(gate::shown().isEmpty());
      return;
    }
    QCOMPARE(gate::shown().size(), 1);
    for (const QString &n : named) QVERIFY2(gate::last().text.contains(tf.path(n)), qPrintable(gate::last().text));
    QVERIFY(gate::last().text.contains(QStringLiteral("将使用默认设置")));
  }
};

QTEST_MAIN(TestStartupChecks)
#include "tst_startupchecks.moc"
