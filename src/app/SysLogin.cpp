#include "app/SysLogin.h"
#include "ui_SysLogin.h"

#include "app/kit/AppLife.h"
#include "app/kit/EnterAsTab.h"
#include "app/kit/PubTool.h"
#include "app/core/DbFailureText.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SysDb.h"
#include "app/core/SysShare.h"
#include "app/core/SystemInfo.h"
#include "app/core/UserStore.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent), ui(new Ui::TfrmLogin) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  setFixedSize(463, 303);
  connect(ui->btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
  connect(ui->btnQuit, &QPushButton::clicked, this, &TfrmLogin::btnQuitClick);
  ui->edtUserNo->installEventFilter(this);
  InstallEnterAsTab(this);
  FormCreate();
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::FormCreate() {
  ui->edtUserNo->setText(SystemInfo.UserNo);
  VersionText = ui->Label4->text();
}

void TfrmLogin::prepareForLogout() {
  ui->edtPass->setText(QString());
  setWindowTitle(QStringLiteral(" 注消系统 "));
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event) {
  // edtUserNoEnter: the whole number is selected when the field gets the focus.
  if (watched == ui->edtUserNo && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, ui->edtUserNo, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}

void TfrmLogin::keyPressEvent(QKeyEvent *event) {
  // The window answers to Enter, its close box and its quit button; Escape
  // must not end the program (at start-up) without a word.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmLogin::done(int result) {
  // The window lives on for the whole run: a password typed and then left
  // by its close box goes with the window, from the field and from its undo
  // history (which clear() would keep).
  ui->edtPass->setText(QString());
  // Anything but a successful login reports "closed" to whoever showed the window.
  QDialog::done(result == LoginOk ? LoginOk : LoginClosed);
}

void TfrmLogin::btnQuitClick() {
  if (!applife::closeEditor()) return;  // the user kept the editor and its text
  applife::terminate();
}

void TfrmLogin::btnLoginClick() {
  // Every press starts from a fresh connection object; the previous one is
  // released once no window holds it any more.
  ADOConn = std::make_shared<db::Connection>();

  const QString typedNo = ui->edtUserNo->text();
  const QString userNo = TrimText(typedNo);
  const QString password = TrimText(ui->edtPass->text());
  // The typed password leaves the window at once, whatever the outcome: the
  // window lives on for the whole run, and a field kept full would be read
  // back from the program's memory.
  ui->edtPass->setText(QString());
  if (!RequireFilled(userNo, QStringLiteral("用户编号"), ui->edtUserNo) ||
      !RequireFilled(password, QStringLiteral("用户密码"), ui->edtPass))
    return;

  LoginConnStr = FormatConnStr(LocalDatabasePath(), SystemInfo.DBPassword);
  ConnStr = LoginConnStr;
  try {
    ADOConn->open(ConnStr);
  } catch (const db::Error &) {
    // Nothing more is done with a file that did not open: it is only looked
    // at, to tell the user what is wrong with it.
    ShowHint(DatabaseFailureText(db::diagnoseDatabaseFile(ConnStr.path, ConnStr.key)), QMessageBox::Critical);
    return;
  }

  // The user's values are gathered first and become the shared values only
  // when the whole login has succeeded, so a failed press leaves the current
  // login as it was.
  UserRow user;
  QString passHash;
  std::optional<QString> serverDate;
  try {
    const auto found = findActiveUser(*ADOConn, userNo);
    if (!found) {
      ShowHint(QStringLiteral("编号为") + typedNo + QStringLiteral("的用户不存在！"),
               QMessageBox::Critical);
      ui->edtUserNo->setFocus();
      return;
    }
    user = *found;
    if (!CheckLoginPassword(*ADOConn, user.YHBH, user.YHMM, password, &passHash)) {
      ShowHint(QStringLiteral("密码不正确！"), QMessageBox::Critical);
      ui->edtPass->setFocus();
      return;
    }
    serverDate = readServerDate(*ADOConn);
  } catch (const db::Error &e) {
    if (db::isDamageError(e)) {
      ADOConn->close();
      ShowHint(DatabaseFailureText(db::FileProblem::Damaged), QMessageBox::Critical);
    } else {
      ShowHint(QStringLiteral("意外错误,请确定数据库用户表存在!"), QMessageBox::Critical);
    }
    return;
  } catch (const std::exception &) {
    ShowHint(QStringLiteral("意外错误,请确定数据库用户表存在!"), QMessageBox::Critical);
    return;
  }

  // The last user and the version mark only save typing: a folder they
  // cannot be saved in is said once, and the login goes on.
  for (const QString &notSaved : {SaveProgramSetting("Login", "UserNo", userNo),
                                  SaveProgramSetting("Data", "version", TrimText(VersionText))})
    if (!notSaved.isEmpty()) ShowHint(notSaved, QMessageBox::Warning);

  CurUserNo = TrimText(user.YHBH);
  CurUserName = TrimText(user.YHMC);
  CurUserPassHash = passHash;
  CurDeptNo = TrimText(user.BMBH);
  CurLoginIP = GetLocalIP();
  if (serverDate) ServerDate = *serverDate;

  WriteLoginLog(*ADOConn);
  done(LoginOk);
}
