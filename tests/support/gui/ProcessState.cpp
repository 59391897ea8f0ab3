#include "support/gui/ProcessState.h"

#include "app/AppLife.h"
#include "app/core/Handover.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"

void resetProcessState() {
  gate::setTestMode(true);
  gate::clear();
  applife::resetTerminated();
  SelectedRecordId.clear();
  EditorOpenMode = OpenMode::New;
  ClearLoginValues();
  ServerDate.clear();
  MainClientWidth = 0;
  MainClientHeight = 0;
  MainClientLeft = 0;
  MainClientTop = 0;
}
