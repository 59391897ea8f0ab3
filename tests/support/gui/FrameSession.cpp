/*
 * Logs the administrator in on a fresh folder and registers the windows, then sizes and shows the
 * frame.
 */
#include "support/gui/FrameSession.h"

#include "app/Register.h"

FrameSession::LoggedIn::LoggedIn() {
  folder.loginAdmin();
  RegisterAppWindows();
}

FrameSession::FrameSession(const QSize &size) : frame(&m_login) {
  if (size.isValid()) frame.resize(size);
  frame.show();
}
