#pragma once
// Registers the petition window with the main window.
void RegisterPetitionWindow();
