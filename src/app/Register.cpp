#include "app/Register.h"

#include "app/About.h"
#include "app/EditPass.h"
#include "app/kit/FeatureWindows.h"
#include "app/Lock.h"
#include "app/SysDWSZ.h"
#include "app/User.h"

#include <QMdiArea>

void RegisterAppWindows() {
  // Child windows: made as children of the frame, which carries them in its
  // child-window area.
  features::registerWindow(features::Window::Users,
                           [](QWidget *mainWindow) -> QWidget * { return new TfrmUser(mainWindow); });
  features::registerWindow(features::Window::UnitSettings,
                           [](QWidget *mainWindow) -> QWidget * { return new TfrmSysDWSZ(mainWindow); });

  // Modal dialogs, run and freed by the frame. The lock screen and the
  // password change stand without owner (centred on the desktop); the About
  // window is centred over the frame.
  features::registerWindow(features::Window::Lock, [](QWidget *mainWindow) -> QWidget * {
    return new TfrmLock(mainWindow ? mainWindow->findChild<QMdiArea *>() : nullptr);
  });
  features::registerWindow(features::Window::PasswordChange,
                           [](QWidget *) -> QWidget * { return new TfrmEditPass; });
  features::registerWindow(features::Window::About,
                           [](QWidget *mainWindow) -> QWidget * { return new TfrmAbout(mainWindow); });
}
