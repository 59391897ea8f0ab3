#include "app/kit/FeatureWindows.h"

#include <QHash>

namespace features {

static QHash<QString, Factory> &registry() {
  static QHash<QString, Factory> r;
  return r;
}

void registerWindow(const QString &className, Factory factory) {
  registry().insert(className, std::move(factory));
}

bool isRegistered(const QString &className) { return registry().contains(className); }

QWidget *create(const QString &className, QWidget *mainWindow) {
  auto it = registry().constFind(className);
  return it == registry().constEnd() ? nullptr : (*it)(mainWindow);
}

} // namespace features
