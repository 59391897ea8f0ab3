#pragma once
// Registers the transcript subsystem's windows with the main window and its
// editor with the application's exit guard.
void RegisterTranscriptWindows();
