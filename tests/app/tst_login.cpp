// The login window end to end against a real keyed database.
#include "app/kit/PubTool.h"
#include "app/SysLogin.h"
#include "app/core/PasswordHash.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "support/ReadOnlyPath.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/gui/UndoHistory.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

class TestLogin : public GuiTestCase {
  Q_OBJECT
private slots:
  void initTestCase() { gate::setTestMode(true); }
  void startsWithLastUserAndVersionLabel_data();
  void startsWithLastUserAndVersionLabel();
  void refusals_data();
  void refusals();
  void successWritesIniLogAndValues();
  void databaseFailuresSayWhatAndWhere_data();
  void databaseFailuresSayWhatAndWhere();
  void oldCipherRowLogsInOnceAndIsRewritten();
  void readOnlyProgramFolder();
  void failedPressKeepsCurrentLogin();
  void everyPressReplacesTheConnection();
  void keyboardPath();
  void escapeDoesNotEndTheProgram();
  void passwordShowsAsterisks_data();
  void passwordShowsAsterisks();

private:
  // The password typed key by key, as the user does.
  static void press(TfrmLogin &w, const QString &no, const QString &pass) {
    w.findChild<QLineEdit *>("edtUserNo")->setText(no);
    auto *field = w.findChild<QLineEdit *>("edtPass");
    field->setText(QString());
    typeText(field, pass);
    w.findChild<QPushButton *>("btnLogin")->click();
  }
  static ino_t fileNode(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
  }
  // What the password field still holds: its text, then every text an undo
  // brings back. Empty once the password is gone from the field and its
  // undo history.
  static QStringList passwordFieldHolds(TfrmLogin &w) {
    auto *field = w.findChild<QLineEdit *>("edtPass");
    QStringList held;
    if (!field->text().isEmpty()) held << field->text();
    return held + textsUndoBringsBack(field);
  }
  static void addUser(const QString &no, const QString &name, const QString &pass, int valid = 1) {
    SharedConnection().exec("insert into sysuser(YHBH, YHMC, YHMM, SFYX) values(?, ?, ?, ?)",
                            {no, name, HashPassword(pass), valid});
  }
};

void TestLogin::startsWithLastUserAndVersionLabel_data() {
  QTest::addColumn<bool>("firstStart");
  QTest::addColumn<QString>("offered");
  // A new installation offers the one account it has.
  QTest::newRow("new installation") << true << "admin";
  QTest::newRow("ini without a last user") << false << "wyrm";
}

void TestLogin::startsWithLastUserAndVersionLabel() {
  QFETCH(bool, firstStart);
  QFETCH(QString, offered);
  TestFolder tf(firstStart);
  LoadSystemInfo();  // as the next start reads the folder
  TfrmLogin w;
  QCOMPARE(w.windowTitle(), QString("系统登录"));
  QCOMPARE(w.findChild<QLineEdit *>("edtUserNo")->text(), offered);
  QCOMPARE(VersionText, QString("单机版v20180126"));
}

void TestLogin::refusals_data() {
  QTest::addColumn<QString>("userNo");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::newRow("no user number") << "  " << "907381" << "用户编号不允许为空，请输入!" << "edtUserNo";
  QTest::newRow("no password") << "admin" << " " << "用户密码不允许为空，请输入!" << "edtPass";
  QTest::newRow("unknown, shown as typed") << " nobody " << "x" << "编号为 nobody 的用户不存在！" << "edtUserNo";
  QTest::newRow("quote in number") << "o'brien" << "x" << "编号为o'brien的用户不存在！" << "edtUserNo";
  QTest::newRow("inactive user") << "old" << "pw" << "编号为old的用户不存在！" << "edtUserNo";
  QTest::newRow("wrong password") << "admin" << "907382" << "密码不正确！" << "edtPass";
  QTest::newRow("empty stored password") << "nopass" << "x" << "密码不正确！" << "edtPass";
}

void TestLogin::refusals() {
  QFETCH(QString, userNo);
  QFETCH(QString, password);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  TestFolder tf;
  tf.loginAdmin();
  addUser("old", "离职人员", "pw", 0);
  SharedConnection().exec("insert into sysuser(YHBH, YHMC, YHMM, SFYX) values('nopass', 'n', '', 1)");
  ADOConn.reset();
  CurUserNo.clear();

  TfrmLogin w;
  w.show();
  press(w, userNo, password);
  QCOMPARE(gate::last().text, message);
  QCOMPARE(gate::last().caption, QString("提示"));
  QVERIFY(w.result() != TfrmLogin::LoginOk);
  QVERIFY(CurUserNo.isEmpty());
  QCOMPARE(w.focusWidget() ? w.focusWidget()->objectName() : QString(), focus);
  QCOMPARE(passwordFieldHolds(w), QStringList());
}

void TestLogin::successWritesIniLogAndValues() {
  TestFolder tf;
  TfrmLogin w;
  press(w, " admin ", " 907381 ");
  QVERIFY(gate::shown().isEmpty());
  QCOMPARE(w.result(), int(TfrmLogin::LoginOk));
  // The window lives on for the whole run: the password must not.
  QCOMPARE(passwordFieldHolds(w), QStringList());
  QCOMPARE(CurUserNo, QString("admin"));
  QVERIFY(VerifyPassword("907381", CurUserPassHash));
  QVERIFY(!CurUserName.isEmpty());
  QVERIFY(ADOConn && ADOConn->isOpen());
  QCOMPARE(ConnStr, LoginConnStr);
  QCOMPARE(ServerDate, QDate::currentDate().toString("yyyy-MM-dd"));

  const QString ini = tf.path("tst_login.ini");
  QCOMPARE(SystemInfo.IniFile, ini);
  const QString storedNo = ReadIniString(ini, "Login", "UserNo");
  QVERIFY(storedNo != "admin");
  QCOMPARE(DecryptStr(storedNo, CipherKey), QString("admin"));
  QCOMPARE(DecryptStr(ReadIniString(ini, "Data", "version"), CipherKey), QString("单机版v20180126"));

  const auto log = ADOConn->query("select YHBH, YHMC, DLIP from sysLog");
  QCOMPARE(log.count(), 1);
  QCOMPARE(log.value(0, "YHBH").toString(), QString("admin"));
  QCOMPARE(log.value(0, "DLIP").toString(), CurLoginIP);

  // The same user again: the file already says so and is not written.
  const auto iniFile = [&] {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray written = iniFile();
  const ino_t node = fileNode(ini);
  TfrmLogin again;
  press(again, "admin", "907381");
  QCOMPARE(again.result(), int(TfrmLogin::LoginOk));
  QCOMPARE(iniFile(), written);
  QCOMPARE(fileNode(ini), node);  // a save would have put a new file in its place

  // The next start offers the number of this login.
  LoadSystemInfo();
  TfrmLogin next;
  QCOMPARE(next.findChild<QLineEdit *>("edtUserNo")->text(), QString("admin"));
}

void TestLogin::databaseFailuresSayWhatAndWhere_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing") << "missing" << "数据库文件不存在。";
  QTest::newRow("wrong key") << "key" << "数据库密码与本程序设置中的不符";
  QTest::newRow("not a database") << "text" << "该文件不是本程序的数据库。";
  QTest::newRow("cut short") << "cut" << "数据库文件已损坏。";
  QTest::newRow("pages damaged") << "pages" << "数据库文件已损坏。";
}

// The connection message stays and says what is wrong and where; the file
// that failed is left exactly as it was.
void TestLogin::databaseFailuresSayWhatAndWhere() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  TestFolder tf(kind != "missing");
  QFile db(tf.dbPath());
  if (kind == "key") SystemInfo.DBPassword = "not-the-key";
  if (kind == "text") writeGbkFile(tf.dbPath(), QString("问：你叫什么名字？\n").repeated(100));
  if (kind == "cut" || kind == "pages") {
    QVERIFY(db.open(QIODevice::ReadWrite));
    QByteArray bytes = db.readAll();
    if (kind == "cut") {
      bytes.truncate(bytes.size() - 1024 - 100);
    } else {
      for (int page = 1; page * 1024 < bytes.size(); ++page)
        for (int i = 0; i < 32; ++i) bytes[page * 1024 + 500 + i] = char(i);
    }
    db.resize(0);
    db.seek(0);
    db.write(bytes);
    db.close();
  }
  QByteArray before;
  if (db.open(QIODevice::ReadOnly)) before = db.readAll();
  db.close();
  const QString lastUser = ReadIniString(SystemInfo.IniFile, "Login", "UserNo");

  TfrmLogin w;
  press(w, "admin", "907381");
  const QString text = gate::last().text;
  QVERIFY2(text.startsWith("连接数据库服务器:出错，确认服务器上是否正确安装了数据库！"), qPrintable(text));
  QVERIFY2(text.contains(reason), qPrintable(text));
  QVERIFY(text.contains(tf.dbPath()));
  QVERIFY(text.contains(tf.path("backup/")));
  QVERIFY(text.contains(QStringLiteral("同一日期加 tst_login.ini 的是打开它的密码文件")));
  QCOMPARE(gate::last().icon, QMessageBox::Critical);
  QVERIFY(w.result() != TfrmLogin::LoginOk);
  QCOMPARE(ReadIniString(SystemInfo.IniFile, "Login", "UserNo"), lastUser);
  QByteArray after;
  if (db.open(QIODevice::ReadOnly)) after = db.readAll();
  QCOMPARE(after, before);
  QVERIFY(!QFile::exists(tf.dbPath() + "-journal"));
}

// A password stored before hashes were used logs in once and is replaced by
// its hash at that login.
void TestLogin::oldCipherRowLogsInOnceAndIsRewritten() {
  TestFolder tf;
  tf.loginAdmin();
  SharedConnection().exec("insert into sysuser(YHBH, YHMC, YHMM, SFYX) values(?, ?, ?, 1)",
                          {"old", "老用户", EncryptStr("旧密码1", CipherKey)});
  ADOConn.reset();
  TfrmLogin w;
  press(w, "old", "旧密码2");
  QCOMPARE(gate::last().text, QString("密码不正确！"));
  const auto storedNow = [] {
    return SharedConnection().query("select YHMM from sysuser where YHBH='old'").value(0, 0).toString();
  };
  QVERIFY(!IsPasswordHash(storedNow()));  // a wrong password rewrites nothing

  gate::clear();
  press(w, "old", " 旧密码1 ");
  QVERIFY(gate::shown().isEmpty());
  QCOMPARE(w.result(), int(TfrmLogin::LoginOk));
  QVERIFY(VerifyPassword("旧密码1", CurUserPassHash));  // as typed, trimmed
  const QString hash = storedNow();
  QVERIFY(IsPasswordHash(hash));
  QVERIFY(VerifyPassword("旧密码1", hash));
  QCOMPARE(CurUserPassHash, hash);

  // From now on the hash is what the login checks, and it stays as it is.
  TfrmLogin again;
  press(again, "old", "旧密码1");
  QCOMPARE(again.result(), int(TfrmLogin::LoginOk));
  QCOMPARE(storedNow(), hash);
}

// A program folder the login cannot make files in (the ini file itself still
// writable): the ini file is never written in place, the user is told once
// that the settings cannot be saved, and the login goes on.
void TestLogin::readOnlyProgramFolder() {
  TestFolder tf;
  tf.loginAdmin();
  addUser("u2", "乙", "pw2");
  ADOConn.reset();
  const QByteArray iniBefore = [&] {
    QFile f(SystemInfo.IniFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  QVERIFY(!iniBefore.isEmpty());
  TfrmLogin w;
  {
    const ReadOnlyPath folder(tf.path());
    press(w, "u2", "pw2");
    QCOMPARE(w.result(), int(TfrmLogin::LoginOk));
    QCOMPARE(CurUserNo, QString("u2"));
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text,
             QStringLiteral("无法保存本程序的设置（如上次登录的用户编号）：无法写入文件 %1/tst_login.ini："
                            "文件夹“%1”是只读的（没有写入权限）。程序照常运行，但这些设置不会保存。\n\n"
                            "本程序需要在程序文件夹 %1 中写入设置和数据，"
                            "请取消该文件夹的只读属性（或把程序放在可以写入的文件夹中）后重新启动程序。")
                 .arg(tf.path()));
    QCOMPARE(gate::last().icon, QMessageBox::Warning);
    // Said once in a run: the next login goes on without a word.
    press(w, "admin", "907381");
    QCOMPARE(CurUserNo, QString("admin"));
    QCOMPARE(gate::shown().size(), 1);
  }
  QFile ini(SystemInfo.IniFile);
  QVERIFY(ini.open(QIODevice::ReadOnly));
  QCOMPARE(ini.readAll(), iniBefore);
  QCOMPARE(QDir(tf.path()).entryList({"tst_login.ini*"}, QDir::Files | QDir::Hidden), QStringList{"tst_login.ini"});
}

void TestLogin::failedPressKeepsCurrentLogin() {
  TestFolder tf;
  TfrmLogin w;
  press(w, "admin", "907381");
  QCOMPARE(CurUserNo, QString("admin"));
  addUser("o'brien", "欧布莱恩", "pw'1");
  ADOConn->exec("drop table sysParam");

  press(w, "o'brien", "pw'1");
  QCOMPARE(gate::last().text, QString("意外错误,请确定数据库用户表存在!"));
  QCOMPARE(CurUserNo, QString("admin"));
  QVERIFY(VerifyPassword("907381", CurUserPassHash));
  QCOMPARE(ADOConn->query("select * from sysLog").count(), 1);

  ADOConn->exec("create table sysParam(skqsrq text)");
  gate::clear();
  press(w, "o'brien", "pw'1");
  QVERIFY(gate::shown().isEmpty());
  QCOMPARE(CurUserNo, QString("o'brien"));
  QCOMPARE(CurUserName, QString("欧布莱恩"));
  QCOMPARE(ADOConn->query("select * from sysLog").count(), 2);
}

void TestLogin::everyPressReplacesTheConnection() {
  TestFolder tf;
  TfrmLogin w;
  press(w, "admin", "907381");
  std::weak_ptr<db::Connection> first = ADOConn;
  press(w, "", "");
  QVERIFY(ADOConn && ADOConn.get() != first.lock().get());
  // Nothing holds the first connection any more: it is gone.
  QVERIFY(first.expired());
}

// The window used from the keyboard alone: Enter moves from the number to the
// password to the login button, and Enter on the button logs in.
void TestLogin::keyboardPath() {
  TestFolder tf;
  TfrmLogin w;
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  auto *no = w.findChild<QLineEdit *>("edtUserNo");
  auto *pass = w.findChild<QLineEdit *>("edtPass");
  no->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(no));
  no->selectAll();
  QTest::keyClicks(no, "admin");
  QTest::keyClick(no, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pass));
  QTest::keyClicks(pass, "907381");
  QTest::keyClick(pass, Qt::Key_Enter);  // the keypad's Enter as well
  auto *login = w.findChild<QPushButton *>("btnLogin");
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login));
  QVERIFY(gate::shown().isEmpty());
  QTest::keyClick(login, Qt::Key_Return);
  QVERIFY(gate::shown().isEmpty());
  QCOMPARE(w.result(), int(TfrmLogin::LoginOk));
  QCOMPARE(CurUserNo, QString("admin"));
}

// Escape at start-up must not end the program without a word: the window
// stays, with what was typed, until Enter, its close box or its quit button.
void TestLogin::escapeDoesNotEndTheProgram() {
  TestFolder tf;
  TfrmLogin w;
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  auto *pass = w.findChild<QLineEdit *>("edtPass");
  pass->setFocus();
  QTest::keyClicks(pass, "9073");
  QTest::keyClick(pass, Qt::Key_Escape);
  QTest::keyClick(&w, Qt::Key_Escape);
  QCoreApplication::processEvents();
  QVERIFY(w.isVisible());
  QCOMPARE(w.result(), 0);
  QCOMPARE(pass->text(), QString("9073"));
  QVERIFY(gate::shown().isEmpty());
  // The close box still reports "closed".
  w.close();
  QVERIFY(!w.isVisible());
  QCOMPARE(w.result(), int(TfrmLogin::LoginClosed));
}

// The typed password shows one "*" a character, as in the lock and the
// password-change windows.
void TestLogin::passwordShowsAsterisks_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("digits") << "907381" << "******";
  QTest::newRow("Chinese and letters") << "密码ab" << "****";
  QTest::newRow("one blank") << " " << "*";
}

void TestLogin::passwordShowsAsterisks() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  TestFolder tf;
  TfrmLogin w;
  w.show();
  auto *pass = w.findChild<QLineEdit *>("edtPass");
  pass->setFocus();
  typeText(pass, typed);
  QCOMPARE(pass->text(), typed);
  QCOMPARE(pass->displayText(), shown);
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
