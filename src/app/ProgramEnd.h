#pragma once
// The program's last step, once its main window has closed: the user sees
// at once that it ends, and the office it started is ended unless it shows
// documents.
void EndProgram();
