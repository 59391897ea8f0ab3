#include "app/kit/AppLife.h"

#include "platform/gui/MessageGate.h"

#include <QApplication>
#include <QWidget>

namespace applife {

static EditorHooks g_hooks;
static bool g_terminated = false;

void setEditorHooks(const EditorHooks &hooks) { g_hooks = hooks; }
void clearEditorHooks() { g_hooks = {}; }

bool editorExists() { return g_hooks.exists && g_hooks.exists(); }
bool editorShowing() { return g_hooks.showing && g_hooks.showing(); }

void showEditor(QWidget *owner, const EditorRequest &request) {
  if (g_hooks.show) g_hooks.show(owner, request);
}

bool closeEditor() {
  if (!editorExists() || !g_hooks.closeAsking) return true;
  return g_hooks.closeAsking();
}

void terminate() {
  g_terminated = true;
  // Windows are hidden rather than asked to close: ending the program asks
  // nothing further, and a hidden modal window ends its own loop.
  for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
  // Under test the process goes on to the next test; stopping the loops
  // would leave every later modal window unable to run.
  if (!gate::testMode()) QCoreApplication::exit(0);
}

bool terminated() { return g_terminated; }
void resetTerminated() { g_terminated = false; }

} // namespace applife
