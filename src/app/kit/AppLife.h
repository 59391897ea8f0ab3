#pragma once
// Ending the application, and the guard that keeps an open transcript editor
// from losing unsaved text when some window ends the program.
#include "app/core/EditorRequest.h"

#include <functional>

class QWidget;

namespace applife {

// Registered by the transcript editor while it exists.
struct EditorHooks {
  std::function<bool()> showing;  // the editor exists and is visible
  std::function<bool()> exists;
  // Asks the editor's close question and closes it; false when the user
  // chose to keep it open (Cancel).
  std::function<bool()> closeAsking;
  // Shows the editor, creating it with this owner for the request when none
  // exists; an open editor is brought forward unchanged.
  std::function<void(QWidget *owner, const EditorRequest &request)> show;
};
void setEditorHooks(const EditorHooks &hooks);
void clearEditorHooks();

bool editorExists();
bool editorShowing();
// Closes the editor when there is one; false when the user kept it open.
bool closeEditor();
// Shows the editor for the request (an open editor is only brought forward).
void showEditor(QWidget *owner, const EditorRequest &request);

// Ends the application: every window closes without further questions and
// the event loops stop. terminated() tells tests that it happened.
void terminate();
bool terminated();
void resetTerminated();  // tests

} // namespace applife
