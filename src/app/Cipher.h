#pragma once
// The cipher with a chosen start byte, so a cipher text can be reproduced
// (EncryptStr draws the start byte at random and calls this).
#include <QString>

QString EncryptStrWithStart(const QString &plain, const QString &key, int startByte);
