#pragma once
// Everything the program keeps for the whole run, reset in one place so each
// GUI test starts from the state of a fresh start: the message gate in test
// mode with nothing shown or queued, no logged-in user and no connection, no
// hand-over values and no terminated flag. Window references need no reset:
// each is a guarded pointer that empties when its window is destroyed, and
// the editor hooks stay as a test registered them.
void resetProcessState();
