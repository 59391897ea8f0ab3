#pragma once
// Registers the administration windows with the main window.
void RegisterAppWindows();
