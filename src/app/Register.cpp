#include "app/Register.h"

void RegisterAppWindows() {}
