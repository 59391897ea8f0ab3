#pragma once
// Names of the camera's files in folder "视频照片": the local time of the
// press ("yyyyMMddHHmmss", 24-hour clock) directly followed by the
// interviewee's name and the extension.
#include <QDateTime>
#include <QString>

// The name with every character a file name cannot carry ("/", "\", ":",
// "*", "?", quotes, "<", ">", "|" and control characters) replaced by "_".
QString FileSafeName(const QString &name);

// folder/<stamp><safe name><extension>; when that file exists already (two
// snapshots in one second), "(2)", "(3)", ... go before the extension.
QString CaptureFilePath(const QString &folder, const QDateTime &when, const QString &name,
                        const QString &extension);
