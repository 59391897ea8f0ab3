#pragma once
// What the transcript list asks of the editor: which stored transcript to
// open, and how. The editor reads it once, when it is created.
#include <QString>

enum class OpenMode {
  New,               // an empty transcript
  Modify,            // the chosen transcript, saved over its own row
  FurtherInterview,  // a new transcript from the chosen one, its count raised
};

struct EditorRequest {
  QString recordId;  // the row's id; empty for a new transcript
  OpenMode mode = OpenMode::New;
};
