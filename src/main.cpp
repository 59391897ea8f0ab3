// Start-up: settings, shared values, the login, and only after a successful
// login the main window and the event loop.
#include "app/kit/AppIcon.h"
#include "app/Main.h"
#include "app/ProgramEnd.h"
#include "app/kit/PubTool.h"
#include "app/Register.h"
#include "app/StartupChecks.h"
#include "app/SysLogin.h"
#include "app/core/ChineseLocale.h"
#include "app/core/InstanceLock.h"
#include "app/core/PrivateFiles.h"
#include "app/core/PrivateMemory.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SysShare.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ValueFields.h"
#include "platform/wordproc/LibreOfficeWriter.h"
#include "records/Register.h"
#include "records/petition/Register.h"
#include "transcript/Register.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

int main(int argc, char **argv) {
  // Before any file is made or any program started: all of it owner-only.
  KeepFilesPrivate();
  KeepMemoryPrivate();
  PrepareChineseLocale();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvelon"));
  QApplication::setApplicationDisplayName(QString());
  ApplyProgramIcon();
  // Calendars, file dialogs and the standard buttons speak Chinese too.
  UseChineseLocale();
  InstallFontSubstitutions();
  InstallValueFieldRules();
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  QApplication::setFont(font);

  // Held until the program ends: one copy per program folder.
  const InstanceLock lock(InstanceLockPath());
  if (!AllowThisCopy(lock)) return 1;
  // With the folder this copy's alone: what a stopped write left goes.
  ClearInterruptedWrites(lock);

  if (!LoadProgramSettings()) return 1;
  KeepFoldersPrivate();
  if (!PrepareThisInstallation()) return 1;
  DataModuleCreate();
  // An office of this program folder's own: another copy of the program in
  // another folder never receives this copy's documents.
  wordproc::ConfigureOffice(wordproc::ProgramOfficeSettings(ProgramFolder()));
  ReportMissingSettings();
  RegisterAppWindows();
  RegisterTranscriptWindows();
  RegisterRecordWindows();
  RegisterPetitionWindow();

  auto *login = new TfrmLogin;
  if (login->exec() != TfrmLogin::LoginOk) {
    delete login;
    return 0;
  }
  TfrmMain mainWindow(login);
  // The work area at once, also where no window manager maximises it.
  if (QScreen *screen = mainWindow.screen()) mainWindow.setGeometry(screen->availableGeometry());
  mainWindow.showMaximized();
  const int rc = QApplication::exec();
  delete login;
  EndProgram(&mainWindow);
  return rc;
}
