#pragma once
// Other programs the program starts: the office, the calculator, the
// desktop's viewer of a file or folder. None of them gets a descriptor of
// the program's beyond standard input, output and error, whatever the
// program holds open at that moment (a recording, the sound service's and
// the display's sockets, the database): a program that outlives the program
// would keep them open for ever, and a file being written would stay held.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// Makes the process hand none of the program's descriptors beyond 0, 1 and
// 2 to the program it starts; with ownSession the program runs in a session
// of its own, so that no signal meant for the program reaches it.
void KeepDescriptorsFrom(QProcess &process, bool ownSession = false);

// Starts a program that runs on by itself, after the program ended too, in
// a session of its own. False when it could not be started.
bool StartProgramOnItsOwn(const QString &program, const QStringList &arguments);

// Hands a file or folder to the program the desktop opens it with.
bool OpenWithDesktop(const QUrl &url);

// The environment with a character type that reads and writes UTF-8, as the
// names of the program's files are: where the one it names is not one (no
// locale named, "C", "POSIX", a locale in another code page or one that is
// not installed) it becomes C.UTF-8, present on every Debian system. Every
// other setting stays as it was.
QProcessEnvironment WithUtf8CharacterType(QProcessEnvironment environment);
