/*
 * Members are built in declaration order, so the administrator is logged in on a fresh folder and
 * the windows are registered before the login window and the frame built on it exist.
 */
#include "support/frame/FrameSession.h"

#include "app/Register.h"

#include <QLineEdit>
#include <QPushButton>

FrameSession::LoggedIn::LoggedIn() {
  folder.loginAdmin();
  RegisterAppWindows();
}

FrameSession::FrameSession(const QSize &size) : frame(&m_login) {
  if (size.isValid()) frame.resize(size);
  frame.show();
}

bool logsIn(const QString &userNo, const QString &password) {
  TfrmLogin login;
  login.findChild<QLineEdit *>("edtUserNo")->setText(userNo);
  login.findChild<QLineEdit *>("edtPass")->setText(password);
  login.findChild<QPushButton *>("btnLogin")->click();
  return login.result() == TfrmLogin::LoginOk;
}
