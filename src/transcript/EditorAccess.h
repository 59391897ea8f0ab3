#pragma once
// The single transcript editor: how to reach or show it. Other subsystems
// reach it through the application hooks (app/AppLife.h), not through here.
#include "app/core/EditorRequest.h"

#include <QString>

class QWidget;
class TfrmXWBL;


TfrmXWBL *EditorWindow();  // the open editor, null when none exists
bool EditorShowing();      // exists and is visible
// Shows the editor, creating it with this owner for the request when none
// exists; an editor that is already open is brought forward unchanged.
TfrmXWBL *ShowEditor(QWidget *owner, const EditorRequest &request);
