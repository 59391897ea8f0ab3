#include "records/DocumentOutput.h"

#include "app/PubTool.h"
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
  wordproc::DocumentJob work = job;
  if (wordproc::Office().openCopy(job.targetPath) == wordproc::OpenCopy::Unsaved) {
    const QString question =
        QStringLiteral("文件%1已在LibreOffice中打开，其中的修改尚未保存。\n关闭它（放弃这些修改）并重新生成吗？")
            .arg(QDir::toNativeSeparators(job.targetPath));
    if (ShowHint(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return QString();
    work.dropUnsavedCopy = true;
  }
  if (waitLabel) {
    waitLabel->setVisible(true);
    waitLabel->repaint();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The cursor and the label reach the screen before the work begins.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QString failure;
  try {
    wordproc::Office().produce(work);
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
