#include "transcript/Register.h"

void RegisterTranscriptWindows() {}
