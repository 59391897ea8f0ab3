#include "transcript/core/RtfToHtml.h"

#include "platform/core/StartedPrograms.h"
#include "transcript/core/ConversionFolder.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

QString &officeProgram() {
  static QString program = QStringLiteral("soffice");
  return program;
}

int &officeTimeout() {
  static int seconds = 120;
  return seconds;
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
// Encoded: the office takes a blank in the address for its end.
QString profileArgument(const ConversionFolder &folder) {
  return QStringLiteral("-env:UserInstallation=") +
         QUrl::fromLocalFile(folder.profile()).toString(QUrl::FullyEncoded);
}

// The wait of the conversion running now (null when none runs), so that a
// cancel can end it.
struct RunningConversion {
  QEventLoop *waiting = nullptr;
  bool canceled = false;
};
RunningConversion &running() {
  static RunningConversion r;
  return r;
}

// The launcher starts the office's own process and waits for it; both run
// in a session of their own, led by the launcher. The whole session is
// killed while the launcher is not yet reaped: its number then still
// belongs to that session and to nothing else.
void endOffice(QProcess &office) {
  if (office.state() == QProcess::NotRunning) return;
  const pid_t session = pid_t(office.processId());
  if (session > 0) ::kill(-session, SIGKILL);
  office.kill();
  office.waitForFinished(5000);
}

} // namespace

void cancelRtfConversion() {
  RunningConversion &r = running();
  if (!r.waiting) return;
  r.canceled = true;
  r.waiting->quit();
}

void setOfficeProgram(const QString &program) {
  officeProgram() = program;
  converted().clear();
}

void setOfficeTimeout(int seconds) { officeTimeout() = seconds; }

QString rtfToHtml(const QString &path, QString *problem, const std::function<void()> &converting,
                  bool *canceled) {
  if (canceled) *canceled = false;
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

  // What earlier runs left goes; this run's office and the files of the
  // conversion live in a folder of this run's own.
  ConversionFolder::clearEndedRuns();
  ConversionFolder &folder = ConversionFolder::ofThisRun();
  // An office still at work in the profile (left by a conversion whose
  // launcher was killed) would be handed this one: a new profile is used.
  folder.clearAfterOffice(false);
  if (!folder.ready() || !QDir().mkpath(folder.temp()))
    return fail(QStringLiteral("无法在临时文件夹%1中建立文件夹。").arg(QDir::toNativeSeparators(QDir::tempPath())));
  // The law file is named ".txt"; the office is given a copy named ".rtf" so
  // it reads it as rich text.
  QTemporaryDir work(folder.root() + QStringLiteral("/work-XXXXXX"));
  const QString input = work.filePath(QStringLiteral("law.rtf"));
  if (!work.isValid() || !QFile::copy(path, input))
    return fail(QStringLiteral("无法在临时文件夹中复制该文件。"));

  if (converting) converting();
  QProcess soffice;
  KeepDescriptorsFrom(soffice, true);
  // Its temporary files go to the folder cleared once it has ended; file
  // names are UTF-8 to it in any locale of the user.
  QProcessEnvironment environment = WithUtf8CharacterType(QProcessEnvironment::systemEnvironment());
  environment.insert(QStringLiteral("TMPDIR"), folder.temp());
  soffice.setProcessEnvironment(environment);
  soffice.start(office, {profileArgument(folder),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), QStringLiteral("html"),
                         QStringLiteral("--outdir"), work.path(), input});
  if (!soffice.waitForStarted())
    return fail(QStringLiteral("无法启动LibreOffice（%1）：%2").arg(office, soffice.errorString()));
  // Wait in an event loop of our own, so windows keep painting and the
  // caller's cancel button can be pressed; the caller keeps every other
  // click and key from acting meanwhile.
  QEventLoop waiting;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&soffice, &QProcess::finished, &waiting, &QEventLoop::quit);
  QObject::connect(&limit, &QTimer::timeout, &waiting, &QEventLoop::quit);
  limit.start(officeTimeout() * 1000);
  running() = {&waiting, false};
  waiting.exec();
  const bool stopped = running().canceled;
  running() = {};
  const bool unfinished = soffice.state() != QProcess::NotRunning;
  if (unfinished) endOffice(soffice);
  // An office that did not end by itself leaves its profile locked and
  // perhaps half written: the next conversion starts on a new one.
  folder.clearAfterOffice(unfinished || soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0, true);
  if (unfinished) {
    if (stopped) {
      if (canceled) *canceled = true;
      return fail(QStringLiteral("转换已取消。"));
    }
    return fail(QStringLiteral("LibreOffice在%1秒内未完成转换，已停止。请确认LibreOffice能正常运行，"
                               "或将该文件另存为纯文本。")
                    .arg(officeTimeout()));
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
