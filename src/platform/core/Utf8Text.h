#pragma once
// UTF-8 bytes to text, exactly: a text may begin with U+FEFF, which
// QString::fromUtf8 takes for a byte-order mark and drops.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

inline QString Utf8ToText(QByteArrayView bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return utf8.decode(bytes);
}
