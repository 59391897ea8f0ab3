#pragma once
// The word processor as the program uses it: one call turns a template into a
// filled document and shows it. Either the whole document is written and
// shown, or an Error is thrown and no part of it is left behind (no file, no
// hidden open document).
#include "platform/wordproc/DocumentJob.h"

#include <stdexcept>

namespace wordproc {

class Error : public std::runtime_error {
public:
  explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// Whether the word processor shows a document under a given name.
enum class OpenCopy { None, Saved, Unsaved };

class WordProcessor {
public:
  virtual ~WordProcessor() = default;
  // Loads the template hidden, replaces the tags, appends the body, saves it
  // as the target and shows the document. A copy of the target that the word
  // processor shows is closed first; one with unsaved changes only when the
  // job says so (else Error). Throws Error.
  virtual void produce(const DocumentJob &job) = 0;
  // Whether the document at path is open in this word processor.
  virtual OpenCopy openCopy(const QString &path) {
    (void)path;
    return OpenCopy::None;
  }
  // The user profile the word processor runs with, as a folder; empty when
  // it has none. A document's lock file naming it is the program's own.
  virtual QString profileDir() const { return QString(); }
};

// The one word processor of the program, made at first use. Tests put a
// recording fake in its place; null hands the place back to the real one.
WordProcessor &Office();
void SetOffice(WordProcessor *replacement);
// Ends the office process at program end, when it holds no document shown to
// the user.
void ShutdownOffice();

} // namespace wordproc
