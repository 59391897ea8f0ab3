#pragma once
// What the transcript list hands the editor: set before the editor is shown,
// read by the editor only while it is created (and by the content view).
#include <QString>

extern QString SelectedRecordId;
// "0" new, "1" modify, "2" further interview.
extern QString EditorOpenMode;
