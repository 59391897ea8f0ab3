/*
 * Builds the file paths of camera captures: FileSafeName turns the interviewee's name into text a
 * file name can hold, and CaptureFilePath puts the time stamp in front and looks in the folder for
 * a name not yet taken.
 */
#include "transcript/camera/CameraFiles.h"

#include <QDir>
#include <QFileInfo>

QString FileSafeName(const QString &name) {
  static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
  QString safe = name;
  for (QChar &c : safe)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c)) c = QLatin1Char('_');
  return safe;
}

QString CaptureFilePath(const QString &folder, const QDateTime &when, const QString &name,
                        const QString &extension) {
  const QString base = QDir(folder).filePath(when.toString(QStringLiteral("yyyyMMddHHmmss")) + FileSafeName(name));
  QString path = base + extension;
  // Example: with base.jpg and base(2).jpg already there, the loop tests base(3).jpg, finds it
  // free and returns it.
  for (int n = 2; QFileInfo::exists(path); ++n) path = base + QStringLiteral("(%1)").arg(n) + extension;
  return path;
}
