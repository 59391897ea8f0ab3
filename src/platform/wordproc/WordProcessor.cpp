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
  // An earlier run of the program may have left the office showing the
  // document: it is asked too. Without a usable plugin there is nothing to
  // ask; making the document then says why.
  OpenCopy openCopy(const QString &path) override {
    try {
      return writer().openCopy(path);
    } catch (const Error &) {
      if (m_writer) throw;  // the office did not answer
      return OpenCopy::None;
    }
  }
  QString profileDir() const override { return profileOf(settings); }
  void shutdown() {
    if (m_writer) m_writer->shutdown(true);
    m_writer.reset();
  }
  OfficeSettings settings;

private:
  static QString profileOf(const OfficeSettings &s) {
    return s.profileDir.isEmpty() ? OfficeProfileFor(QCoreApplication::applicationDirPath()) : s.profileDir;
  }
  LibreOfficeWriter &writer() {
    if (!m_writer) {
      OfficeSettings s = settings;
      s.profileDir = profileOf(settings);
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
