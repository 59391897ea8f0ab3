#include "transcript/EditorAccess.h"

QString SelectedRecordId;
QString EditorOpenMode;

TfrmXWBL *EditorWindow() { return nullptr; }
bool EditorShowing() { return false; }
TfrmXWBL *ShowEditor(QWidget *) { return nullptr; }
