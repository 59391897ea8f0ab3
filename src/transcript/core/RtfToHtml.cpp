#include "transcript/core/RtfToHtml.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QString &officeProgram() {
  static QString program = QStringLiteral("soffice");
  return program;
}

// A converted file is kept while its size and time stamp stay the same: a
// conversion starts an office process, which takes seconds.
struct Converted {
  qint64 size = -1;
  QDateTime modified;
  QString html;
};
QHash<QString, Converted> &converted() {
  static QHash<QString, Converted> cache;
  return cache;
}

// The office keeps its settings in a profile of this process's own, so a
// conversion neither waits for nor hands its work to another office: one the
// user has open, or one that another copy of the program is converting with
// (an office started on a profile in use passes its work on and exits).
QString profileUrl() {
  static QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvelon-rtf-office-XXXXXX")));
  return QUrl::fromLocalFile(dir.path()).toString();
}

} // namespace

void setOfficeProgram(const QString &program) {
  officeProgram() = program;
  converted().clear();
}

QString rtfToHtml(const QString &path, QString *problem) {
  const QString shown = QDir::toNativeSeparators(path);
  const QFileInfo info(path);
  auto it = converted().constFind(info.absoluteFilePath());
  if (it != converted().constEnd() && it->size == info.size() && it->modified == info.lastModified())
    return it->html;

  auto fail = [&](const QString &why) {
    if (problem) *problem = QStringLiteral("无法显示RTF格式的法规文件“%1”：%2").arg(shown, why);
    return QString();
  };
  const QString office = QStandardPaths::findExecutable(officeProgram());
  if (office.isEmpty())
    return fail(QStringLiteral("未找到LibreOffice（%1），请安装libreoffice-writer。").arg(officeProgram()));

  // The law file is named ".txt"; the office is given a copy named ".rtf" so
  // it reads it as rich text.
  QTemporaryDir work;
  const QString input = work.filePath(QStringLiteral("law.rtf"));
  if (!work.isValid() || !QFile::copy(path, input))
    return fail(QStringLiteral("无法在临时文件夹中复制该文件。"));

  QProcess soffice;
  soffice.start(office, {QStringLiteral("-env:UserInstallation=") + profileUrl(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), QStringLiteral("html"),
                         QStringLiteral("--outdir"), work.path(), input});
  if (!soffice.waitForFinished(120000)) {
    soffice.kill();
    soffice.waitForFinished();
    return fail(QStringLiteral("LibreOffice转换超时。"));
  }
  QFile output(work.filePath(QStringLiteral("law.html")));
  if (soffice.exitStatus() != QProcess::NormalExit || !output.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("LibreOffice未能转换该文件。") +
                QString::fromLocal8Bit(soffice.readAllStandardError()).trimmed());
  // The office writes its HTML in UTF-8.
  const QString html = QString::fromUtf8(output.readAll());
  converted().insert(info.absoluteFilePath(), {info.size(), info.lastModified(), html});
  return html;
}
