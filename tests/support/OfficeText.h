#pragma once
// The text of a document as LibreOffice reads it: the office, headless and
// with a profile of its own in `workDir`, converts the document to plain text
// there. Empty when the office could not read it (its error output follows
// in *why).
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

inline QString OfficeText(const QString &document, const QString &workDir, QString *why = nullptr) {
  QProcess office;
  office.start(QStringLiteral("soffice"),
               {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + workDir + QStringLiteral("/profile"),
                QStringLiteral("--convert-to"), QStringLiteral("txt:Text"), QStringLiteral("--outdir"), workDir, document});
  if (!office.waitForFinished(120000)) office.kill();
  QFile txt(workDir + QLatin1Char('/') + QFileInfo(document).completeBaseName() + QStringLiteral(".txt"));
  if (!txt.open(QIODevice::ReadOnly)) {
    if (why) *why = QString::fromLocal8Bit(office.readAllStandardError());
    return {};
  }
  return QString::fromUtf8(txt.readAll());
}
