// The built program started in program folders laid from one kit: each makes
// a database and a key of its own at its first start, all or nothing even
// when the program is killed half-way, readable by the owner only; the
// running program writes no core file, and another process of the same
// account cannot read its memory. Started on an X server with a locale other
// than Chinese, its window titles read back right.
#include "app/core/Cipher.h"
#include "app/core/SystemInfo.h"
#include "app/core/UserStore.h"
#include "platform/core/Database.h"
#include "support/FileMode.h"
#include "support/PrivateDisplay.h"
#include "support/StoppedWrite.h"
#include "support/WatchedProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class TestFirstStart : public QObject {
  Q_OBJECT

  // A program folder as an office lays it: the kit, then the program.
  static bool layFolder(const QString &dest) {
    QProcess cmake;
    cmake.start(QStringLiteral(TARVELON_CMAKE),
                {"-DKIT=" TARVELON_KIT_DIR, "-DDEST=" + dest, "-P", QStringLiteral(TARVELON_LAY_KIT)});
    if (!cmake.waitForFinished(60000) || cmake.exitCode() != 0) return false;
    const QString exe = dest + "/tarvelon";
    return ::link(TARVELON_EXE, QFile::encodeName(exe).constData()) == 0 || QFile::copy(TARVELON_EXE, exe);
  }

  static QString stored(const QString &ini, const char *section, const char *key) {
    const QString text = ReadIniString(ini, section, key);
    return text.isEmpty() ? QString() : DecryptStr(text, QString::fromLatin1(CipherKey));
  }

  static QProcessEnvironment programEnvironment(const QString &stopAt = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!stopAt.isEmpty()) env.insert("TARVELON_STOP_AT", stopAt);
    return env;
  }

  // The line of /proc/PID/limits that names the core file size.
  static QString coreLimit(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : f.readAll().split('\n'))
      if (line.startsWith("Max core file size")) return QString::fromLatin1(line.simplified());
    return {};
  }

  // The account without rights every Debian system has.
  static constexpr uid_t Nobody = 65534;
  static void becomeNobody() {
    ::setgroups(0, nullptr);
    if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(126);
  }

  // The folder and everything in it become the account's own; the program
  // file stays as built.
  static bool giveToNobody(const QString &folder) {
    if (::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) != 0) return false;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path != folder + "/tarvelon" && ::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) != 0)
        return false;
    }
    return true;
  }

  // What only a write or a first start stopped half-way leaves in a program
  // folder: the new files of a settings write never put in place, write
  // checks, and a database under one of its temporary names.
  static QStringList halfDone(const QString &folder) {
    static const QRegularExpression left(QStringLiteral("(tarvelon-unfinished-[A-Za-z0-9]{6}|/\\.tarvelon-write-check-[A-Za-z0-9]{6}|"
                                                        "/local\\.db\\.tarvelon-(new|making).*|-journal)$"));
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (left.match(path).hasMatch()) found << path.mid(folder.size() + 1);
    }
    found.sort();
    return found;
  }

  // The program started on folder and killed at the step of its start; true
  // when it died there.
  static bool killedAt(const QString &folder, const QString &step) {
    WatchedProcess killed;
    killed.setProcessEnvironment(programEnvironment(step));
    killed.start(folder + "/tarvelon", {});
    return killed.waitForFinished(30000) && killed.exitStatus() == QProcess::CrashExit;
  }

  // The program started as usual on a new folder, run until its first start
  // is done (it then waits on its message) and killed there; true when it
  // got that far.
  static bool firstStartDone(const QString &folder) {
    WatchedProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(folder + "/tarvelon", {});
    const QString ini = folder + "/tarvelon.ini";
    const bool done = program.waitForStarted() &&
                      QTest::qWaitFor([&ini] { return !stored(ini, "Login", "UserNo").isEmpty(); }, 30000) &&
                      program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    return done;
  }

  // The user the folder's database holds, opened with key.
  static QString databaseUser(const QString &folder, const QString &key) {
    db::Connection c;
    c.open({folder + "/data/local.db", key});
    return c.query("select YHBH from sysuser").text("YHBH");
  }

  // Every file under folder, relative to it, in order.
  static QStringList filesUnder(const QString &folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next().mid(folder.size() + 1);
    found.sort();
    return found;
  }

  static QByteArray bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Answers the message box titled "提示" with Enter, as the user would.
  static bool answerMessage() {
    const QStringList boxes = windowsNamed(QStringLiteral("提示"));
    if (boxes.size() != 1) return false;
    QProcess answer;
    answer.start("xdotool", {"windowfocus", "--sync", boxes.first(), "key", "Return"});
    return answer.waitForFinished(10000) && answer.exitCode() == 0;
  }

  // The program's first start is over: its database has its name and no
  // temporary one is left (also true at once for a start that finds them).
  static bool databaseInPlace(const QString &folder) {
    const QString db = folder + "/data/local.db";
    return QFile::exists(db) && !QFile::exists(db + ".tarvelon-new") && !QFile::exists(db + ".tarvelon-making");
  }

  // One field of /proc/PID/status ("Umask"), as the system shows it.
  static QString processStatus(qint64 pid, const QByteArray &field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : f.readAll().split('\n'))
      if (line.startsWith(field + ':')) return QString::fromLatin1(line.mid(field.size() + 1).trimmed());
    return {};
  }

  // The windows of the display whose title is exactly title, by xdotool.
  static QStringList windowsNamed(const QString &title) {
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
    search.waitForFinished(10000);
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }

private slots:
  void twoFoldersFromOneKitGetTwoKeys() {
    QTemporaryDir dirs[2];
    QString keys[2];
    for (int i = 0; i < 2; ++i) {
      const QString folder = dirs[i].path();
      QVERIFY(layFolder(folder));
      const QString ini = folder + "/tarvelon.ini";
      QVERIFY(!QFile::exists(ini));
      QVERIFY(!QFile::exists(folder + "/data/local.db"));
      QVERIFY(firstStartDone(folder));

      keys[i] = stored(ini, "LocalParams", "DBPassword");
      QCOMPARE(keys[i].size(), 64);
      QCOMPARE(stored(ini, "Login", "UserNo"), QStringLiteral("admin"));
      db::Connection c;
      c.open({folder + "/data/local.db", keys[i]});
      QCOMPARE(c.query("select YHBH from sysuser").text("YHBH"), QStringLiteral("admin"));
    }
    QVERIFY(keys[0] != keys[1]);
    db::Connection other;
    QVERIFY_THROWS_EXCEPTION(db::Error, other.open({dirs[0].path() + "/data/local.db", keys[1]}));
  }

  // The program killed between the steps of its first start (as a crash or a
  // power cut would stop it), then started again as usual: the second start
  // clears what the first left and ends with a database and the key that
  // opens it, both readable by the owner only, and writes no core file.
  void firstStartKilledHalfWay_data() {
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<bool>("keyStored");  // what the killed start had stored
    QTest::newRow("database made, key not yet stored") << "database-made" << false;
    QTest::newRow("key stored, database not yet in place") << "key-written" << true;
  }

  void firstStartKilledHalfWay() {
    QFETCH(QString, stopAt);
    QFETCH(bool, keyStored);
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    const QString ini = folder + "/tarvelon.ini";
    const QString dbPath = folder + "/data/local.db";

    WatchedProcess killed;
    killed.setProcessEnvironment(programEnvironment(stopAt));
    killed.start(folder + "/tarvelon", {});
    QVERIFY(killed.waitForFinished(30000));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFile::exists(dbPath));
    QVERIFY(QFile::exists(dbPath + ".tarvelon-new"));
    const QString keyBefore = stored(ini, "LocalParams", "DBPassword");
    QCOMPARE(!keyBefore.isEmpty(), keyStored);

    WatchedProcess program;
    program.setProcessEnvironment(programEnvironment());
    // Started with core files allowed, as a user's shell may allow them.
    program.setChildProcessModifier([] {
      rlimit allowed{};
      getrlimit(RLIMIT_CORE, &allowed);
      allowed.rlim_cur = allowed.rlim_max = RLIM_INFINITY;
      if (setrlimit(RLIMIT_CORE, &allowed) != 0) {
        getrlimit(RLIMIT_CORE, &allowed);
        allowed.rlim_cur = allowed.rlim_max;
        setrlimit(RLIMIT_CORE, &allowed);
      }
    });
    program.start(folder + "/tarvelon", {});
    QVERIFY(program.waitForStarted());
    // The program then waits on its first-start message.
    QTRY_VERIFY_WITH_TIMEOUT(!stored(ini, "Login", "UserNo").isEmpty(), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    const QString limit = coreLimit(program.processId());
    program.kill();
    program.waitForFinished();
    QCOMPARE(limit, QStringLiteral("Max core file size 0 0 bytes"));

    const QString key = stored(ini, "LocalParams", "DBPassword");
    QCOMPARE(key.size(), 64);
    if (keyStored) QCOMPARE(key, keyBefore);  // a stored key is never replaced
    QVERIFY(!QFile::exists(dbPath + ".tarvelon-new"));
    QVERIFY(!QFile::exists(dbPath + ".tarvelon-new-journal"));
    db::Connection c;
    c.open({dbPath, key});
    QCOMPARE(c.query("select YHBH from sysuser").text("YHBH"), QStringLiteral("admin"));
    QCOMPARE(fileMode(dbPath), 0600);
    QCOMPARE(fileMode(ini), 0600);
  }

  // The program running under an ordinary account: another process of that
  // same account (a debugger, a memory reader) is refused its memory and its
  // environment, as it would not be for an ordinary program.
  void memoryClosedToTheSameAccount() {
    if (::geteuid() != 0) QSKIP("needs root to start the program under another account");
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    QVERIFY(giveToNobody(folder));
    QVERIFY(fileMode(folder + "/tarvelon") & 0005);

    WatchedProcess program;
    QProcessEnvironment env = programEnvironment();
    env.insert("HOME", folder);
    env.insert("XDG_RUNTIME_DIR", folder);
    program.setProcessEnvironment(env);
    program.setChildProcessModifier(becomeNobody);
    program.start(folder + "/tarvelon", {});
    QVERIFY(program.waitForStarted());
    const QString ini = folder + "/tarvelon.ini";
    QTRY_VERIFY_WITH_TIMEOUT(!stored(ini, "Login", "UserNo").isEmpty(), 30000);
    QCOMPARE(program.state(), QProcess::Running);

    QProcess reader;
    reader.setChildProcessModifier(becomeNobody);
    reader.start("cat", {QStringLiteral("/proc/%1/environ").arg(program.processId())});
    QVERIFY(reader.waitForFinished(10000));
    const int readerExit = reader.exitCode();
    const QByteArray readerSaid = reader.readAllStandardError();
    program.kill();
    program.waitForFinished();
    QVERIFY2(readerExit != 0, readerSaid.constData());
    QVERIFY2(readerSaid.contains("Permission denied"), readerSaid.constData());
    QCOMPARE(fileMode(ini), 0600);
  }

  // The title the X server keeps in WM_NAME (what window lists and tools
  // read) is the window's Chinese caption, whatever locale the user has, on
  // a system where the Chinese locale is not installed: C.UTF-8, none at
  // all, the 7-bit "C", or one that is not installed here either.
  void windowTitleReadsBackAsUtf8_data() {
    QTest::addColumn<QStringList>("locale");  // the user's locale variables
    QTest::newRow("LC_ALL=C.UTF-8") << QStringList{"LC_ALL=C.UTF-8"};
    QTest::newRow("no locale variables") << QStringList{};
    QTest::newRow("LANG=C") << QStringList{"LANG=C"};
    QTest::newRow("LANG=en_US.UTF-8, not installed") << QStringList{"LANG=en_US.UTF-8"};
    QTest::newRow("LANG=C.UTF-8, LC_CTYPE=POSIX") << QStringList{"LANG=C.UTF-8", "LC_CTYPE=POSIX"};
  }

  void windowTitleReadsBackAsUtf8() {
    QFETCH(QStringList, locale);
    QTemporaryDir dir;
    QVERIFY(layFolder(dir.path()));
    PrivateDisplay display;
    QVERIFY(display.ok());
    QProcessEnvironment env = programEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    for (const QString &name : env.keys())
      if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_")) env.remove(name);
    for (const QString &variable : locale) env.insert(variable.section('=', 0, 0), variable.section('=', 1));
    WatchedProcess program;
    program.setProcessEnvironment(env);
    program.start(dir.path() + "/tarvelon", {});
    QVERIFY(program.waitForStarted());
    // At its first start the program shows its message box "提示". The
    // titles are read in a UTF-8 locale, which prints them as they are.
    QProcessEnvironment reader = QProcessEnvironment::systemEnvironment();
    reader.insert("LC_ALL", "C.UTF-8");
    auto titles = [&reader] {
      QStringList all;
      QProcess list;
      list.setProcessEnvironment(reader);
      list.start("xwininfo", {"-root", "-children"});
      list.waitForFinished(10000);
      static const QRegularExpression id(QStringLiteral("^\\s+(0x[0-9a-f]+)"), QRegularExpression::MultilineOption);
      for (auto m = id.globalMatch(QString::fromUtf8(list.readAllStandardOutput())); m.hasNext();) {
        QProcess prop;
        prop.setProcessEnvironment(reader);
        prop.start("xprop", {"-id", m.next().captured(1), "WM_NAME"});
        prop.waitForFinished(10000);
        all << QString::fromUtf8(prop.readAllStandardOutput()).trimmed();
      }
      return all;
    };
    // The titles of the windows the user sees: not those of the program's
    // hidden windows (the one named after the program, the clipboard's).
    static const QRegularExpression shown(QStringLiteral("^WM_NAME\\(\\w+\\) = \"(?!Tarvelon\"|Qt Selection Owner)"));
    QStringList boxes;
    QTRY_VERIFY_WITH_TIMEOUT(program.state() != QProcess::Running || !(boxes = titles().filter(shown)).isEmpty(), 30000);
    QCOMPARE(boxes, QStringList{"WM_NAME(COMPOUND_TEXT) = \"提示\""});
  }

  // The program is killed at each step of a first start, and the next start
  // at each of its steps in turn (or, where that start finds nothing left to
  // do, once its database is in place); then it starts as usual. Whatever
  // the two stops, the folder ends with a database, the one key that opens
  // it, a login for the built-in user, and nothing half-done.
  void everyTwoStoppedStartsEndWorking_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // In the order a first start reaches them; "file-written" is the new key
    // file written in full but not yet put in place.
    const char *const steps[] = {"database-built", "database-made", "file-written", "key-written", "database-placed"};
    for (const char *first : steps)
      for (const char *second : steps)
        QTest::addRow("%s, then %s", first, second) << QString::fromLatin1(first) << QString::fromLatin1(second);
  }

  void everyTwoStoppedStartsEndWorking() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    const QString ini = folder + "/tarvelon.ini";
    const QString dbPath = folder + "/data/local.db";
    // The usual start runs until it shows its first window (the login, or a
    // message before it), when every check of the start is done.
    PrivateDisplay display;
    QVERIFY(display.ok());
    QString keySeen;
    const QString stops[] = {first, second, QString()};
    for (int run = 0; run < 3; ++run) {
      WatchedProcess program;
      QProcessEnvironment env = programEnvironment(stops[run]);
      if (run == 2) env.insert("QT_QPA_PLATFORM", "xcb");
      program.setProcessEnvironment(env);
      program.start(folder + "/tarvelon", {});
      QVERIFY(program.waitForStarted());
      const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
      });
      if (run == 0) {
        // A fresh folder: every step is reached, and the program dies there.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
      } else if (run == 1) {
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning || databaseInPlace(folder), 30000);
      } else {
        QTRY_VERIFY_WITH_TIMEOUT(
            windowsNamed(QStringLiteral("系统登录")).size() + windowsNamed(QStringLiteral("提示")).size() == 1, 30000);
        QCOMPARE(program.state(), QProcess::Running);
      }
      program.kill();
      program.waitForFinished();
      // A key, once stored, is the one key for good.
      const QString key = stored(ini, "LocalParams", "DBPassword");
      if (!keySeen.isEmpty()) QCOMPARE(key, keySeen);
      if (!key.isEmpty()) keySeen = key;
    }
    QVERIFY(databaseInPlace(folder));
    QCOMPARE(halfDone(folder), QStringList());
    QCOMPARE(keySeen.size(), 64);
    QCOMPARE(stored(ini, "Login", "UserNo"), QStringLiteral("admin"));
    db::Connection c;
    c.open({dbPath, keySeen});
    const QString hash = c.query("select YHMM from sysuser where YHBH = 'admin'").text("YHMM");
    QString rehashed;
    QVERIFY(CheckLoginPassword(c, "admin", hash, "907381", &rehashed));
    QCOMPARE(fileMode(dbPath), 0600);
    QCOMPARE(fileMode(ini), 0600);
  }

  // What the program and the programs it starts make is its own account's
  // only: it runs with a file creation mask that gives others nothing. At a
  // later start an older version's folders (0755), backups and key copies
  // (0644) are narrowed, and files the user named stay, also where they look
  // like something a program might leave.
  void whatItKeepsIsOwnerOnly() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    const QStringList folders{"data", "backup", "导出文件", "temp", "Exports", "视频照片"};
    QVERIFY(QDir().mkpath(folder + "/视频照片"));
    const QString ini = folder + "/tarvelon.ini";
    for (int start = 0; start < 2; ++start) {
      WatchedProcess program;
      program.setProcessEnvironment(programEnvironment());
      program.start(folder + "/tarvelon", {});
      QVERIFY(program.waitForStarted());
      const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
      });
      if (start == 0) {
        // The first start waits on its message once the key and the user are stored.
        QTRY_VERIFY_WITH_TIMEOUT(!stored(ini, "Login", "UserNo").isEmpty(), 30000);
        QCOMPARE(processStatus(program.processId(), "Umask"), QStringLiteral("0077"));
      } else {
        QTRY_VERIFY_WITH_TIMEOUT(fileMode(folder + "/视频照片") == 0700, 30000);
      }
      QCOMPARE(program.state(), QProcess::Running);
      program.kill();
      program.waitForFinished();
      for (const QString &f : folders) QCOMPARE(fileMode(folder + "/" + f), 0700);
      QCOMPARE(fileMode(ini), 0600);
      QCOMPARE(fileMode(folder + "/data/local.db"), 0600);
      if (start == 1) break;

      // As an older version left the folder, with the user's own files.
      for (const QString &f : folders) QVERIFY(::chmod(QFile::encodeName(folder + "/" + f).constData(), 0755) == 0);
      const QStringList planted{"backup/20200101local.db", "backup/20200101tarvelon.ini",
                                "tarvelon.ini.Ab12Cd", "sys/dwsz.ini.x9Y8z7", ".write-check-Qw56Er",
                                "data/.write-check-As90Df", "backup/20200101tarvelon.ini.Zx78Cv",
                                "tarvelon.ini.bak", "notes.txt.Ab12Cd", "sys/dwsz.ini.Ab12C", ".write-check-Ab12Cd7",
                                "sys/readme.Ab12Cd", "sys/dwsz.ini.Ab12Cd/x"};
      for (const QString &name : planted) {
        QVERIFY(QDir().mkpath(QFileInfo(folder + "/" + name).path()));
        QFile f(folder + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[LocalParams]\r\nDBPassword=A5AEB29CA2\r\n");
        f.close();
        QVERIFY(::chmod(QFile::encodeName(f.fileName()).constData(), 0644) == 0);
      }
    }
    QCOMPARE(fileMode(folder + "/backup/20200101local.db"), 0600);
    QCOMPARE(fileMode(folder + "/backup/20200101tarvelon.ini"), 0600);
    for (const char *kept : {"tarvelon.ini.Ab12Cd", "sys/dwsz.ini.x9Y8z7", ".write-check-Qw56Er",
                             "data/.write-check-As90Df", "backup/20200101tarvelon.ini.Zx78Cv", "tarvelon.ini.bak",
                             "notes.txt.Ab12Cd", "sys/dwsz.ini.Ab12C", ".write-check-Ab12Cd7", "sys/readme.Ab12Cd",
                             "sys/dwsz.ini.Ab12Cd/x"})
      QVERIFY2(QFile::exists(folder + "/" + kept), kept);
  }

  // The program started over a folder holding the user's copies of its key
  // and settings files, under names users give them, and what the
  // program's own writes left when they were stopped half-way: its first
  // start, killed while it puts its new key in place, and, each killed at
  // its step, a settings write in sys/, a backup's key copy in backup/ and a
  // write check in data/. The next start clears those leftovers, keeps every
  // copy byte for byte, and ends the first start.
  void usersCopiesStayStoppedWritesGo() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    const QString ini = folder + "/tarvelon.ini";
    const QStringList copies{"tarvelon.ini.backup",        "tarvelon.ini.250101",  "sys/dwsz.ini.orig01",
                             "sys/dwsz.ini.backup",        "backup/tarvelon.INI.Backup", "tarvelon.ini.bak",
                             "data/tarvelon.ini.Ab12Cd",   "data/local.db.new",    "data/local.db.making",
                             "backup/.write-check-Qw56Er", "sys/dwsz.ini.20250101"};
    for (const QString &name : copies) {
      QFile f(folder + "/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[LocalParams]\r\nDBPassword=A5AEB29CA2F1E0\r\n; " + name.toUtf8() + "\r\n");
    }
    const QStringList laid = filesUnder(folder);

    QVERIFY(killedAt(folder, "file-written"));
    QVERIFY(leaveStoppedWrite(folder + "/sys/dwsz.ini", "file-written"));
    QVERIFY(leaveStoppedWrite(folder + "/backup/20260101tarvelon.ini", "file-written"));
    QVERIFY(leaveStoppedWrite(folder + "/data/local.db", "write-checking"));
    QStringList left = filesUnder(folder);
    for (const QString &name : laid) left.removeOne(name);
    // The new key never put in place, the database under its temporary
    // name, and the three stopped writes.
    QCOMPARE(left.size(), 5);
    QCOMPARE(halfDone(folder), left);
    for (const QString &name : copies)
      QVERIFY2(bytes(folder + "/" + name).endsWith("; " + name.toUtf8() + "\r\n"), qPrintable(name));

    QVERIFY(firstStartDone(folder));
    QCOMPARE(halfDone(folder), QStringList());
    for (const QString &name : copies)
      QCOMPARE(bytes(folder + "/" + name),
               "[LocalParams]\r\nDBPassword=A5AEB29CA2F1E0\r\n; " + name.toUtf8() + "\r\n");
    QStringList now = filesUnder(folder);
    for (const QString &name : laid) QVERIFY2(now.removeOne(name), qPrintable(name));
    QCOMPARE(now, (QStringList{"data/local.db", "tarvelon.ini"}));
    QCOMPARE(databaseUser(folder, stored(ini, "LocalParams", "DBPassword")), QStringLiteral("admin"));
  }

  // A copy of the program stalled while it puts its key file in place (the
  // new file written beside it, not yet renamed), and a second copy started
  // meanwhile on the same folder: the second is refused and ends, and what
  // the first has written stays as it is; let go, the first ends its start
  // with that key.
  void secondCopyClearsNothingOfTheFirst() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    const QString ini = folder + "/tarvelon.ini";
    PrivateDisplay display;
    QVERIFY(display.ok());
    QProcessEnvironment env = programEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    WatchedProcess first, second;
    const auto end = qScopeGuard([&] {
      for (QProcess *p : {&first, &second}) {
        p->kill();
        p->waitForFinished();
      }
    });
    QProcessEnvironment stalled = env;
    stalled.insert("TARVELON_PAUSE_AT", "file-written");
    first.setProcessEnvironment(stalled);
    first.start(folder + "/tarvelon", {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(processStatus(first.processId(), "State").startsWith('T'), 30000);
    const QStringList writing = halfDone(folder);
    const QStringList keyWrite = writing.filter("tarvelon.ini.tarvelon-unfinished-");
    QCOMPARE(keyWrite.size(), 1);
    const QByteArray written = bytes(folder + "/" + keyWrite.first());
    QVERIFY(written.contains("DBPassword="));

    second.setProcessEnvironment(env);
    second.start(folder + "/tarvelon", {});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("提示")).size() == 1, 30000);
    QVERIFY(answerMessage());
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(halfDone(folder), writing);
    QCOMPARE(bytes(folder + "/" + keyWrite.first()), written);
    QVERIFY(!QFile::exists(ini));

    // Let go, at this write and at each one after it.
    const auto letGo = [&first, &ini] {
      if (processStatus(first.processId(), "State").startsWith('T')) ::kill(pid_t(first.processId()), SIGCONT);
      return !stored(ini, "Login", "UserNo").isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(letGo(), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    // The key file is the one the first copy had written.
    QVERIFY(bytes(ini).startsWith(written));
    const QString key = stored(ini, "LocalParams", "DBPassword");
    QCOMPARE(key.size(), 64);
    QTRY_VERIFY_WITH_TIMEOUT(databaseInPlace(folder), 30000);
    QCOMPARE(databaseUser(folder, key), QStringLiteral("admin"));
  }

  // A first start killed once its database and its key are in place, before
  // it stored the built-in user: the next start ends it, with the first
  // start's message and the built-in user offered, and keeps the database it
  // made; the start after that is a usual one.
  void firstStartStoppedBeforeItsUserIsEnded() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    const QString ini = folder + "/tarvelon.ini";
    QVERIFY(killedAt(folder, "database-placed"));
    QVERIFY(databaseInPlace(folder));
    const QString key = stored(ini, "LocalParams", "DBPassword");
    QCOMPARE(key.size(), 64);
    QCOMPARE(stored(ini, "Login", "UserNo"), QString());
    const QByteArray made = bytes(folder + "/data/local.db");

    PrivateDisplay display;
    QVERIFY(display.ok());
    QProcessEnvironment env = programEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    for (int run = 0; run < 2; ++run) {
      WatchedProcess program;
      program.setProcessEnvironment(env);
      program.start(folder + "/tarvelon", {});
      QVERIFY(program.waitForStarted());
      const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
      });
      QTRY_VERIFY_WITH_TIMEOUT(
          windowsNamed(QStringLiteral("系统登录")).size() + windowsNamed(QStringLiteral("提示")).size() == 1, 30000);
      QCOMPARE(windowsNamed(QStringLiteral("提示")).size(), run == 0 ? 1 : 0);
      QCOMPARE(stored(ini, "Login", "UserNo"), QStringLiteral("admin"));
      if (run == 0) {
        // Answered, the message gives way to the login.
        QVERIFY(answerMessage());
        QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("系统登录")).size() == 1, 30000);
      }
    }
    QCOMPARE(stored(ini, "LocalParams", "DBPassword"), key);
    QCOMPARE(bytes(folder + "/data/local.db"), made);
  }

  // A second copy started on a program folder its account may not write in
  // (no lock file can be made there) is refused all the same: it says so and
  // ends, while the first copy runs on.
  void secondCopyRefusedInReadOnlyFolder() {
    if (::geteuid() != 0) QSKIP("needs root to start the program under an ordinary account");
    // A folder prepared elsewhere (its first start made the database and the
    // key) and put in place read-only: the kit, the database and the key.
    QTemporaryDir prepared, dir;
    QVERIFY(layFolder(prepared.path()));
    QVERIFY(firstStartDone(prepared.path()));
    const QString folder = dir.path();
    QVERIFY(layFolder(folder));
    for (const char *file : {"/tarvelon.ini", "/data/local.db"})
      QVERIFY(QFile::copy(prepared.path() + file, folder + file));
    QVERIFY(giveToNobody(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

    PrivateDisplay display;
    QVERIFY(display.ok());
    // A runtime folder of the copies' own: without one Qt makes one in the
    // temporary folder and leaves it there.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(::chown(QFile::encodeName(runtime.path()).constData(), Nobody, Nobody) == 0);
    QProcessEnvironment env = programEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", folder);
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("DISPLAY", QString::fromLatin1(qgetenv("DISPLAY")));
    WatchedProcess copies[2];
    const auto end = qScopeGuard([&copies] {
      for (QProcess &p : copies) {
        p.kill();
        p.waitForFinished();
      }
    });
    for (QProcess &p : copies) {
      p.setProcessEnvironment(env);
      p.setChildProcessModifier(becomeNobody);
    }
    copies[0].start(folder + "/tarvelon", {});
    QVERIFY(copies[0].waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("系统登录")).size() == 1, 30000);
    copies[1].start(folder + "/tarvelon", {});
    QVERIFY(copies[1].waitForStarted());
    QStringList refusal;
    QTRY_VERIFY_WITH_TIMEOUT((refusal = windowsNamed(QStringLiteral("提示"))).size() == 1, 30000);
    QCOMPARE(windowsNamed(QStringLiteral("系统登录")).size(), 1);
    // The user answers the message; the second copy then ends, the first runs on.
    QProcess answer;
    answer.start("xdotool", {"windowfocus", "--sync", refusal.first(), "key", "Return"});
    QVERIFY(answer.waitForFinished(10000));
    QVERIFY(copies[1].waitForFinished(10000));
    QCOMPARE(copies[1].exitStatus(), QProcess::NormalExit);
    QCOMPARE(copies[1].exitCode(), 1);
    QCOMPARE(copies[0].state(), QProcess::Running);
  }
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
