#include "records/DocumentOutput.h"

#include "app/core/OfficeLock.h"
#include "app/kit/PubTool.h"
#include "platform/wordproc/WordProcessor.h"
#include "platform/core/WholeFile.h"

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
  // Owner-only: the documents hold names, identity numbers and addresses.
  if (QFileInfo(path).isDir() || fsys::makeOwnerOnlyFolder(path)) return true;
  ShowHint(QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(path), QMessageBox::Critical);
  return false;
}

namespace {

// Removes the lock file an office of this user and computer that no longer
// runs (it crashed, or was ended when it hung) left beside a file: the
// office would refuse the file for ever. Returns whether no lock is left.
bool StaleLockRemoved(const QString &path) {
  const QString lock = OfficeLockFile(path);
  if (!QFileInfo::exists(lock)) return true;
  return IsStaleOfficeLock(lock) && QFile::remove(lock);
}

// Whether the target may be written, as its office lock file says. A stale
// lock goes; one of the program's own office is its open copy, which the
// office closes first. Any other holder is named and the file left alone.
bool TargetFree(const QString &target) {
  const QString lock = OfficeLockFile(target);
  OfficeLockOwner owner;
  if (StaleLockRemoved(target) || !ReadOfficeLock(lock, owner)) return true;
  const QString ours = wordproc::Office().profileDir();
  if (!ours.isEmpty() && owner.profile == QDir::cleanPath(QFileInfo(ours).absoluteFilePath())) return true;
  ShowHint(QStringLiteral("文件%1正由%2在%3上打开，请先在那里关闭它。")
               .arg(QDir::toNativeSeparators(target), owner.who(), owner.host),
           QMessageBox::Warning);
  return false;
}

} // namespace

// The wait label and a wait cursor, up while the word processor works (its
// calls may take up to their limit); down again for a question.
static void ShowWaiting(QLabel *waitLabel, bool waiting) {
  if (waiting)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  if (waitLabel) {
    waitLabel->setVisible(waiting);
    waitLabel->repaint();
  }
  // The cursor and the label reach the screen before the work begins.
  if (waiting) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ProduceDocument(const wordproc::DocumentJob &job, QLabel *waitLabel) {
  // The office would refuse a template with a stale lock as well.
  StaleLockRemoved(job.templatePath);
  if (!TargetFree(job.targetPath)) return QString();
  wordproc::DocumentJob work = job;
  ShowWaiting(waitLabel, true);
  wordproc::OpenCopy copy = wordproc::OpenCopy::None;
  try {
    copy = wordproc::Office().openCopy(job.targetPath);
  } catch (const wordproc::Error &e) {
    ShowWaiting(waitLabel, false);
    return e.message();
  }
  if (copy == wordproc::OpenCopy::Unsaved) {
    ShowWaiting(waitLabel, false);
    const QString question =
        QStringLiteral("文件%1已在LibreOffice中打开，其中的修改尚未保存。\n关闭它（放弃这些修改）并重新生成吗？")
            .arg(QDir::toNativeSeparators(job.targetPath));
    if (ShowHint(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return QString();
    work.dropUnsavedCopy = true;
    ShowWaiting(waitLabel, true);
  }
  QString failure;
  try {
    wordproc::Office().produce(work);
  } catch (const wordproc::Error &e) {
    failure = e.message();
  }
  ShowWaiting(waitLabel, false);
  return failure;
}

} // namespace records
