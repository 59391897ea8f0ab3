#include "platform/wordproc/WordProcessor.h"

#include "platform/wordproc/LibreOfficeWriter.h"

#include <QCoreApplication>
#include <memory>

namespace wordproc {

namespace {

// The office's writer, loaded from its plugin at the first document; a
// failed load is tried again at the next one (the office may have been
// installed meanwhile).
class PluginOffice : public WordProcessor {
public:
  void produce(const DocumentJob &job) override { writer().produce(job); }
  OpenCopy openCopy(const QString &path) override {
    return m_writer ? m_writer->openCopy(path) : OpenCopy::None;
  }
  void shutdown() {
    if (m_writer) m_writer->shutdown(true);
    m_writer.reset();
  }
  OfficeSettings settings;

private:
  LibreOfficeWriter &writer() {
    if (!m_writer) {
      OfficeSettings s = settings;
      if (s.profileDir.isEmpty()) s.profileDir = OfficeProfileFor(QCoreApplication::applicationDirPath());
      m_writer = LoadLibreOfficeWriter(s);
    }
    return *m_writer;
  }
  std::unique_ptr<LibreOfficeWriter> m_writer;
};

PluginOffice &realOffice() {
  static PluginOffice office;
  return office;
}
WordProcessor *replacementOffice = nullptr;

} // namespace

WordProcessor &Office() {
  if (replacementOffice) return *replacementOffice;
  return realOffice();
}

void SetOffice(WordProcessor *replacement) { replacementOffice = replacement; }

void ConfigureOffice(const OfficeSettings &settings) {
  realOffice().shutdown();
  realOffice().settings = settings;
}

void ShutdownOffice() { realOffice().shutdown(); }

} // namespace wordproc
