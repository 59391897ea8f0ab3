// The built program started in program folders laid from one kit: each makes
// a database and a key of its own at its first start, all or nothing even
// when the program is killed half-way, readable by the owner only; the
// running program writes no core file, and another process of the same
// account cannot read its memory. Started on an X server with a locale other
// than Chinese, its window titles read back right.
#include "app/core/Cipher.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"
#include "support/FileMode.h"
#include "support/PrivateDisplay.h"
#include "support/WatchedProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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

      WatchedProcess program;
      program.setProcessEnvironment(programEnvironment());
      program.start(folder + "/tarvelon", {});
      QVERIFY(program.waitForStarted());
      // The program then waits on its first-start message.
      QTRY_VERIFY_WITH_TIMEOUT(!stored(ini, "Login", "UserNo").isEmpty(), 30000);
      QCOMPARE(program.state(), QProcess::Running);
      program.kill();
      program.waitForFinished();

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
    QVERIFY(QFile::exists(dbPath + ".new"));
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
    QVERIFY(!QFile::exists(dbPath + ".new"));
    QVERIFY(!QFile::exists(dbPath + ".new-journal"));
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
    // The folder becomes the account's own; the program file stays as built.
    QVERIFY(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) == 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path != folder + "/tarvelon") QVERIFY(::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0);
    }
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
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
