#pragma once
// A word processor that only records what it was asked to make, for window
// tests: it leaves an empty file at the target, where the real one leaves the
// document. It can be told to fail instead, or to report every target as
// open in it.
#include "platform/wordproc/WordProcessor.h"

#include <QFile>
#include <QVector>

namespace wordproc {

class RecordingWordProcessor : public WordProcessor {
public:
  void produce(const DocumentJob &job) override {
    jobs << job;
    if (!failWith.isEmpty()) throw Error(failWith);
    QFile(job.targetPath).open(QIODevice::WriteOnly);
  }
  OpenCopy openCopy(const QString &) override { return openState; }

  QVector<DocumentJob> jobs;
  QString failWith;  // non-empty: every document fails with this text
  OpenCopy openState = OpenCopy::None;
};

} // namespace wordproc
