#include "records/petition/Register.h"

#include "app/kit/FeatureWindows.h"
#include "records/petition/CQBG.h"

void RegisterPetitionWindow() {
  features::registerWindow(QStringLiteral("TfrmCQBG"), [](QWidget *mainWindow) -> QWidget * {
    return new TfrmCQBG(mainWindow);
  });
}
