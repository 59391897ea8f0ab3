// The programs the program starts: each way of starting one, while this
// process holds a file, a socket pair and a pipe open without closing them
// at exec, hands the started program none of them; and the environment the
// offices get reads file names as UTF-8 in every locale of the user, the
// user's other settings kept.
#include "platform/core/StartedPrograms.h"
#include "support/HeldDescriptors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestStartedPrograms : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  std::unique_ptr<HeldDescriptors> m_held;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_held = std::make_unique<HeldDescriptors>(m_dir.filePath("录像.asf"));
    QVERIFY(m_held->ok());
  }
  void cleanupTestCase() { m_held.reset(); }

  void startedProgramsHoldNoneOfOurs_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("waited for") << "process";
    QTest::newRow("waited for, own session") << "session";
    QTest::newRow("on its own") << "own";
    QTest::newRow("desktop opener") << "desktop";
  }
  void startedProgramsHoldNoneOfOurs() {
    QFETCH(QString, way);
    // The desktop's opener is found on the path, as the desktop's own is.
    const RecordingPrograms programs({"recorder", "xdg-open"});
    QVERIFY(programs.ok());
    const QString recorder = programs.filePath("recorder");
    const QString argument = m_dir.filePath("询问笔录.doc");
    if (way == "process" || way == "session") {
      QProcess p;
      KeepDescriptorsFrom(p, way == "session");
      p.start(recorder, {argument});
      QVERIFY(p.waitForFinished(10000));
      QCOMPARE(p.exitCode(), 0);
    } else if (way == "own") {
      QVERIFY(StartProgramOnItsOwn(recorder, {argument}));
    } else {
      QVERIFY(OpenWithDesktop(QUrl::fromLocalFile(argument)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programs.record()), 10000);
    QVERIFY(programs.recorded().contains("arg:" + argument));
    QCOMPARE(m_held->heldIn(programs.record()), QStringList());
  }

  // A program that cannot be started is reported, held descriptors or not.
  void missingProgramIsReported() {
    QVERIFY(!StartProgramOnItsOwn(m_dir.filePath("no-such-program"), {}));
    QProcess p;
    KeepDescriptorsFrom(p, true);
    p.start(m_dir.filePath("no-such-program"));
    QVERIFY(!p.waitForStarted(5000));
    QCOMPARE(p.error(), QProcess::FailedToStart);
  }

  // What a program started with the environment reads its file names as,
  // and the language of its messages.
  void utf8CharacterType_data() {
    QTest::addColumn<QStringList>("variables");  // NAME=value, all others of the locale unset
    QTest::addColumn<QString>("messages");       // what the program's messages category is
    QTest::newRow("no locale variables") << QStringList{} << "POSIX";
    QTest::newRow("LANG=C") << QStringList{"LANG=C"} << "C";
    QTest::newRow("LC_ALL=POSIX") << QStringList{"LC_ALL=POSIX", "LC_MESSAGES=C.UTF-8"} << "POSIX";
    QTest::newRow("GBK, not installed") << QStringList{"LANG=zh_CN.GBK"} << "zh_CN.GBK";
    QTest::newRow("UTF-8, not generated") << QStringList{"LANG=en_US.UTF-8", "LC_TIME=C"} << "en_US.UTF-8";
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << "C.UTF-8";
    QTest::newRow("LC_ALL=C.UTF-8") << QStringList{"LC_ALL=C.UTF-8", "LANG=C"} << "C.UTF-8";
  }
  void utf8CharacterType() {
    QFETCH(QStringList, variables);
    QFETCH(QString, messages);
    QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    for (const QString &name : user.keys())
      if (name == "LANG" || name.startsWith("LC_")) user.remove(name);
    for (const QString &v : variables) user.insert(v.section('=', 0, 0), v.section('=', 1));
    const QProcessEnvironment given = WithUtf8CharacterType(user);
    QProcess locale;
    locale.setProcessEnvironment(given);
    locale.start("/bin/sh", {"-c", "locale charmap; locale | grep '^LC_MESSAGES='"});
    QVERIFY(locale.waitForFinished(10000));
    const QStringList lines = QString::fromUtf8(locale.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QString("UTF-8"));
    QCOMPARE(lines.value(1).remove('"'), "LC_MESSAGES=" + messages);
    // A setting the user made stays theirs.
    for (const QString &v : variables)
      if (v.startsWith("LANG=") || v.startsWith("LC_TIME=")) QCOMPARE(given.value(v.section('=', 0, 0)), v.section('=', 1));
    QCOMPARE(given.value("PATH"), user.value("PATH"));
  }
};

QTEST_GUILESS_MAIN(TestStartedPrograms)
#include "tst_startedprograms.moc"
