#include "transcript/Register.h"

#include "app/AppLife.h"
#include "transcript/EditorAccess.h"
#include "transcript/XWBL.h"

void RegisterTranscriptWindows() {
  // Whatever ends the program asks the open editor first, so unsaved text
  // is never thrown away without its close question.
  applife::EditorHooks hooks;
  hooks.showing = [] { return EditorShowing(); };
  hooks.exists = [] { return EditorWindow() != nullptr; };
  hooks.closeAsking = [] {
    TfrmXWBL *w = EditorWindow();
    return !w || w->close();
  };
  hooks.show = [](QWidget *owner) { ShowEditor(owner); };
  applife::setEditorHooks(hooks);
}
