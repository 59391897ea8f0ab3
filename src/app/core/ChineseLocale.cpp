#include "app/core/ChineseLocale.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <langinfo.h>

namespace {

struct SavedVariable {
  bool prepared = false;
  bool wasSet = false;
  QByteArray value;
};

SavedVariable &savedLcAll() {
  static SavedVariable saved;
  return saved;
}

} // namespace

void PrepareChineseLocale() {
  SavedVariable &saved = savedLcAll();
  if (saved.prepared) return;
  saved.prepared = true;
  saved.wasSet = qEnvironmentVariableIsSet("LC_ALL");
  saved.value = qgetenv("LC_ALL");
  qputenv("LC_ALL", "zh_CN.UTF-8");
}

void UseChineseLocale() {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  // Lives as long as the application; the file comes with qt6-translations-l10n.
  static QTranslator qtTexts;
  if (qtTexts.isEmpty() && qtTexts.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts);

  SavedVariable &saved = savedLcAll();
  if (!saved.prepared) return;
  QLocale::system();  // read now, while the environment still names Chinese
  if (saved.wasSet)
    qputenv("LC_ALL", saved.value);
  else
    qunsetenv("LC_ALL");
  saved.prepared = false;
  // The application object set the C library's locale from the environment
  // as it stood: Chinese (China), which on most systems is not installed and
  // leaves the 7-bit "C" locale, in which the window titles the X server
  // keeps for other programs come out garbled. The C library follows the
  // user's own settings instead, but always with a UTF-8 character type:
  // with no locale set, "C", or a locale that is not installed, the titles
  // would be garbled all the same. C.UTF-8 is on every Debian system; the
  // rest of the user's settings (numbers, messages, sorting) stay.
  std::setlocale(LC_ALL, "");
  const char *codeset = nl_langinfo(CODESET);
  if (qstricmp(codeset, "UTF-8") != 0 && qstricmp(codeset, "utf8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}
