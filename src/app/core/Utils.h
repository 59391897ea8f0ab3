#pragma once
// Small tests on texts and files that every part of the program uses.
#include <QString>
#include <QStringList>

// Trims user text as edit texts are trimmed: blanks and control characters
// (everything up to U+0020) at both ends; an ideographic space is part of the text.
QString TrimText(const QString &text);
bool FolderExists(const QString &path);
// True when another program holds the existing file open for writing: a
// lock on it, LibreOffice's lock file ".~lock.<name>#" beside it, or it
// cannot be opened for reading and writing.
bool IsFileInUse(const QString &path);
// True when the text begins with a character that takes two bytes in GBK.
bool IsDoubleByteChar(const QString &text);

// A box of several lines hands its text with LF breaks, while every stored
// text keeps CR LF: the text with each LF (alone or after a CR) as CR LF, and
// back.
QString CrLfBreaks(const QString &text);
QString LfBreaks(const QString &text);

// A text's lines, split at CR LF, CR or LF, each without its break; a break at
// the very end starts no further line, and an empty text has no lines.
QStringList TextLines(const QString &text);
