#pragma once
// The main window opens feature windows by kind; each subsystem registers the
// windows it provides, so the frame depends on none of them.
#include <functional>

class QWidget;

namespace features {

// The feature windows the main window's commands open (form class in brackets).
enum class Window {
  TranscriptList,    // the transcript list (TfrmSearchTHDX)
  Petition,          // petition documents (TfrmCQBG)
  TemplateFolders,   // question template management (TfrmMBSZ)
  BlankTranscripts,  // blank transcript forms (TfrmKBBL)
  LawLookup,         // law lookup (TfrmFLCX)
  UnitSettings,      // unit and print settings (TfrmSysDWSZ)
  Users,             // user management (TfrmUser)
  PasswordChange,    // the user's own password (TfrmEditPass)
  About,             // about the program (TfrmAbout)
  Lock,              // the lock screen (TfrmLock)
};

// Child windows: the factory returns the form to place in the frame.
// Modal dialogs: the factory returns a QDialog the frame runs and frees.
using Factory = std::function<QWidget *(QWidget *mainWindow)>;

void registerWindow(Window window, Factory factory);
bool isRegistered(Window window);
// A window no subsystem registered is a fault of the program's build: the
// user is told which window could not open and null is returned; under test
// (the message gate's test mode) the test program stops at once with that
// message, so a missing registration never passes unseen.
QWidget *create(Window window, QWidget *mainWindow);

} // namespace features
