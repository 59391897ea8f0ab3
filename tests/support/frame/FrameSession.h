#pragma once
// Logging in through the login window, and the administrator in the main
// frame: a fresh program folder, logged in, the program's windows registered
// and the frame shown, all gone with the object.
#include "app/Main.h"
#include "app/SysLogin.h"
#include "support/TestFolder.h"

#include <QSize>

class FrameSession {
public:
  // size: the frame's size before it shows (its own size when empty).
  explicit FrameSession(const QSize &size = QSize());

private:
  struct LoggedIn {
    LoggedIn();
    TestFolder folder;
  };
  LoggedIn m_loggedIn;  // first: the login window and the frame need the session
  TfrmLogin m_login;

public:
  TfrmMain frame;
};

// Logs in through a login window; true when it accepted the password.
bool logsIn(const QString &userNo, const QString &password);
