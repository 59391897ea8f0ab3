/*
 * Derives and checks password hashes with OpenSSL's PBKDF2-HMAC-SHA256. HashPassword draws a
 * 16-byte random salt, derives 32 bytes at the fixed round count and joins scheme, rounds and
 * base64 salt and hash with '$'. VerifyPassword and IsPasswordHash both go through parse, and
 * VerifyPassword derives again with the stored salt and stored round count, so a hash made with
 * another count still checks.
 */
#include "app/core/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

const char kScheme[] = "pbkdf2-sha256";
// About a tenth of a second per check on an ordinary office computer: no
// delay a user notices at login, but slow for whoever tries guesses offline.
const int kRounds = 600000;
const int kSaltBytes = 16;
const int kHashBytes = 32;
const int kMaxRounds = 10000000;  // a stored count above this is not ours

QByteArray derive(const QString &password, const QByteArray &salt, int rounds) {
  const QByteArray pass = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  // OpenSSL returns 1 on success; any other result throws instead of handing back the zero-filled
  // buffer.
  if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()),
                        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                        rounds, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char *>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

struct Parsed {
  int rounds = 0;
  QByteArray salt, hash;
};

// "$scheme$rounds$salt$hash"; false when the text has another form.
bool parse(const QString &stored, Parsed *p) {
  // The leading '$' yields an empty first part, so a well-formed value splits into exactly five:
  // "", scheme, rounds, salt, hash.
  const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
  if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != QLatin1String(kScheme)) return false;
  bool ok = false;
  p->rounds = parts[2].toInt(&ok);
  if (!ok || p->rounds < 1 || p->rounds > kMaxRounds) return false;
  const auto decode = [](const QString &s, QByteArray *out) {
    // Any character outside base64 fails the decode rather than being skipped.
    const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    *out = r.decoded;
    return r.decodingStatus == QByteArray::Base64DecodingStatus::Ok && !out->isEmpty();
  };
  // Only a 32-byte hash passes, so VerifyPassword can compare exactly kHashBytes from both
  // buffers.
  return decode(parts[3], &p->salt) && decode(parts[4], &p->hash) && p->hash.size() == kHashBytes;
}

} // namespace

QString HashPassword(const QString &password) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
    throw std::runtime_error("no random bytes for the password salt");
  const QByteArray hash = derive(password, salt, kRounds);
  return QStringLiteral("$%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(kRounds)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString &password, const QString &storedHash) {
  Parsed p;
  if (!parse(storedHash, &p)) return false;
  const QByteArray hash = derive(password, p.salt, p.rounds);
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how much
  // of a guess matched.
  return CRYPTO_memcmp(hash.constData(), p.hash.constData(), size_t(kHashBytes)) == 0;
}

bool IsPasswordHash(const QString &stored) {
  Parsed p;
  return parse(stored, &p);
}
