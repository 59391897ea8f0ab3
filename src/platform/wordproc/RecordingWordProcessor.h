#pragma once
// A word processor that only records what it was asked to make, for window
// tests. It can be told to fail the next document.
#include "platform/wordproc/WordProcessor.h"

#include <QVector>

namespace wordproc {

class RecordingWordProcessor : public WordProcessor {
public:
  void produce(const DocumentJob &job) override {
    jobs << job;
    if (!failWith.isEmpty()) throw Error(failWith);
  }

  QVector<DocumentJob> jobs;
  QString failWith;  // non-empty: every document fails with this text
};

} // namespace wordproc
