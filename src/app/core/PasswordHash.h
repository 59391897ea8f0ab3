#pragma once
// Stored user passwords: a salted, deliberately slow one-way hash
// (PBKDF2-HMAC-SHA256), written "$pbkdf2-sha256$<rounds>$<salt>$<hash>"
// with the salt and hash in base64. Nothing stored gives the password back.
#include <QString>

// A new hash of the password under a fresh random salt.
QString HashPassword(const QString &password);

// Whether the password is the one the stored hash was made of. False for
// anything that is not such a hash.
bool VerifyPassword(const QString &password, const QString &storedHash);

// Whether a stored value is a hash of this form (rather than the old cipher text).
bool IsPasswordHash(const QString &stored);
