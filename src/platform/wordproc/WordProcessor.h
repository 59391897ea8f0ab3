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

class WordProcessor {
public:
  virtual ~WordProcessor() = default;
  // Loads the template hidden, saves it as the target, replaces the tags,
  // appends the body, saves again and shows the document. Throws Error.
  virtual void produce(const DocumentJob &job) = 0;
};

// The one word processor of the program, made at first use. Tests put a
// recording fake in its place; null hands the place back to the real one.
WordProcessor &Office();
void SetOffice(WordProcessor *replacement);
// Ends the office process at program end, when it holds no document shown to
// the user.
void ShutdownOffice();

} // namespace wordproc
