#include "support/gui/ProcessState.h"

#include "app/kit/AppLife.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "platform/gui/ValueFields.h"

#include <QCoreApplication>

#include <vector>

// As the program at its start: the wheel and typing rules of the value
// fields hold in every window a test opens.
Q_COREAPP_STARTUP_FUNCTION(InstallValueFieldRules)

static std::vector<std::function<void()>> &undoSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

void undoAtReset(std::function<void()> undo) { undoSteps().push_back(std::move(undo)); }

void resetProcessState() {
  std::vector<std::function<void()>> steps;
  steps.swap(undoSteps());
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();

  gate::setTestMode(true);
  gate::clear();
  applife::resetTerminated();
  applife::clearEditorHooks();
  LockState = -1;
  ClearLoginValues();
  ServerDate.clear();
  MainClientWidth = 0;
  MainClientHeight = 0;
  MainClientLeft = 0;
  MainClientTop = 0;
}
