#include "app/kit/FeatureWindows.h"

#include <QHash>

namespace features {

static QHash<Window, Factory> &registry() {
  static QHash<Window, Factory> r;
  return r;
}

void registerWindow(Window window, Factory factory) { registry().insert(window, std::move(factory)); }

bool isRegistered(Window window) { return registry().contains(window); }

QWidget *create(Window window, QWidget *mainWindow) {
  auto it = registry().constFind(window);
  return it == registry().constEnd() ? nullptr : (*it)(mainWindow);
}

} // namespace features
