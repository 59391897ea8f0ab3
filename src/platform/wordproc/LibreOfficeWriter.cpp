#include "platform/wordproc/LibreOfficeWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

namespace wordproc {

QString WriterPluginFile(const QString &pluginDir) {
  const QString dir = pluginDir.isEmpty() ? QCoreApplication::applicationDirPath() : pluginDir;
  return QDir(dir).filePath(QStringLiteral("libtarvelon_libreoffice.so"));
}

std::unique_ptr<LibreOfficeWriter> LoadLibreOfficeWriter(const OfficeSettings &settings) {
  const QString file = WriterPluginFile(settings.pluginDir);
  if (!QFileInfo::exists(file))
    throw Error(QStringLiteral("未找到LibreOffice Writer的接口组件%1，%2！")
                    .arg(QDir::toNativeSeparators(file), InstallOfficeHint()));
  QLibrary plugin(file);
  // The office's libraries do not survive being unloaded; the plugin stays.
  plugin.setLoadHints(QLibrary::PreventUnloadHint);
  // Fails when the office's libraries are missing (no office installed).
  auto make = reinterpret_cast<MakeWriterFunction>(plugin.resolve(kMakeWriterSymbol));
  if (!make)
    throw Error(QStringLiteral("无法加载LibreOffice Writer的接口组件%1，%2！%3")
                    .arg(QDir::toNativeSeparators(file), InstallOfficeHint(), plugin.errorString()));
  return std::unique_ptr<LibreOfficeWriter>(make(settings));
}

QString OfficeProfileFor(const QString &programFolder) {
  const QByteArray folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()).toUtf8();
  const QString key = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/office-profile-") + key;
}

} // namespace wordproc
