#include "transcript/Register.h"

#include "app/kit/AppLife.h"
#include "app/kit/FeatureWindows.h"
#include "transcript/EditorAccess.h"
#include "transcript/XWBL.h"
#include "transcript/lawlookup/FLCX.h"
#include "transcript/preview/KBBL.h"
#include "transcript/templatefolders/MBGL.h"

void RegisterTranscriptWindows() {
  // Child windows of the main frame, one of each kind.
  features::registerWindow(features::Window::LawLookup,
                           [](QWidget *mainWindow) -> QWidget * { return new TfrmFLCX(mainWindow); });
  features::registerWindow(features::Window::TemplateFolders,
                           [](QWidget *mainWindow) -> QWidget * { return new TfrmMBSZ(mainWindow); });
  features::registerWindow(features::Window::BlankTranscripts,
                           [](QWidget *mainWindow) -> QWidget * { return new TfrmKBBL(mainWindow); });

  // Whatever ends the program asks the open editor first, so unsaved text
  // is never thrown away without its close question.
  applife::EditorHooks hooks;
  hooks.showing = [] { return EditorShowing(); };
  hooks.exists = [] { return EditorWindow() != nullptr; };
  hooks.closeAsking = [] {
    TfrmXWBL *w = EditorWindow();
    return !w || w->close();
  };
  hooks.show = [](QWidget *owner, const EditorRequest &request) { ShowEditor(owner, request); };
  applife::setEditorHooks(hooks);
}
