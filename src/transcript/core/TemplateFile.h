#pragma once
// Reading a question-template or common-answer file from folder "提问模板".
#include <QString>
#include <QStringList>

struct TemplateFile {
  enum State { Read, Missing, InUse, Unreadable };
  State state = Missing;
  QStringList lines;  // SplitTemplateLines of the file when Read
};

// "提问模板/<type>.txt" and "提问模板/回答.txt" below the program's folder.
QString QuestionTemplatePath(const QString &interviewType);
QString CommonAnswerPath();
QString TemplateFolder();

TemplateFile ReadTemplateFile(const QString &path);

// What the user is told when a file was not read ("" when it was).
QString TemplateFileProblem(TemplateFile::State state, const QString &path);
