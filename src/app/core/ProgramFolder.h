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

// "无法写入文件 PATH：" and what stands in the way (a read-only folder or
// disk, a full disk), for a file of the program's folder: why, as the failed
// write told it, or else what the system says now.
QString FileWriteFailure(const QString &path, const QString &why = {});
// That the program writes its settings and data into its own folder, and
// what the user can do about a folder it may not write in.
QString ProgramFolderWriteAdvice();
// The advice above, put after a failure text ("\n\n" first), when the file
// or its folder is read-only; "" when something else (a full disk) stopped
// the write, where removing a read-only mark would not help.
QString ProgramFolderWriteAdviceFor(const QString &path);
