#pragma once
// Everything the program keeps for the whole run, reset in one place so each
// GUI test starts from the state of a fresh start: the message gate in test
// mode with nothing shown or queued, no logged-in user and no connection, no
// terminated flag, the lock screen's state as before any
// lock, no editor hooks, and every device fake put in place since the last
// reset taken away again. Window references need no reset: every window
// empties its own reference (a plain pointer, or the camera window's guarded
// one) when it is destroyed.
#include <functional>

void resetProcessState();

// Undoes, at the next resetProcessState(), something a test put in the
// program's place (a device fake). Each step runs once.
void undoAtReset(std::function<void()> undo);
