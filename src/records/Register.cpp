#include "records/Register.h"

void RegisterRecordWindows() {}
