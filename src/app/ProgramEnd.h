#pragma once
// The program's last step, once its main window has closed: the office it
// started is ended unless it shows documents, and while that takes time the
// user sees why the program is still there.
class QWidget;

// mainWindow: the window the user closed (may be null).
void EndProgram(QWidget *mainWindow);
