#pragma once
// Everything the program keeps for the whole run, reset in one place so each
// GUI test starts from the state of a fresh start: the message gate in test
// mode with nothing shown or queued, no logged-in user and no connection, no
// hand-over values, no terminated flag, and the windows of an earlier test gone.
void resetProcessState();
