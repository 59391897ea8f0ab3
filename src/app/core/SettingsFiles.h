#pragma once
// The settings files the program expects in its sys/ folder, and which of
// them are missing, so the user hears of it before defaults stand in.
#include <QString>
#include <QStringList>

// The missing ones, each as its path followed by what it holds; empty when
// every file is there.
QStringList MissingSettingsFiles();
