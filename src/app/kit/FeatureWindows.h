#pragma once
// The main window opens feature windows by name; each subsystem registers the
// windows it provides, so the frame depends on none of them.
#include <QString>
#include <functional>

class QWidget;

namespace features {

// Child windows: the factory returns the form to place in the frame.
// Modal dialogs: the factory returns a QDialog the frame runs and frees.
using Factory = std::function<QWidget *(QWidget *mainWindow)>;

void registerWindow(const QString &className, Factory factory);
bool isRegistered(const QString &className);
QWidget *create(const QString &className, QWidget *mainWindow);  // null when not registered

} // namespace features
