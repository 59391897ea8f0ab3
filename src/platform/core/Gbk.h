#pragma once
// The one pair of conversions between in-memory text and the GBK bytes used at
// the edges (ini files, text files, the cipher, byte limits of edit controls).
// Conversion goes through iconv as GB18030: identical to GBK for every GBK
// character, and able to carry any other character without loss.
#include <QByteArray>
#include <QString>

namespace gbk {

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// A text file that may come from this system's own text editor, which writes
// UTF-8: a file with a UTF-8 byte-order mark, or one that is valid UTF-8 but
// not valid GBK, is read as UTF-8 (the mark dropped); any other as GBK.
QString decodeTextFile(const QByteArray &bytes);

// Length of the text in GBK bytes (a Chinese character counts two).
int byteLength(const QString &text);

// The longest prefix of text whose GBK form fits in maxBytes; never splits a character.
QString truncateToBytes(const QString &text, int maxBytes);

} // namespace gbk
