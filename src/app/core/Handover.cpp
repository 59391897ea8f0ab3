#include "app/core/Handover.h"

QString SelectedRecordId;
QString EditorOpenMode;
