// The built program started in two program folders laid from one kit: each
// makes a database and a key of its own at its first start. Started on an X
// server with a locale other than Chinese, its window titles read back right.
#include "app/core/Cipher.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"
#include "support/PrivateDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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

      QProcess program;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("QT_QPA_PLATFORM", "offscreen");
      program.setProcessEnvironment(env);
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

  // The title the X server keeps in WM_NAME (what window lists and tools
  // read) is the window's Chinese caption, for a user whose locale is
  // C.UTF-8 on a system where the Chinese locale is not installed.
  void windowTitleReadsBackAsUtf8() {
    QTemporaryDir dir;
    QVERIFY(layFolder(dir.path()));
    PrivateDisplay display;
    QVERIFY(display.ok());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LC_ALL", "C.UTF-8");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(dir.path() + "/tarvelon", {});
    QVERIFY(program.waitForStarted());
    // At its first start the program shows its message box "提示".
    auto titles = [&env] {
      QStringList all;
      QProcess list;
      list.setProcessEnvironment(env);
      list.start("xwininfo", {"-root", "-children"});
      list.waitForFinished(10000);
      static const QRegularExpression id(QStringLiteral("^\\s+(0x[0-9a-f]+)"), QRegularExpression::MultilineOption);
      for (auto m = id.globalMatch(QString::fromUtf8(list.readAllStandardOutput())); m.hasNext();) {
        QProcess prop;
        prop.setProcessEnvironment(env);
        prop.start("xprop", {"-id", m.next().captured(1), "WM_NAME"});
        prop.waitForFinished(10000);
        all << QString::fromUtf8(prop.readAllStandardOutput()).trimmed();
      }
      return all;
    };
    QStringList seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen = titles()).filter(QStringLiteral("= \"提示\"")).size() == 1, 30000);
    QVERIFY2(seen.filter(QStringLiteral("提示")).first().startsWith("WM_NAME("), qPrintable(seen.join('\n')));
    program.kill();
    program.waitForFinished();
  }
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
