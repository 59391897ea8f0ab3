#include "app/kit/AppIcon.h"

#include <QApplication>

// The resource lives in a static library: it is registered by hand.
static void registerIconResource() { Q_INIT_RESOURCE(AppIcon); }

QIcon ProgramIcon() {
  registerIconResource();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/tarvelon-%1.png").arg(size), QSize(size, size));
  return icon;
}

void ApplyProgramIcon() { QApplication::setWindowIcon(ProgramIcon()); }
