#include "platform/wordproc/WordProcessor.h"

#include "platform/wordproc/LibreOfficeWriter.h"

#include <QStandardPaths>
#include <memory>

namespace wordproc {

namespace {
std::unique_ptr<LibreOfficeWriter> &realOffice() {
  static std::unique_ptr<LibreOfficeWriter> office;
  return office;
}
WordProcessor *replacementOffice = nullptr;
} // namespace

WordProcessor &Office() {
  if (replacementOffice) return *replacementOffice;
  std::unique_ptr<LibreOfficeWriter> &office = realOffice();
  if (!office) {
    OfficeSettings settings;
    // Kept between runs: a new profile costs the office seconds at its start.
    settings.profileDir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/office-profile");
    office = std::make_unique<LibreOfficeWriter>(settings);
  }
  return *office;
}

void SetOffice(WordProcessor *replacement) { replacementOffice = replacement; }

void ShutdownOffice() {
  if (realOffice()) realOffice()->shutdown(true);
  realOffice().reset();
}

} // namespace wordproc
