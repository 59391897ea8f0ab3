// What the start clears and narrows in the program's folders: only what the
// program's own writes left when they were stopped, never a file the user
// made, and only the program's own entries, never what a link put in their
// place points at.
#include "platform/core/WholeFile.h"
#include "support/FileMode.h"
#include "support/StoppedWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestWholeFile : public QObject {
  Q_OBJECT

  static QByteArray bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static bool write(const QString &path, const QByteArray &content, int mode = 0600) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
  }

  static QStringList entries(const QString &folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
  }

private slots:
  // A folder holding the user's copies of the key and settings files, under
  // names a user gives, beside the leftovers of three writes of the program
  // stopped half-way: the copies stay byte for byte, the leftovers go.
  void stoppedWritesGoUsersCopiesStay() {
    QTemporaryDir dir, outside;
    const QString folder = dir.path();
    const QByteArray key("[LocalParams]\r\nDBPassword=A5AEB29CA2F1\r\n[Login]\r\nUserNo=B6BF\r\n");
    const QStringList copies{
        "tarvelon.ini.backup", "tarvelon.ini.250101", "dwsz.ini.orig01", "dwsz.ini.backup", "tarvelon.INI.Backup",
        "tarvelon.ini.bak", "tarvelon.ini.Ab12Cd", ".write-check-Qw56Er", "local.db.making", "local.db.new",
        "dwsz.ini.tarvelon-unfinished-Ab12C", "dwsz.ini.tarvelon-unfinished-Ab12Cd7",
        "dwsz.ini.TARVELON-UNFINISHED-Ab12Cd", "dwsz.ini.tarvelon-unfinished-Ab12Cd.bak",
        "dwsz.ini.tarvelon-unfinished-Ab-2Cd", ".tarvelon-write-check-Ab12Cd.txt", ".tarvelon-write-check-Ab12C"};
    for (const QString &name : copies) QVERIFY(write(folder + "/" + name, key + name.toUtf8()));
    // Named like a leftover, but a folder, and a link to a file elsewhere.
    QVERIFY(QDir().mkpath(folder + "/dwsz.ini.tarvelon-unfinished-Qq11Ww"));
    QVERIFY(write(folder + "/dwsz.ini.tarvelon-unfinished-Qq11Ww/inside", key));
    QVERIFY(write(outside.filePath("elsewhere.ini"), key));
    QVERIFY(QFile::link(outside.filePath("elsewhere.ini"), folder + "/dwsz.ini.tarvelon-unfinished-Zz99Yy"));
    const QStringList kept = entries(folder);

    for (const char *file : {"tarvelon.ini", "sys-dwsz.ini"})
      QVERIFY(leaveStoppedWrite(folder + "/" + file, "file-written"));
    QVERIFY(leaveStoppedWrite(folder + "/local.db", "write-checking"));
    QCOMPARE(entries(folder).size(), kept.size() + 3);

    QCOMPARE(fsys::removeInterruptedWrites(folder), 3);
    QCOMPARE(entries(folder), kept);
    for (const QString &name : copies) QCOMPARE(bytes(folder + "/" + name), key + name.toUtf8());
    QCOMPARE(bytes(folder + "/dwsz.ini.tarvelon-unfinished-Qq11Ww/inside"), key);
    QCOMPARE(bytes(outside.filePath("elsewhere.ini")), key);
  }

  // Another account's file, named as the program names its unfinished
  // writes, is not the program's to clear.
  void anotherAccountsLeftoverStays() {
    if (::geteuid() != 0) QSKIP("needs root to give a file to another account");
    QTemporaryDir dir;
    QVERIFY(leaveStoppedWrite(dir.filePath("dwsz.ini"), "file-written"));
    const QStringList left = entries(dir.path());
    QCOMPARE(left.size(), 1);
    QVERIFY(::chown(QFile::encodeName(dir.filePath(left.first())).constData(), 65534, 65534) == 0);
    QCOMPARE(fsys::removeInterruptedWrites(dir.path()), 0);
    QCOMPARE(entries(dir.path()), left);
  }

  // While a folder or a file is narrowed, another thread swaps it, again and
  // again, with a link to a folder or file of the same account: whatever
  // the moment of the swap, what the link points at keeps its mode, and the
  // program's own entry is narrowed whenever it was in place.
  void narrowingNeverFollowsASwappedLink_data() {
    QTest::addColumn<QString>("swapped");  // the entry swapped with the link
    QTest::addColumn<bool>("folder");      // the entry is a folder
    QTest::addColumn<QString>("narrowed"); // the path the program narrows
    QTest::newRow("a folder") << "data" << true << "data";
    QTest::newRow("a file in a narrowed folder") << "backup/20200101tarvelon.ini" << false << "backup";
    QTest::newRow("a file") << "tarvelon.ini" << false << "tarvelon.ini";
  }

  void narrowingNeverFollowsASwappedLink() {
    QFETCH(QString, swapped);
    QFETCH(bool, folder);
    QFETCH(QString, narrowed);
    QTemporaryDir dir, outside;
    const QString target = outside.filePath(folder ? "folder" : "file");
    const mode_t targetMode = folder ? 0755 : 0644;
    if (folder) QVERIFY(QDir().mkpath(target));
    else QVERIFY(write(target, "the target's own"));
    QVERIFY(::chmod(QFile::encodeName(target).constData(), targetMode) == 0);

    const QString entry = dir.filePath(swapped);
    const QString beside = entry + ".other";
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    if (folder) QVERIFY(QDir().mkpath(entry));
    else QVERIFY(write(entry, "the program's own", 0644));
    QVERIFY(QFile::link(target, beside));
    // The program's own entry, wherever its name is at the moment.
    const int own = ::open(QFile::encodeName(entry).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(own >= 0);
    const auto closeOwn = qScopeGuard([own] { ::close(own); });

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    const QByteArray a = QFile::encodeName(entry), b = QFile::encodeName(beside);
    std::thread swapper([&] {
      while (!stop) {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) != 0) break;
        ++swaps;
      }
    });
    const auto endSwapper = qScopeGuard([&] {
      stop = true;
      if (swapper.joinable()) swapper.join();
    });

    const QString path = dir.filePath(narrowed);
    const bool isFolder = narrowed != "tarvelon.ini";
    int ownNarrowed = 0;
    const mode_t ownWide = folder ? 0755 : 0644;
    for (int attempt = 0; attempt < 20000; ++attempt) {
      QVERIFY(::fchmod(own, ownWide) == 0);
      if (isFolder) fsys::makeFolderOwnerOnly(path, narrowed == "backup");
      else fsys::makeOwnerOnly(path);
      struct stat st {};
      QVERIFY(::fstat(own, &st) == 0);
      if ((st.st_mode & 077) == 0) ++ownNarrowed;
      QCOMPARE(fileMode(target), int(targetMode));
    }
    stop = true;
    swapper.join();
    QVERIFY2(swaps > 1000, qPrintable(QString::number(swaps)));
    QVERIFY2(ownNarrowed > 0, "the program's own entry was never narrowed");
  }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
