#pragma once
// The word processor: LibreOffice Writer driven through its UNO interface. One
// office process serves the whole run; it is started at the first document,
// with a profile of its own so that it never hands the work to an office the
// user has open, and restarted when it has gone away meanwhile.
#include "platform/wordproc/WordProcessor.h"

#include <QString>
#include <QVector>
#include <memory>

namespace wordproc {

struct OfficeSettings {
  QString programDir = QStringLiteral("/usr/lib/libreoffice/program");
  QString profileDir;     // the office's own user profile (created when missing)
  bool headless = false;  // no display: documents are closed once written
  int startTimeoutMs = 60000;
};

// A paragraph of a written document as read back.
struct ParagraphLook {
  QString text;
  bool firstBold = false;   // its first character is bold
  bool secondBold = false;  // its second character is bold
};

class LibreOfficeWriter : public WordProcessor {
public:
  explicit LibreOfficeWriter(OfficeSettings settings);
  ~LibreOfficeWriter() override;

  void produce(const DocumentJob &job) override;

  // Starts the office now (it is otherwise started by the first document).
  void start();
  bool running() const;
  // Ends the office. When onlyIfIdle, an office that shows documents to the
  // user is left running.
  void shutdown(bool onlyIfIdle);

  // The body paragraphs of a document, as written (used to check documents).
  QVector<ParagraphLook> readParagraphs(const QString &path);

  struct Uno;  // the UNO side, kept out of this header

private:
  OfficeSettings m_settings;
  std::unique_ptr<Uno> m_uno;
};

} // namespace wordproc
