#pragma once
// Registers the records subsystem's windows with the main window.
void RegisterRecordWindows();
