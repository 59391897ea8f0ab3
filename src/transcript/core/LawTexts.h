#pragma once
// The office's law texts in the folder "法律法规" beside the program: the list
// of laws in section "法规类别" of the folder's zdxx.ini, and one file per law
// named by the law followed by ".txt", holding GBK text or rich text (RTF).
// The program only reads them.
#include <QString>
#include <QStringList>

#include <functional>

// The laws in file order. A missing folder or list file leaves names empty
// and says so in problem (Chinese, naming the path), so the window can tell
// the user instead of showing an empty list without a word.
struct LawList {
  QStringList names;
  QString problem;
};
LawList readLawList(const QString &lawFolder);

QString lawFilePath(const QString &lawFolder, const QString &lawName);

// One law's text as it is to be shown.
struct LawText {
  enum Kind { Missing, Plain, Rich, Failed, Canceled };  // Canceled: a conversion the user stopped
  Kind kind = Missing;
  QString text;     // Plain: the text; Rich: the text as HTML with its formatting
  QString problem;  // Missing and Failed: what went wrong, naming the file
};
// Reads the file anew. Rich text is converted to HTML (RtfToHtml.h);
// converting is called when such a conversion starts, and
// cancelRtfConversion() ends it.
LawText readLawText(const QString &path, const std::function<void()> &converting = {});

// True when the bytes are rich text (they start with "{\rtf").
bool isRichText(const QByteArray &bytes);
