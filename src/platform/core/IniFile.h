#pragma once
// Windows-style ini access on GBK files (a file that starts with the UTF-8
// byte-order mark is read and written as UTF-8): section and key names match without
// regard to case, keys keep their file order, a missing file, section or key
// reads as an empty text, and each call opens the file for that one value.
#include <QString>
#include <QStringList>

namespace ini {

QString readString(const QString &path, const QString &section, const QString &key);

// As above, but a missing file, section or key gives fallback; a key that is
// present with an empty value still reads as empty.
QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback);

// Writes one value, creating the file (owner-only) and the section when
// missing. The file is replaced whole through a new file beside it, so the
// folder must be writable as well as the file; a value the file already
// holds writes nothing. Returns false when the file could not be written
// (callers that must report it can); why then says what stood in the way,
// naming the file or its folder (read-only, a full disk).
bool writeString(const QString &path, const QString &section, const QString &key,
                 const QString &value, QString *why = nullptr);

// Key names of a section in file order (duplicates kept); empty when missing.
QStringList sectionKeys(const QString &path, const QString &section);

// The values of a section's keys in file order, each key read by name, so a
// duplicated key yields its first value twice (dictionary lists).
QStringList sectionValues(const QString &path, const QString &section);

} // namespace ini
