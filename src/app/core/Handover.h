#pragma once
// What the transcript list hands the editor: set before the editor is shown,
// read by the editor only while it is created (and by the content view).
#include <QString>

extern QString SelectedRecordId;

// How the editor opens the transcript SelectedRecordId names.
enum class OpenMode {
  New,               // an empty transcript
  Modify,            // the chosen transcript, saved over its own row
  FurtherInterview,  // a new transcript from the chosen one, its count raised
};
extern OpenMode EditorOpenMode;
