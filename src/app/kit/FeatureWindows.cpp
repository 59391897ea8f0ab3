/*
 * Keeps one process-wide table from window kind to factory. registerWindow fills it, and create
 * looks a kind up and calls its factory with the main window. Registering a kind again replaces
 * the earlier factory.
 */
#include "app/kit/FeatureWindows.h"

#include "app/kit/PubTool.h"
#include "platform/gui/MessageGate.h"

#include <QHash>

namespace features {

// A function-local static, built at its first use, so registrations made during other static
// initialisation find it ready.
static QHash<Window, Factory> &registry() {
  static QHash<Window, Factory> r;
  return r;
}

void registerWindow(Window window, Factory factory) { registry().insert(window, std::move(factory)); }

bool isRegistered(Window window) { return registry().contains(window); }

// The form class of a window, for the message about it.
static const char *formName(Window window) {
  switch (window) {
  case Window::TranscriptList: return "TfrmSearchTHDX";
  case Window::Petition: return "TfrmCQBG";
  case Window::TemplateFolders: return "TfrmMBSZ";
  case Window::BlankTranscripts: return "TfrmKBBL";
  case Window::LawLookup: return "TfrmFLCX";
  case Window::UnitSettings: return "TfrmSysDWSZ";
  case Window::Users: return "TfrmUser";
  case Window::PasswordChange: return "TfrmEditPass";
  case Window::About: return "TfrmAbout";
  case Window::Lock: return "TfrmLock";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

QWidget *create(Window window, QWidget *mainWindow) {
  auto it = registry().constFind(window);
  if (it != registry().constEnd()) return (*it)(mainWindow);
  const QString text = QStringLiteral("无法打开窗口 %1：本程序没有登记这个窗口。").arg(QLatin1String(formName(window)));
  // qFatal ends the process, so the log line and the message box below happen only outside test
  // mode.
  if (gate::testMode()) qFatal("%s", qPrintable(text));
  qCritical("%s", qPrintable(text));
  ShowHint(text, QMessageBox::Critical);
  return nullptr;
}

} // namespace features
