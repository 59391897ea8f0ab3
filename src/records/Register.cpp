#include "records/Register.h"

#include "app/kit/FeatureWindows.h"
#include "records/SearchTHDX.h"

void RegisterRecordWindows() {
  // A child window: created with the frame as parent, which then carries it
  // in its multiple-document area.
  features::registerWindow(features::Window::TranscriptList, [](QWidget *mainWindow) -> QWidget * {
    return new TfrmSearchTHDX(mainWindow);
  });
}
