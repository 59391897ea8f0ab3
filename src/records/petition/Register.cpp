/*
 * Gives the window registry a factory for Window::Petition that builds a TfrmCQBG as a child of
 * the main window.
 */
#include "records/petition/Register.h"

#include "app/kit/FeatureWindows.h"
#include "records/petition/CQBG.h"

void RegisterPetitionWindow() {
  features::registerWindow(features::Window::Petition, [](QWidget *mainWindow) -> QWidget * {
    return new TfrmCQBG(mainWindow);
  });
}
