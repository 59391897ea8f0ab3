#pragma once
// Where the program keeps its files: the executable's folder, or the folder a test set.
#include <QString>

QString ProgramFolder();
void SetProgramFolder(const QString &folder);
// A path below the program's folder, written with "/" ("sys/dwsz.ini").
QString ProgramPath(const QString &relative);
// The program's own settings file: its folder, its file name with ".ini" in
// place of any extension ("tarvelon" -> "tarvelon.ini").
QString ProgramIniFile();
// The program's database file, data/local.db of its folder.
QString LocalDatabasePath();

// "无法写入文件 PATH：" and what the system says stands in the way (a
// read-only folder or disk, a full disk), for a file of the program's folder.
QString FileWriteFailure(const QString &path);
// That the program writes its settings and data into its own folder, and
// what the user can do about a folder it may not write in.
QString ProgramFolderWriteAdvice();
