#include "platform/wordproc/LibreOfficeWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

#include <csignal>

namespace wordproc {

QString WriterPluginFile(const QString &pluginDir) {
  const QString dir = pluginDir.isEmpty() ? QCoreApplication::applicationDirPath() : pluginDir;
  return QDir(dir).filePath(QStringLiteral("libtarvelon_libreoffice.so"));
}

namespace {

bool officeInstalled(const OfficeSettings &settings) {
  return QFileInfo::exists(settings.programDir + QStringLiteral("/soffice")) &&
         QFileInfo::exists(settings.programDir + QStringLiteral("/libswlo.so"));
}

// The bridge talks to the office through a socket. An office that ends (or
// is ended) while a call writes to it must give that call an error, not end
// the program with SIGPIPE and the user's unsaved text with it.
void keepBrokenPipesFromEndingTheProgram() { std::signal(SIGPIPE, SIG_IGN); }

} // namespace

std::unique_ptr<LibreOfficeWriter> LoadLibreOfficeWriter(const OfficeSettings &settings) {
  const QString file = QDir::toNativeSeparators(WriterPluginFile(settings.pluginDir));
  // The office is what the user installs; the plugin comes with the program.
  const bool office = officeInstalled(settings);
  if (!QFileInfo::exists(file)) {
    if (!office)
      throw Error(QStringLiteral("未找到LibreOffice Writer的接口组件%1，%2！").arg(file, InstallOfficeHint()));
    throw Error(QStringLiteral("程序文件夹中缺少LibreOffice Writer的接口组件%1，请重新安装本程序！").arg(file));
  }
  keepBrokenPipesFromEndingTheProgram();
  QLibrary plugin(file);
  // The office's libraries do not survive being unloaded; the plugin stays.
  plugin.setLoadHints(QLibrary::PreventUnloadHint);
  // Fails when the office's libraries are missing (no office installed).
  auto make = reinterpret_cast<MakeWriterFunction>(plugin.resolve(kMakeWriterSymbol));
  if (!make) {
    if (!office)
      throw Error(QStringLiteral("无法加载LibreOffice Writer的接口组件%1，%2！%3")
                      .arg(file, InstallOfficeHint(), plugin.errorString()));
    throw Error(QStringLiteral("无法加载LibreOffice Writer的接口组件%1（它与已安装的LibreOffice不匹配或已损坏），请重新安装本程序！%2")
                    .arg(file, plugin.errorString()));
  }
  return std::unique_ptr<LibreOfficeWriter>(make(settings));
}

QString OfficeProfileFor(const QString &programFolder) {
  const QByteArray folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()).toUtf8();
  const QString key = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/office-profile-") + key;
}

OfficeSettings ProgramOfficeSettings(const QString &programFolder) {
  OfficeSettings settings;
  settings.profileDir = OfficeProfileFor(programFolder);
  return settings;
}

} // namespace wordproc
