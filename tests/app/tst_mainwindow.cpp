// The main window: feature windows one of a kind, logout, backup, exit,
// status panels, help, and the programs it starts (the calculator, the
// desktop's viewer of the help) holding none of its descriptors.
#include "app/kit/AppLife.h"
#include "app/kit/FeatureWindows.h"
#include "app/Main.h"
#include "app/core/BackupCheck.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/HeldDescriptors.h"
#include "support/SmallDisk.h"
#include "app/kit/PubTool.h"
#include "app/StartupChecks.h"
#include "app/SysLogin.h"
#include "app/kit/Template.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/gui/UndoHistory.h"
#include "support/TestFolder.h"
#include "support/WatchedProcess.h"

#include <QDir>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>


// A child window that may refuse to close, as the transcript list does.
class RefusingChild : public TfrmTemplate {
  Q_OBJECT
public:
  static bool refuse;
  bool FormCloseQuery() override { return !refuse; }
};
bool RefusingChild::refuse = false;

class TestMain : public GuiTestCase {
  Q_OBJECT
protected:
  void setUp() override;
  void tearDown() override;

private slots:
  void initTestCase();
  void featureWindowsAreOneOfAKind();
  void unregisteredWindowStopsTheTestProgram();
  void statusPanels();
  void exitRefusedWhileEditorShows();
  void closeAsksChildrenThenUser();
  void logoutAsAnotherUser();
  void logoutClosedByCloseBoxChangesNothing();
  void backupOncePerDay();
  void backupRestoredElsewhereLogsIn();
  void backupSizesExplainTheRefusal_data();
  void backupSizesExplainTheRefusal();
  void backupFailures();
  void backupRefusedWhileCopying();
  void backupOntoFullDiskLeavesNothing();
  void helpPrefersChm();
  void startedProgramsHoldNoneOfOurs_data();
  void startedProgramsHoldNoneOfOurs();

private:
  std::unique_ptr<TestFolder> tf;
  std::unique_ptr<TfrmLogin> login;
};

void TestMain::initTestCase() {
  gate::setTestMode(true);
  features::registerWindow(features::Window::TranscriptList, [](QWidget *) { return new RefusingChild; });
}

void TestMain::setUp() {
  RefusingChild::refuse = false;
  tf = std::make_unique<TestFolder>();
  tf->loginAdmin();
  login = std::make_unique<TfrmLogin>();
}

void TestMain::tearDown() {
  login.reset();
  tf.reset();
}

void TestMain::featureWindowsAreOneOfAKind() {
  TfrmMain w(login.get());
  w.show();
  QWidget *first = w.openFeature(features::Window::TranscriptList);
  QVERIFY(first);
  QCOMPARE(w.openFeature(features::Window::TranscriptList), first);
  QCOMPARE(w.mdiArea()->subWindowList().size(), 1);

  QPointer<QWidget> gone = first;
  w.mdiArea()->subWindowList().first()->close();
  QTRY_VERIFY(gone.isNull());
  QWidget *second = w.openFeature(features::Window::TranscriptList);
  QVERIFY(second);
  QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
}

// A window no subsystem registered stops a test program with the window's
// name, so a test that forgot a registration cannot pass unseen: this test
// program runs itself to open one.
void TestMain::unregisteredWindowStopsTheTestProgram() {
  if (qEnvironmentVariableIsSet("TARVELON_OPEN_UNREGISTERED")) {
    TfrmMain w(login.get());
    w.openFeature(features::Window::Petition);
    return;
  }
  // The stopped program never removes its program folder: it makes it in a
  // temporary folder of this run's, which goes with this run.
  QTemporaryDir temporary;
  QVERIFY(temporary.isValid());
  WatchedProcess self;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARVELON_OPEN_UNREGISTERED", "1");
  env.insert("TMPDIR", temporary.path());
  env.insert("QTEST_DISABLE_STACK_DUMP", "1");  // the stop is expected: no debugger's trace
  self.setProcessEnvironment(env);
  self.start(QCoreApplication::applicationFilePath(), {"unregisteredWindowStopsTheTestProgram"});
  QVERIFY(self.waitForFinished(60000));
  const QString output = QString::fromUtf8(self.errorOutput() + self.standardOutput());
  QCOMPARE(self.exitStatus(), QProcess::CrashExit);
  QVERIFY2(output.contains("无法打开窗口 TfrmCQBG：本程序没有登记这个窗口。"), qPrintable(output));
}

void TestMain::statusPanels() {
  CurUserName = "张三";
  UnitName.clear();
  TfrmMain w(login.get());
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(w.statusPanel(1), QString("  Tarvelon"));
  QCOMPARE(w.statusPanel(2), QString("  当前用户：张三"));
  const QDate today = QDate::currentDate();
  const QStringList names = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  QCOMPARE(w.statusPanel(3), "  当前时间:  " + today.toString("yyyy-MM-dd") + "  " +
                                 names[today.dayOfWeek() % 7]);
  QCOMPARE(w.statusPanel(4), QString(" 当前单位:   XX区安监局    "));
  UnitName = "某区应急管理局";
  w.repaint();
  QCOMPARE(w.statusPanel(4), QString(" 当前单位:   某区应急管理局    "));
}

void TestMain::exitRefusedWhileEditorShows() {
  TfrmMain w(login.get());
  w.show();
  applife::setEditorHooks({[] { return true; }, [] { return true; }, [] { return true; }, {}});
  w.tbExitClick();
  QCOMPARE(gate::last().text, QString("请先关闭询问笔录窗口！"));
  QCOMPARE(gate::last().icon, QMessageBox::Critical);
  QVERIFY(w.isVisible());
  QVERIFY(!applife::terminated());
}

void TestMain::closeAsksChildrenThenUser() {
  TfrmMain w(login.get());
  w.show();
  w.openFeature(features::Window::TranscriptList);

  RefusingChild::refuse = true;
  QVERIFY(!w.close());
  QVERIFY(gate::shown().isEmpty());  // the user is not asked when a child refuses

  RefusingChild::refuse = false;
  gate::queueAnswer(QMessageBox::Cancel);
  QVERIFY(!w.close());
  QCOMPARE(gate::last().text, QString("您确定要退出本系统吗？"));
  QCOMPARE(gate::last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
  QVERIFY(!applife::terminated());

  gate::queueAnswer(QMessageBox::Ok);
  QVERIFY(w.close());
  QVERIFY(applife::terminated());
}

void TestMain::logoutAsAnotherUser() {
  SharedConnection().exec("insert into sysuser(YHBH, YHMC, YHMM, SFYX) values('li', '李四', ?, 1)",
                          {EncryptStr("pw", CipherKey)});
  TfrmMain w(login.get());
  w.show();
  w.openFeature(features::Window::TranscriptList);
  QString caption, passAtOpen;
  whenModal([&](QWidget *dlg) {
    caption = dlg->windowTitle();
    passAtOpen = dlg->findChild<QLineEdit *>("edtPass")->text();
    dlg->findChild<QLineEdit *>("edtUserNo")->setText("li");
    dlg->findChild<QLineEdit *>("edtPass")->setText("pw");
    clickButton(dlg, "btnLogin");
  });
  login->findChild<QLineEdit *>("edtPass")->setText("old");
  w.tbLogOutClick();
  QCOMPARE(caption, QString(" 注消系统 "));
  QVERIFY(passAtOpen.isEmpty());
  QCOMPARE(gate::last().text, QString("系统注销成功!"));
  QCOMPARE(CurUserNo, QString("li"));
  w.repaint();
  QCOMPARE(w.statusPanel(2), QString("  当前用户：李四"));
  QCOMPARE(w.mdiArea()->subWindowList().size(), 1);  // child windows stay open
  QVERIFY(!applife::terminated());
}

// The user types a password into the login window, then closes it: the
// login stays as it was, and the password is gone from the window, which
// lives on for the whole run (its field and the field's undo history).
void TestMain::logoutClosedByCloseBoxChangesNothing() {
  CurUserNo = "admin";
  TfrmMain w(login.get());
  w.show();
  whenModal([](QWidget *dlg) {
    typeText(child<QLineEdit>(dlg, "edtPass"), "907381");
    dlg->close();
  });
  w.tbLogOutClick();
  QVERIFY(gate::shown().isEmpty());
  QCOMPARE(CurUserNo, QString("admin"));
  QVERIFY(!applife::terminated());
  auto *password = child<QLineEdit>(login.get(), "edtPass");
  QCOMPARE(password->text(), QString());
  QCOMPARE(textsUndoBringsBack(password), QStringList());
}

void TestMain::backupOncePerDay() {
  TfrmMain w(login.get());
  const QString day = QDate::currentDate().toString("yyyyMMdd");
  const QString target = tf->path("backup/" + day + "local.db");
  w.A_SJBFExecute();
  QCOMPARE(gate::last().text,
           QStringLiteral("数据文件备份成功!\n\n备份文件夹：%1\n数据库：%2local.db\n数据库密码文件：%2tst_mainwindow.ini\n\n"
                          "这份备份用与它一起保存的密码文件 %2tst_mainwindow.ini 打开（数据库的密码不会改变，"
                          "程序文件夹中的 tst_mainwindow.ini 也能打开它）。恢复时把两个文件一起放回程序文件夹，"
                          "分别改名为 data/local.db 和 tst_mainwindow.ini。")
               .arg(tf->path("backup"), day));
  QCOMPARE(gate::last().icon, QMessageBox::Information);
  SharedConnection().exec("insert into sysLog(YHBH, YHMC, DLIP) values('x', 'y', 'z')");
  w.A_SJBFExecute();
  QCOMPARE(QDir(tf->path("backup")).entryList(QDir::Files | QDir::Hidden),
           (QStringList{day + "local.db", day + "tst_mainwindow.ini"}));

  // The key file goes along as it is, enciphered.
  QFile ini(SystemInfo.IniFile), copied(tf->path("backup/" + day + "tst_mainwindow.ini"));
  QVERIFY(ini.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
  QCOMPARE(copied.readAll(), ini.readAll());
  QVERIFY(!ReadIniString(copied.fileName(), "LocalParams", "DBPassword").contains(SystemInfo.DBPassword));

  // The copy is a database of its own, keyed like the original, with the later row.
  db::Connection copy;
  copy.open({target, SystemInfo.DBPassword});
  QCOMPARE(copy.query("select * from sysLog where YHBH = 'x'").count(), 1);
}

// A day's backup and its key file, put back into a fresh program folder, open
// there and let the user log in.
void TestMain::backupRestoredElsewhereLogsIn() {
  const QString day = QDate::currentDate().toString("yyyyMMdd");
  QTemporaryDir kept;
  {
    TfrmMain w(login.get());
    SharedConnection().exec("insert into sysLog(YHBH, YHMC, DLIP) values('before', 'backup', 'z')");
    w.A_SJBFExecute();
    QVERIFY(gate::last().text.startsWith(QStringLiteral("数据文件备份成功!")));
    for (const QString &name : {day + "local.db", day + "tst_mainwindow.ini"})
      QVERIFY(QFile::copy(tf->path("backup/" + name), kept.filePath(name)));
  }
  login.reset();
  tf.reset();
  resetProcessState();

  TestFolder fresh(false);  // laid from the kit: no database, no key
  QVERIFY(QFile::copy(kept.filePath(day + "local.db"), fresh.dbPath()));
  QVERIFY(QFile::copy(kept.filePath(day + "tst_mainwindow.ini"), fresh.path("tst_mainwindow.ini")));
  LoadSystemInfo();
  QVERIFY(PrepareThisInstallation());
  QVERIFY(gate::shown().isEmpty());
  TfrmLogin again;
  again.findChild<QLineEdit *>("edtUserNo")->setText("admin");
  again.findChild<QLineEdit *>("edtPass")->setText("907381");
  again.findChild<QPushButton *>("btnLogin")->click();
  QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::shown().isEmpty() ? QString() : gate::last().text));
  QCOMPARE(again.result(), int(TfrmLogin::LoginOk));
  QCOMPARE(ADOConn->query("select * from sysLog where YHBH = 'before'").count(), 1);
}

void TestMain::backupSizesExplainTheRefusal_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<bool>("needed");  // a need rounds up, the room left down
  QTest::addColumn<QString>("text");
  QTest::newRow("nothing left") << qint64(0) << false << "0 KB";
  QTest::newRow("a few bytes needed") << qint64(100) << true << "1 KB";
  QTest::newRow("KB needed") << qint64(600 * 1024 + 1) << true << "601 KB";
  QTest::newRow("KB left") << qint64(600 * 1024 - 1) << false << "599 KB";
  QTest::newRow("MB needed") << qint64(1100000) << true << "1.1 MB";
  QTest::newRow("MB left") << qint64(1090000) << false << "1.0 MB";
  QTest::newRow("large") << qint64(5) * 1024 * 1024 * 1024 << true << "5120.0 MB";
}

void TestMain::backupSizesExplainTheRefusal() {
  QFETCH(qint64, bytes);
  QFETCH(bool, needed);
  QFETCH(QString, text);
  QCOMPARE(BackupSizeText(bytes, needed), text);
}

void TestMain::backupFailures() {
  TfrmMain w(login.get());
  const QString folder = tf->path("backup");
  QDir(folder).removeRecursively();
  w.A_SJBFExecute();
  // In Chinese, naming the folder and why; no library text, no temporary file.
  QCOMPARE(gate::last().text, QStringLiteral("数据文件备份失败：备份文件夹“%1”不存在。").arg(folder));
  QCOMPARE(gate::last().icon, QMessageBox::Critical);
  QVERIFY(!applife::terminated());
  {
    QFile plain(folder);  // a file where the folder should be
    QVERIFY(plain.open(QIODevice::WriteOnly));
  }
  w.A_SJBFExecute();
  QCOMPARE(gate::last().text, QStringLiteral("数据文件备份失败：“%1”不是文件夹。").arg(folder));
  QVERIFY(!gate::last().text.contains("tarvelon-part"));
  QFile::remove(folder);
  QVERIFY(QDir().mkpath(folder));
  // Too little room on the disk is told with the sizes.
  const QString full = BackupFolderProblem(folder, qint64(1) << 60);
  QVERIFY(full.startsWith(QStringLiteral("备份文件夹“%1”所在的磁盘空间不足（需要约1099511627776.0 MB，只剩").arg(folder)));
  QVERIFY(BackupFolderProblem(folder, 1024).isEmpty());

  // The key file cannot be laid beside the backup: no backup is made.
  const QString day = QDate::currentDate().toString("yyyyMMdd");
  QVERIFY(QDir().mkpath(folder + "/" + day + "tst_mainwindow.ini"));
  w.A_SJBFExecute();
  QCOMPARE(gate::last().text,
           QStringLiteral("数据文件备份失败：无法把数据库密码文件“%1”复制到“%2/%3tst_mainwindow.ini”：文件“%2/%3tst_mainwindow.ini”无法写入（Is a directory）。")
               .arg(SystemInfo.IniFile, folder, day));
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

  ADOConn.reset();
  QFile::remove(tf->dbPath());
  w.A_SJBFExecute();
  QCOMPARE(gate::last().text, QString("数据文件不存在，程序退出！"));
  QVERIFY(applife::terminated());
}

// A write refused during the copy is told as the copy step found it, with the
// folder; no partial file and no key copy of its own are left, and the day's
// earlier backup stays.
void TestMain::backupRefusedWhileCopying() {
  TfrmMain w(login.get());
  for (int i = 0; i < 100; ++i)
    SharedConnection().exec("insert into sysLog(YHBH, YHMC, DLIP) values(?, ?, ?)",
                            {"u", QString(300, QChar(0x4E00 + i)), "z"});
  const QString day = QDate::currentDate().toString("yyyyMMdd");
  const QString target = tf->path("backup/" + day + "local.db");
  writeGbkFile(target, "earlier");
  {
    const FileSizeLimit full(32 * 1024 + 100);
    w.A_SJBFExecute();
  }
  QCOMPARE(gate::last().text, QStringLiteral("数据文件备份失败：向备份文件夹“%1”复制数据库时出错："
                                             "备份文件超出了系统允许的文件大小。").arg(tf->path("backup")));
  QCOMPARE(QDir(tf->path("backup")).entryList(QDir::Files | QDir::Hidden), QStringList{day + "local.db"});
  QCOMPARE(readGbkFile(target), QString("earlier"));
}

// The backup folder on a small disk with room for what the check before the
// copy counts, but not for the copy's journal as well: the disk fills up
// during the copy. What the failed backup made (its key copy, the partial
// database) is gone again; once there is room, the backup is made, readable
// by its owner only.
void TestMain::backupOntoFullDiskLeavesNothing() {
  TfrmMain w(login.get());
  const QString folder = tf->path("backup");
  SmallDisk disk(folder, 1024 * 1024);
  if (!disk.mounted()) QSKIP("no right to mount a small disk here");
  const QString day = QDate::currentDate().toString("yyyyMMdd");
  // The disk counts in blocks of 4 KB: room for the database's blocks and
  // one more, which the key copy takes.
  const qint64 room = (QFileInfo(tf->dbPath()).size() + 4095) / 4096 * 4096 + 4096;
  QVERIFY(disk.leaveFree(room));

  w.A_SJBFExecute();
  QCOMPARE(gate::last().text,
           QStringLiteral("数据文件备份失败：向备份文件夹“%1”复制数据库时出错：磁盘空间不足。").arg(folder));
  QCOMPARE(gate::last().icon, QMessageBox::Critical);
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"});
  QCOMPARE(disk.bytesFree(), room);

  QVERIFY(QFile::remove(folder + "/.filler"));
  w.A_SJBFExecute();
  QVERIFY(gate::last().text.startsWith(QStringLiteral("数据文件备份成功!")));
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
           (QStringList{day + "local.db", day + "tst_mainwindow.ini"}));
  QCOMPARE(fileMode(folder + "/" + day + "local.db"), 0600);
  QCOMPARE(fileMode(folder + "/" + day + "tst_mainwindow.ini"), 0600);
  db::Connection copy;
  copy.open({folder + "/" + day + "local.db", SystemInfo.DBPassword});
  QCOMPARE(copy.query("select YHBH from sysuser").text("YHBH"), QStringLiteral("admin"));
}

void TestMain::helpPrefersChm() {
  QStringList opened;
  TfrmMain::setDocumentOpener([&](const QUrl &u) { opened << u.toLocalFile(); return true; });
  TfrmMain w(login.get());
  w.N30Click();
  writeGbkFile(tf->path("help.chm"), "x");
  w.N30Click();
  QCOMPARE(opened, (QStringList{tf->path("help.txt"), tf->path("help.chm")}));
}

// The calculator and the help's viewer are started while the program holds
// its database, a recording, a device server's socket and a pipe open: they
// hold none of them. Programs of the test's own on the path record what
// they were given.
void TestMain::startedProgramsHoldNoneOfOurs_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("argument");  // "": none
  QTest::newRow("计算器") << "galculator" << "";
  QTest::newRow("帮助") << "xdg-open" << "help.txt";
}
void TestMain::startedProgramsHoldNoneOfOurs() {
  QFETCH(QString, program);
  QFETCH(QString, argument);
  const RecordingPrograms programs({program});
  QVERIFY(programs.ok());
  const auto restore = qScopeGuard([] { TfrmMain::setDocumentOpener({}); });
  const HeldDescriptors held(tf->path("temp/录像.asf"));
  QVERIFY(held.ok());
  TfrmMain::setDocumentOpener({});  // the desktop's
  TfrmMain w(login.get());
  if (program == "galculator")
    w.tbJSQClick();
  else
    w.N30Click();
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programs.record()), 10000);
  QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
  QCOMPARE(held.heldIn(programs.record()), QStringList());
  const QStringList seen = programs.recorded();
  QVERIFY(!seen.contains(tf->path("data/local.db")));
  if (!argument.isEmpty()) QVERIFY(seen.contains("arg:" + tf->path(argument)));
}

QTEST_MAIN(TestMain)
#include "tst_mainwindow.moc"
