#include "records/DocumentOutput.h"

#include "app/kit/PubTool.h"
#include "platform/wordproc/WordProcessor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace records {

bool TemplatePresent(const QString &path) {
  if (QFileInfo(path).isFile()) return true;
  ShowHint(QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path), QMessageBox::Critical);
  return false;
}

bool FolderReady(const QString &path) {
  if (QFileInfo(path).isDir() || QDir().mkpath(path)) return true;
  ShowHint(QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(path), QMessageBox::Critical);
  return false;
}

QString ProduceDocument(const wordproc::DocumentJob &job, QLabel *waitLabel) {
  if (waitLabel) {
    waitLabel->setVisible(true);
    waitLabel->repaint();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString failure;
  try {
    wordproc::Office().produce(job);
  } catch (const wordproc::Error &e) {
    failure = e.message();
  }
  QApplication::restoreOverrideCursor();
  if (waitLabel) {
    waitLabel->setVisible(false);
    waitLabel->repaint();
  }
  return failure;
}

} // namespace records
