#pragma once
// What other windows know of the single transcript editor: the hand-over
// values it reads when it is created, and how to reach or show it.
#include <QString>

class QWidget;
class TfrmXWBL;

// Set by the transcript list before it shows the editor; read by the editor
// only while it is created. Open mode: "0" new, "1" modify, "2" further interview.
extern QString SelectedRecordId;
extern QString EditorOpenMode;

TfrmXWBL *EditorWindow();  // the open editor, null when none exists
bool EditorShowing();      // exists and is visible
// Shows the editor, creating it with this owner when none exists; an editor
// that is already open is brought forward unchanged.
TfrmXWBL *ShowEditor(QWidget *owner);
