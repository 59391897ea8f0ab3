#pragma once
// The base of the window tests: before and after every test function the
// program's process-wide state is reset (ProcessState.h); a test case puts its
// own set-up in setUp() and tearDown() instead of init() and cleanup().
#include "support/gui/ProcessState.h"

#include <QObject>

class GuiTestCase : public QObject {
  Q_OBJECT
protected:
  virtual void setUp() {}
  virtual void tearDown() {}

private slots:
  void init() {
    resetProcessState();
    setUp();
  }
  void cleanup() {
    tearDown();
    resetProcessState();
  }
};
