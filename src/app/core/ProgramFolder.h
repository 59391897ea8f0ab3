#pragma once
// Where the program keeps its files: the executable's folder, or the folder a test set.
#include <QString>

QString ProgramFolder();
void SetProgramFolder(const QString &folder);
// A path below the program's folder, written with "/" ("sys/dwsz.ini").
QString ProgramPath(const QString &relative);
