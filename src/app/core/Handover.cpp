/*
 * Storage for what the transcript list hands the editor; it starts as a new transcript with no id.
 */
#include "app/core/Handover.h"

QString SelectedRecordId;
OpenMode EditorOpenMode = OpenMode::New;
