/*
 * These functions locate the template files below the program folder and read one into a
 * TemplateFile whose state says whether and why it was not read. TemplateFileProblem turns that
 * state into the message the user is shown. Callers read first and ask for a message only when the
 * state is not Read.
 */
#include "transcript/core/TemplateFile.h"

#include "app/core/ProgramFolder.h"
#include "app/core/Utils.h"
#include "transcript/core/QuestionTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TemplateFolder() { return ProgramPath(QStringLiteral("提问模板")); }

QString QuestionTemplatePath(const QString &interviewType) {
  return ProgramPath(QStringLiteral("提问模板/%1.txt").arg(interviewType));
}

QString CommonAnswerPath() { return ProgramPath(QStringLiteral("提问模板/回答.txt")); }

TemplateFile ReadTemplateFile(const QString &path) {
  TemplateFile f;
  const QFileInfo info(path);
  if (!info.exists()) {
    f.state = TemplateFile::Missing;
    return f;
  }
  // A read-only file is read like any other; only a writable one can be held
  // by another program in a way that matters here.
  if (info.isWritable() && IsFileInUse(path)) {
    f.state = TemplateFile::InUse;
    return f;
  }
  QFile file(path);
  // A folder of that name exists but is no file, so it counts as Unreadable rather than Missing.
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    f.state = TemplateFile::Unreadable;
    return f;
  }
  const QByteArray bytes = file.readAll();
  // An error part way through reading gives Unreadable, never a partial list of lines.
  if (file.error() != QFileDevice::NoError) {
    f.state = TemplateFile::Unreadable;
    return f;
  }
  f.state = TemplateFile::Read;
  f.lines = SplitTemplateLines(bytes);
  return f;
}

QString TemplateFileProblem(TemplateFile::State state, const QString &path) {
  const QString shown = QDir::toNativeSeparators(path);
  switch (state) {
  case TemplateFile::Read:
    return {};
  case TemplateFile::Missing:
    return QStringLiteral("找不到模板文件“%1”。").arg(shown);
  case TemplateFile::InUse:
    return QStringLiteral("模板文件“%1”正被其他程序占用，无法读取。").arg(shown);
  case TemplateFile::Unreadable:
    // Unreadable leaves the switch and gets the general message below.
    break;
  }
  return QStringLiteral("无法读取模板文件“%1”。").arg(shown);
}
