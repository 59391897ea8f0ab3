// What the user hears before the login: another copy already running on the
// folder, and settings files that are missing.
#include "app/StartupChecks.h"
#include "app/core/InstanceLock.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SettingsFiles.h"
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QtTest>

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
