/*
 * Tests the shared PubTool routines through their visible effects: messages captured by the gate's
 * test mode, widget states and palettes, file locks held by this process, by a forked child or by
 * real LibreOffice processes, and the GBK byte limit on edit controls. Each test builds its own
 * widgets or QTemporaryDir, so nothing carries over between tests. The helpers send key and
 * input-method events straight to a widget, so a byte limit sees text arrive one character at a
 * time (typing) or all at once (an input-method commit, which stands for a paste). The office
 * tests start real headless offices through UsersOffice and wait up to 30 s for their lock files.
 */
#include "app/kit/PubTool.h"
#include "platform/gui/MessageGate.h"
#include "support/UsersOffice.h"
#include "support/gui/GuiTestCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <pwd.h>
#include <unistd.h>

// Registers the two enum types so that they can be data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

namespace {

// Types text character by character, as key presses.
void typeKeys(QWidget *w, const QString &text) {
  // Each character goes out as a press and a release with Qt::Key_unknown and the character as the
  // event text. The widget inserts that text without needing the keyboard focus, because sendEvent
  // delivers it directly.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// Puts a whole phrase in at once, as an input method commits it.
void commitText(QWidget *w, const QString &text) {
  // A single event carries the whole commit string, so a limit filter must decide on a
  // multi-character insertion at once, as it would for a paste.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(w, &event);
}

// Gives an empty string for any widget that is not one of the three text editors.
QString plainTextOf(QWidget *w) {
  if (auto *p = qobject_cast<QPlainTextEdit *>(w)) return p->toPlainText();
  if (auto *t = qobject_cast<QTextEdit *>(w)) return t->toPlainText();
  if (auto *l = qobject_cast<QLineEdit *>(w)) return l->text();
  return {};
}

QColor baseOf(QWidget *w) { return w->palette().color(QPalette::Base); }

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &content) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

// Derives from GuiTestCase like the password-change tests; initTestCase switches the gate to test
// mode before any message is asked for.
class TestPubTool : public GuiTestCase {
  Q_OBJECT

private slots:
  void initTestCase() { gate::setTestMode(true); }

  // ---- messages ---------------------------------------------------------
  void showMsgFormatsEntry_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    const QMessageBox::StandardButtons ok = QMessageBox::Ok;
    // Entry 1 appends the required-field suffix to the given name.
    QTest::newRow("1 required field") << 1 << QStringLiteral("用户编号")
                                      << QStringLiteral("用户编号不允许为空，请输入!")
                                      << QMessageBox::Information << ok;
    // Entry 24 shows its text unchanged.
    QTest::newRow("24 plain") << 24 << QStringLiteral("数据为空不能导出！")
                              << QStringLiteral("数据为空不能导出！") << QMessageBox::Information << ok;
    // Entry 26 puts a fixed prefix before the error text it is given.
    QTest::newRow("26 failure") << 26 << QStringLiteral("database is locked")
                                << QStringLiteral("连接服务器失败，错误原因：database is locked")
                                << QMessageBox::Information << ok;
    // A text containing %s comes out unchanged, so the given text is inserted literally and not
    // used as a format.
    QTest::newRow("26 text with %s") << 26 << QStringLiteral("50%s")
                                     << QStringLiteral("连接服务器失败，错误原因：50%s")
                                     << QMessageBox::Information << ok;
    // Entry 5 ignores its text and asks a Yes/No question.
    QTest::newRow("5 question") << 5 << QStringLiteral("ignored")
                                << QStringLiteral("是否保存当前输入的数据?") << QMessageBox::Question
                                << (QMessageBox::Yes | QMessageBox::No);
    // Entry 16 shows a fixed text even when given an empty one, with the Critical icon.
    QTest::newRow("16 error") << 16 << QString() << QStringLiteral("非法用户，退出系统")
                              << QMessageBox::Critical << ok;
    // Entry 29 shows the given text, with Retry and Cancel buttons.
    QTest::newRow("29 retry") << 29 << QStringLiteral("重试？") << QStringLiteral("重试？")
                              << QMessageBox::Question << (QMessageBox::Retry | QMessageBox::Cancel);
  }
  void showMsgFormatsEntry() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    // MsgText must return exactly the text ShowMsg puts in the box, so callers can build the
    // message without showing it.
    QCOMPARE(MsgText(index, text), shown);
    ShowMsg(index, text);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().caption, QStringLiteral("提示"));
    QCOMPARE(gate::last().text, shown);
    QCOMPARE(gate::last().icon, icon);
    QCOMPARE(gate::last().buttons, buttons);
  }

  void showMsgReturnsTheAnswer() {
    // The queued No answers only the first call. With nothing queued, the second call returns Yes.
    gate::queueAnswer(QMessageBox::No);
    QCOMPARE(ShowMsg(7, QStringLiteral("该用户")), QMessageBox::No);
    QCOMPARE(ShowMsg(7, QStringLiteral("该用户")), QMessageBox::Yes);
    // Entry 7 puts the given text after a fixed question.
    QCOMPARE(gate::last().text, QStringLiteral("是否确信删除该用户"));
  }

  void showHintUsesTheCaption() {
    gate::queueAnswer(QMessageBox::Cancel);
    // ShowHint returns the button that was pressed, here the queued Cancel, and shows its text
    // under the same caption as ShowMsg.
    QCOMPARE(ShowHint(QStringLiteral("您确定要退出本系统吗？"), QMessageBox::Information,
                      QMessageBox::Ok | QMessageBox::Cancel),
             QMessageBox::Cancel);
    QCOMPARE(gate::last().caption, QStringLiteral("提示"));
    QCOMPARE(gate::last().text, QStringLiteral("您确定要退出本系统吗？"));
    QCOMPARE(gate::last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
  }

  // ---- list selection ---------------------------------------------------
  void selectComboItem_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // The combo starts at index 1 (女), so a row expecting 1 with other text means the selection
    // was left alone.
    QTest::newRow("exact") << QStringLiteral("女") << 1;
    // Blanks around the searched text are ignored.
    QTest::newRow("blanks around text") << QStringLiteral(" 男 ") << 0;
    // Blanks around an entry are ignored as well: "未知" finds " 未知 " at index 2.
    QTest::newRow("blanks around entry") << QStringLiteral("未知") << 2;
    // "Abc" matches both index 3 and "Abc " at index 4; the first match wins.
    QTest::newRow("first of equal entries") << QStringLiteral("Abc") << 3;
    // Lowercase "abc" matches no entry, so the comparison is case-sensitive and the index stays at
    // 1.
    QTest::newRow("case matters") << QStringLiteral("abc") << 1;
    QTest::newRow("no such entry") << QStringLiteral("其他") << 1;
    QTest::newRow("ideographic space is text") << QStringLiteral("　男") << 1;
  }
  void selectComboItem() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QComboBox combo;
    combo.addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral(" 未知 "),
                    QStringLiteral("Abc"), QStringLiteral("Abc ")});
    combo.setCurrentIndex(1);
    SelectComboItem(&combo, text);
    QCOMPARE(combo.currentIndex(), index);
  }

  // ---- read-only look ---------------------------------------------------
  void editControlsLookAndState() {
    // The colour DisableEditControl is expected to give the Base role.
    const QColor lightBlue(214, 231, 255);
    // The application palette's Base, which EnableEditControl must bring back.
    const QColor window = QApplication::palette().color(QPalette::Base);
    QLineEdit edit;
    QPlainTextEdit memo;
    QTextEdit rich;
    QComboBox combo;
    QDateEdit date;
    QCheckBox check;
    QPushButton button;

    // The button goes through DisableEditControl too, to show that widgets other than edit
    // controls are left untouched.
    for (QWidget *w : std::initializer_list<QWidget *>{&edit, &memo, &rich, &combo, &date, &check, &button})
      DisableEditControl(w);
    // Edits stay enabled (their text can still be copied) but read-only.
    QVERIFY(edit.isEnabled() && edit.isReadOnly());
    QVERIFY(memo.isEnabled() && memo.isReadOnly());
    QVERIFY(rich.isEnabled() && rich.isReadOnly());
    QVERIFY(!combo.isEnabled());
    QVERIFY(!date.isEnabled());
    QVERIFY(!check.isEnabled());
    QVERIFY(button.isEnabled());  // not an edit control: left alone
    for (QWidget *w : std::initializer_list<QWidget *>{&edit, &memo, &rich, &combo, &date})
      QCOMPARE(baseOf(w), lightBlue);
    // The disabled colour group too, or a disabled combo would not show it.
    QCOMPARE(combo.palette().color(QPalette::Disabled, QPalette::Base), lightBlue);
    QVERIFY(baseOf(&check) != lightBlue);

    // Enabling undoes both the read-only or disabled state and the colour, back to the application
    // palette's Base.
    for (QWidget *w : std::initializer_list<QWidget *>{&edit, &memo, &rich, &combo, &date, &check})
      EnableEditControl(w);
    QVERIFY(!edit.isReadOnly() && !memo.isReadOnly() && !rich.isReadOnly());
    QVERIFY(combo.isEnabled() && date.isEnabled() && check.isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{&edit, &memo, &rich, &combo, &date})
      QCOMPARE(baseOf(w), window);
  }

  // ---- files and folders --------------------------------------------------
  void folderExists() {
    QTemporaryDir dir;
    // True only for an existing directory: a missing path, a plain file and an empty string all
    // give false.
    QVERIFY(FolderExists(dir.path()));
    QVERIFY(!FolderExists(dir.filePath(QStringLiteral("Exports"))));
    QFile f(dir.filePath(QStringLiteral("file")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!FolderExists(f.fileName()));
    QVERIFY(!FolderExists(QString()));
  }

  void fileInUse() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("询问笔录.hgl"));
    // Neither a missing file nor a directory counts as in use.
    QVERIFY(!IsFileInUse(path));  // no such file
    QVERIFY(!IsFileInUse(dir.path()));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("rule");
    }
    QVERIFY(!IsFileInUse(path));
    // Merely open elsewhere is not "in use" here; held with a lock it is.
    QFile reader(path);
    // Opening the file for reading and writing, with no lock, does not count as in use.
    QVERIFY(reader.open(QIODevice::ReadWrite));
    QVERIFY(!IsFileInUse(path));
    // flock locks belong to the open file description, so this lock shows to IsFileInUse even
    // though the same process holds it.
    QCOMPARE(::flock(reader.handle(), LOCK_EX | LOCK_NB), 0);
    QVERIFY(IsFileInUse(path));
    ::flock(reader.handle(), LOCK_UN);
    QVERIFY(!IsFileInUse(path));
    reader.close();
    // The file is still four bytes ("rule"), so the checks neither truncated nor rewrote it.
    QCOMPARE(QFile(path).size(), 4);  // the test leaves the file as it was
  }

  // A document open in LibreOffice shows as its lock file beside it.
  void fileOpenInOffice() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("询问模版.doc"));
    const QString other = dir.filePath(QStringLiteral("呈请模版.doc"));
    for (const QString &p : {path, other}) {
      QFile f(p);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // LibreOffice's lock file is the document name placed between ".~lock." and "#", in the same
    // folder.
    const QString lock = dir.filePath(QStringLiteral(".~lock.询问模版.doc#"));
    {
      QFile f(lock);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(",someone,host,12.12.2026 15:00,file:///root/.config/libreoffice/4;");
    }
    QVERIFY(IsFileInUse(path));
    // A lock file only marks the document it names, not its neighbour in the same folder.
    QVERIFY(!IsFileInUse(other));  // only the document the lock file names
    QVERIFY(QFile::remove(lock));
    // With the lock file gone, the document counts as free again.
    QVERIFY(!IsFileInUse(path));
  }

  // The lock file of a real headless office that holds the document open,
  // then of the same office ended as a crash ends it. The office names its
  // profile on its command line, or finds it as an office started without
  // one does: below its XDG_CONFIG_HOME, or its HOME.
  void officeLockOfCrashedOffice_data() {
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("profile");  // the folder the office uses, below the test's folder
    // Each row starts the office so that its profile ends up in a different folder; the profile
    // column is that folder's path below the temporary directory.
    QTest::newRow("profile on its command line") << "argument" << "/profile";
    QTest::newRow("XDG_CONFIG_HOME set") << "xdg" << "/config/libreoffice/4";
    QTest::newRow("another HOME") << "home" << "/home/.config/libreoffice/4";
  }
  void officeLockOfCrashedOffice() {
    QFETCH(QString, started);
    QFETCH(QString, profile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("询问模版.txt"));
    QVERIFY(writeFile(path, "text"));
    const QString lock = dir.filePath(QStringLiteral(".~lock.询问模版.txt#"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed for every row, so that only the xdg row, by setting it again, can move the office's
    // profile.
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    QStringList arguments;
    if (started == "argument") {
      // The profile is given as a file URL, which is the form UserInstallation takes.
      arguments << QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("profile")).toString();
    } else if (started == "xdg") {
      QVERIFY(QDir().mkpath(dir.filePath("config")));
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    } else {
      QVERIFY(QDir().mkpath(dir.filePath("home")));
      env.insert(QStringLiteral("HOME"), dir.filePath("home"));
    }
    UsersOffice office(path, env, arguments);
    QVERIFY(office.started());
    // The office writes the lock file only once it has the document open, which can take a while,
    // hence the 30 s limit.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 30000);
    {
      QFile f(lock);
      QVERIFY(f.open(QIODevice::ReadOnly));
      // The lock file's last field is the profile URL followed by ';'. This shows which profile
      // each way of starting the office ends up using.
      QVERIFY2(f.readAll().endsWith(QUrl::fromLocalFile(dir.path() + profile).toEncoded() + ";"), qPrintable(lock));
    }
    QVERIFY(IsFileInUse(path));  // its office runs
    QVERIFY(QFile::exists(lock));

    // Killing the office ends it the way a crash would, leaving no chance to clean up.
    QVERIFY(office.kill());
    QVERIFY(QFile::exists(lock));  // a crashed office leaves its lock behind
    QVERIFY(!IsFileInUse(path));
    QVERIFY(!QFile::exists(lock));
  }

  // The lock a crashed office left is not taken for stale while an office
  // of the user runs whose profile cannot be told for sure from outside (it
  // names it through a variable of its own): that office may be the one
  // holding the document. Once it has ended too, the lock goes.
  void officeLockWhileOfficeOfUntoldProfileRuns() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("询问模版.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    QVERIFY(writeFile(path, "text"));
    QVERIFY(writeFile(other, "text"));
    const QString lock = dir.filePath(QStringLiteral(".~lock.询问模版.txt#"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    {
      // The first office runs with a profile on its command line and is killed inside this block,
      // leaving a stale lock on the document.
      UsersOffice crashed(path, env, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("crashed")).toString()});
      QVERIFY(crashed.started());
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 30000);
      QVERIFY(crashed.kill());
    }
    env.insert(QStringLiteral("USER_PROFILE"), QUrl::fromLocalFile(dir.filePath("untold")).toString());
    // The command line names only the variable and not a path, so this office's profile cannot be
    // read from outside.
    UsersOffice untold(other, env, {QStringLiteral("-env:UserInstallation=$USER_PROFILE")});
    QVERIFY(untold.started());
    // Waiting for the second office's own lock file shows it is running before the first document
    // is checked.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral(".~lock.other.txt#"))), 30000);
    // The stale lock is still taken as held, and kept, while that office runs.
    QVERIFY(IsFileInUse(path));
    QVERIFY(QFile::exists(lock));

    QVERIFY(untold.kill());
    QVERIFY(!IsFileInUse(path));
    // With no office of unknown profile left, the stale lock is removed.
    QVERIFY(!QFile::exists(lock));
  }

  // A lock file of another user or host, or one that cannot be read, cannot
  // be judged from here: it holds the file and stays.
  void officeLockOfOthers_data() {
    QTest::addColumn<QString>("content");
    QTest::newRow("another user") << ",someone-else,%HOST%,12.12.2026 15:00,file:///tmp/x/profile;";
    QTest::newRow("another host") << ",%USER%,another-host,12.12.2026 15:00,file:///tmp/x/profile;";
    QTest::newRow("unreadable content") << "garbage";
  }
  void officeLockOfOthers() {
    QFETCH(QString, content);
    content.replace("%HOST%", QSysInfo::machineHostName())
        .replace("%USER%", QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.doc"));
    const QString lock = dir.filePath(QStringLiteral(".~lock.a.doc#"));
    for (const QString &p : {path, lock}) {
      QFile f(p);
      QVERIFY(f.open(QIODevice::WriteOnly));
      if (p == lock) f.write(content.toUtf8());
    }
    // A lock file like this makes the document count as in use, and it is left in place.
    QVERIFY(IsFileInUse(path));
    QVERIFY(QFile::exists(lock));
  }

  void fileLockedByAnotherProcess() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.txt"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("text");
    }
    const QByteArray native = QFile::encodeName(path);
    int ready[2];
    // The pipe tells the parent when the child holds the lock, so the check never runs before the
    // lock exists.
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // Another program holding a write lock on the file.
      const int fd = ::open(native.constData(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      // l_start and l_len stay zero, so the write lock covers the whole file. F_SETLKW waits for
      // it, and the child sends '1' only if it got it.
      const char ok = (fd >= 0 && ::fcntl(fd, F_SETLKW, &lock) == 0) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      // The child keeps the lock until it is killed; pause() only wakes on a signal.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    const bool gotSignal = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    // Checked before the child is killed, while the lock is held. The QVERIFYs come after the kill
    // and waitpid, so a failing check cannot leave the child running.
    const bool inUse = IsFileInUse(path);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QVERIFY(gotSignal && ok == '1');
    QVERIFY(inUse);
    // fcntl locks go away when their process ends, so once the child has been reaped the file is
    // free.
    QVERIFY(!IsFileInUse(path));  // free again once that process is gone
  }

  // ---- characters and fonts -------------------------------------------------
  void isDoubleByteChar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("song ti") << QStringLiteral("宋体") << true;
    QTest::newRow("arial") << QStringLiteral("Arial") << false;
    // An empty string gives false.
    QTest::newRow("empty") << QString() << false;
    // Only the first character decides: "a宋" starts with a Latin letter and gives false.
    QTest::newRow("latin first") << QStringLiteral("a宋") << false;
    // A full-width Latin letter counts as double-byte, just like a Chinese character.
    QTest::newRow("full-width letter") << QStringLiteral("Ａ") << true;
  }
  void isDoubleByteChar() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsDoubleByteChar(text), expected);
  }

  void chineseFont() {
    const QStringList families = QFontDatabase::families();
    QString cjk;
    for (const QString &f : families)
      if (f.contains(QStringLiteral("CJK SC"))) cjk = f;
    if (cjk.isEmpty()) QSKIP("no Simplified Chinese font installed");
    QVERIFY(IsChineseFont(cjk));
    QVERIFY(!IsChineseFont(QStringLiteral("No Such Font Family")));
    // Every installed family that lacks the Simplified Chinese writing system must be rejected.
    for (const QString &f : families)
      if (!QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese))
        QVERIFY(!IsChineseFont(f));
  }

  // ---- window placement ---------------------------------------------------
  void formTopMostKeepsPlace() {
    QWidget window;
    window.setGeometry(120, 90, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The geometry is read once the window is exposed, so it is the one placed on screen.
    const QRect before = window.geometry();
    SetFormTopMost(&window, true);
    // Changing window flags in Qt normally hides a shown widget; here the window must stay visible
    // and keep its place after each change.
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);
    SetFormTopMost(&window, false);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);

    QWidget hidden;
    // A window never shown gets the flag but is not shown by it.
    SetFormTopMost(&hidden, true);
    QVERIFY(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!hidden.isVisible());
  }

  // ---- byte limits of edit controls -----------------------------------------
  void lineEditLimitCountsChineseAsTwo() {
    QLineEdit edit;
    // Limit of 5 bytes, counting a Chinese character as 2: "中文" takes 4, "字" would make 6 and is
    // refused, and of "ab" only "a" fits, reaching 5.
    SetGbkMaxLength(&edit, 5);
    QCOMPARE(edit.property("gbkMaxLength").toInt(), 5);
    typeKeys(&edit, QStringLiteral("中文"));
    QCOMPARE(edit.text(), QStringLiteral("中文"));
    typeKeys(&edit, QStringLiteral("字"));  // would be 6 bytes
    QCOMPARE(edit.text(), QStringLiteral("中文"));
    typeKeys(&edit, QStringLiteral("ab"));
    QCOMPARE(edit.text(), QStringLiteral("中文a"));
  }

  void lineEditPasteKeepsWhatFits() {
    QLineEdit edit;
    SetGbkMaxLength(&edit, 6);
    // Limit of 6: "abc" (3) plus "中" (2) makes 5. "文" would make 7, so the insertion stops there,
    // and "def" is dropped even though "d" alone would fit.
    commitText(&edit, QStringLiteral("abc中文def"));
    QCOMPARE(edit.text(), QStringLiteral("abc中"));
    // The cursor sits after the four inserted characters.
    QCOMPARE(edit.cursorPosition(), 4);

    // Inserted in the middle: the text after the cursor stays.
    edit.setText(QStringLiteral("abcd"));
    // "abcd" takes 4 bytes, so inserting "中文" at position 2 keeps "中" (6 bytes) and drops "文". The
    // text after the cursor stays, and the cursor ends at 3.
    edit.setCursorPosition(2);
    commitText(&edit, QStringLiteral("中文"));
    QCOMPARE(edit.text(), QStringLiteral("ab中cd"));
    QCOMPARE(edit.cursorPosition(), 3);
  }

  void memoLimit_data() {
    QTest::addColumn<bool>("rich");
    QTest::newRow("plain text edit") << false;
    QTest::newRow("text edit") << true;
  }
  void memoLimit() {
    QFETCH(bool, rich);
    std::unique_ptr<QWidget> memo;
    if (rich)
      memo = std::make_unique<QTextEdit>();
    else
      memo = std::make_unique<QPlainTextEdit>();
    // Limit of 7: "中文字" takes 6, "一" would make 8 and is refused, and "x" fills the last byte.
    SetGbkMaxLength(memo.get(), 7);
    QCOMPARE(memo->property("gbkMaxLength").toInt(), 7);
    typeKeys(memo.get(), QStringLiteral("中文字"));
    QCOMPARE(plainTextOf(memo.get()), QStringLiteral("中文字"));
    typeKeys(memo.get(), QStringLiteral("一"));
    QCOMPARE(plainTextOf(memo.get()), QStringLiteral("中文字"));
    typeKeys(memo.get(), QStringLiteral("x"));
    QCOMPARE(plainTextOf(memo.get()), QStringLiteral("中文字x"));

    // Put in at the start under a raised limit: what was there stays, the
    // new text is cut to the one byte left.
    SetGbkMaxLength(memo.get(), 8);
    // The cursor is put at the start, so the insertion happens before existing text and not at the
    // end.
    QTextCursor start(rich ? static_cast<QTextEdit *>(memo.get())->document()
                           : static_cast<QPlainTextEdit *>(memo.get())->document());
    start.setPosition(0);
    if (rich)
      static_cast<QTextEdit *>(memo.get())->setTextCursor(start);
    else
      static_cast<QPlainTextEdit *>(memo.get())->setTextCursor(start);
    // One byte is left under the new limit of 8, so only "z" goes in and "问" is dropped; the
    // existing text is not cut.
    commitText(memo.get(), QStringLiteral("z问"));
    QCOMPARE(plainTextOf(memo.get()), QStringLiteral("z中文字x"));
  }

  // A stored value longer than the limit, set by the program, stays whole;
  // typing may not lengthen it, and what was there is never cut.
  void programTextOverTheLimitStaysWhole_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("line edit") << "line";
    QTest::newRow("plain text edit") << "plain";
    QTest::newRow("text edit") << "rich";
  }
  void programTextOverTheLimitStaysWhole() {
    QFETCH(QString, kind);
    std::unique_ptr<QWidget> w;
    if (kind == "line") w = std::make_unique<QLineEdit>();
    else if (kind == "plain") w = std::make_unique<QPlainTextEdit>();
    else w = std::make_unique<QTextEdit>();
    // A limit of 4 bytes on a widget whose stored value takes 12.
    SetGbkMaxLength(w.get(), 4);
    const QString stored = QStringLiteral("北京市海淀区");  // 12 bytes
    // Each kind of widget gets the text the way the program would set it, with the cursor moved to
    // the end so typing appends.
    auto set = [&](const QString &text) {
      if (auto *l = qobject_cast<QLineEdit *>(w.get())) l->setText(text);
      else if (auto *p = qobject_cast<QPlainTextEdit *>(w.get())) {
        p->setPlainText(text);
        p->moveCursor(QTextCursor::End);
      } else {
        static_cast<QTextEdit *>(w.get())->setPlainText(text);
        static_cast<QTextEdit *>(w.get())->moveCursor(QTextCursor::End);
      }
    };
    set(stored);
    QCOMPARE(plainTextOf(w.get()), stored);
    typeKeys(w.get(), QStringLiteral("路x"));  // at the end: refused, the stored text kept
    QCOMPARE(plainTextOf(w.get()), stored);
    // Shortened by the user, it does not grow again past its new length.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // Backspace removes one character, leaving 10 bytes, still over the limit. Typing is still
    // refused, because the text may not grow past its new length.
    QApplication::sendEvent(w.get(), &back);
    QCOMPARE(plainTextOf(w.get()), QStringLiteral("北京市海淀"));
    typeKeys(w.get(), QStringLiteral("路x"));
    QCOMPARE(plainTextOf(w.get()), QStringLiteral("北京市海淀"));
  }

  void editableComboLimit() {
    QComboBox combo;
    combo.setEditable(true);
    // The limit is set on the combo and also carried to its line edit, where the typing happens.
    SetGbkMaxLength(&combo, 4);
    QCOMPARE(combo.property("gbkMaxLength").toInt(), 4);
    QCOMPARE(combo.lineEdit()->property("gbkMaxLength").toInt(), 4);
    // "询问笔录" takes 8 bytes, so under a limit of 4 the commit keeps its first two characters.
    commitText(combo.lineEdit(), QStringLiteral("询问笔录"));
    QCOMPARE(combo.currentText(), QStringLiteral("询问"));
  }

  // ---- required fields --------------------------------------------------
  void requiredField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filled");
    // Empty text and text of blanks and a tab both fail; a name passes with or without blanks
    // around it.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks and a tab") << " \t " << false;
    QTest::newRow("a name") << QStringLiteral("张三") << true;
    QTest::newRow("a name between blanks") << QStringLiteral(" 张三 ") << true;
  }
  void requiredField() {
    QFETCH(QString, text);
    QFETCH(bool, filled);
    QWidget form;
    auto *other = new QLineEdit(&form);
    auto *name = new QLineEdit(&form);
    form.show();
    // The focus starts on another field, so the test can see whether, and when, RequireFilled
    // moves it.
    other->setFocus();
    QWidget *focusAtReveal = nullptr;
    // The callback records where the focus is at the moment it runs, which tells whether it runs
    // before the focus moves to the field.
    const bool passed = RequireFilled(text, QStringLiteral("姓名"), name,
                                      [&] { focusAtReveal = form.focusWidget(); });
    QCOMPARE(passed, filled);
    if (filled) {
      QVERIFY(gate::shown().isEmpty());
      // A filled field shows no message, does not call the callback and leaves the focus where it
      // was.
      QVERIFY(!focusAtReveal);
      QCOMPARE(form.focusWidget(), other);
      return;
    }
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("姓名不允许为空，请输入!"));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    // On failure the callback runs while the focus is still on the other field; only afterwards
    // does the empty field take it.
    QCOMPARE(focusAtReveal, other);  // revealed first, then the field takes the focus
    QCOMPARE(form.focusWidget(), name);
  }
};

// Creates the QApplication that the widgets in these tests need, then runs every private slot in
// order.
QTEST_MAIN(TestPubTool)
#include "tst_sharedroutines.moc"
