#pragma once
// The word processor: LibreOffice Writer. The part that speaks UNO lives in a
// plugin library beside the program, loaded at the first document, so that
// the program starts and works where no office is installed; only making a
// document then fails, naming the package to install.
//
// One office serves the program; it is started at the first document, with a
// profile of its own so that it never hands the work to an office the user
// has open, and restarted when it has gone away meanwhile. It is found again
// through that profile: a later run of the program speaks to the office an
// earlier run left showing documents. No call waits for it without a bound.
#include "platform/wordproc/WordProcessor.h"

#include <QString>
#include <QVector>
#include <memory>

namespace wordproc {

struct OfficeSettings {
  QString programDir = QStringLiteral("/usr/lib/libreoffice/program");
  QString profileDir;     // the office's own user profile (created when missing)
  QString pluginDir;      // where the plugin lies; empty: the program's folder
  bool headless = false;  // no display: documents are closed once written
  int startTimeoutMs = 30000;
  // How long any one call waits for the office's answer before the office
  // is taken for hung and ended.
  int answerTimeoutMs = 30000;
};

// A paragraph of a written document as read back.
struct ParagraphLook {
  QString text;
  bool firstBold = false;   // its first character is bold
  bool secondBold = false;  // its second character is bold
  bool newPage = false;     // it begins a new page
};

class LibreOfficeWriter : public WordProcessor {
public:
  // Starts the office now (it is otherwise started by the first document).
  // While it starts, the caller's events are handled (no user input), so
  // its windows keep painting.
  virtual void start() = 0;
  virtual bool running() = 0;
  // Ends the office and every process it started. When onlyIfIdle, an office
  // that shows documents to the user is left running.
  virtual void shutdown(bool onlyIfIdle) = 0;
  // The body paragraphs of a document, as written (used to check documents).
  virtual QVector<ParagraphLook> readParagraphs(const QString &path) = 0;
};

// Loads the plugin from settings.pluginDir and makes the office's writer.
// Throws Error naming the plugin's file when it cannot be loaded, and the
// package to install only when the office itself is missing.
std::unique_ptr<LibreOfficeWriter> LoadLibreOfficeWriter(const OfficeSettings &settings);

// The plugin's file and the function it offers, which returns a new writer.
QString WriterPluginFile(const QString &pluginDir);
using MakeWriterFunction = LibreOfficeWriter *(*)(const OfficeSettings &settings);
inline constexpr char kMakeWriterSymbol[] = "tarvelon_make_writer";

// The settings Office() makes its writer with; set before the first document.
void ConfigureOffice(const OfficeSettings &settings);
// A profile of the office for one program folder, in the user's cache: two
// copies of the program in different folders never share an office.
QString OfficeProfileFor(const QString &programFolder);
// The settings the program runs its office with: the limits as above, the
// profile of its folder.
OfficeSettings ProgramOfficeSettings(const QString &programFolder);

// The text a user reads when no office can be used.
inline QString InstallOfficeHint() {
  return QStringLiteral("请先安装LibreOffice Writer（软件包 libreoffice-writer）");
}

} // namespace wordproc
