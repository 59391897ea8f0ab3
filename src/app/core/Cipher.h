#pragma once
// The text cipher of stored passwords, the program's own ini values and
// encrypted transcript texts: a hex string that starts with a random byte.
#include <QString>

extern const char *const CipherKey;  // the fixed key string of passwords and ini values
QString EncryptStr(const QString &plain, const QString &key);
QString DecryptStr(const QString &cipher, const QString &key);  // throws std::invalid_argument on non-hex

// The cipher with a chosen start byte, so a cipher text can be reproduced
// (EncryptStr draws the start byte at random and calls this).
QString EncryptStrWithStart(const QString &plain, const QString &key, int startByte);
