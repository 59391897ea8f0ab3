#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include "platform/core/DatabaseCheck.h"

#include "platform/core/Database.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace db {

namespace {

// The file's pages: a keyed database is always a whole number of them.
const qint64 kPageSize = 1024;
// How much of the file is looked at, and the bits per byte below which it
// cannot be cipher text (which reads as random: close to 8).
const qint64 kSample = 64 * 1024;
const double kCipherEntropy = 7.0;

double bitsPerByte(const QByteArray &bytes) {
  if (bytes.isEmpty()) return 0;
  qint64 counts[256] = {};
  for (const char c : bytes) ++counts[static_cast<unsigned char>(c)];
  double bits = 0;
  for (const qint64 n : counts) {
    if (!n) continue;
    const double p = double(n) / double(bytes.size());
    bits -= p * std::log2(p);
  }
  return bits;
}

// Whether the key opens the file's first page: its header then reads, or is
// found not to fit the file (malformed). The file is opened read-only, so
// nothing can be written to it.
bool firstPageOpens(const QString &path, const QString &key) {
  sqlite3 *h = nullptr;
  bool opens = false;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    const QByteArray k = key.toUtf8();
    if (k.isEmpty() || sqlite3_key(h, k.constData(), int(k.size())) == SQLITE_OK) {
      const int rc = sqlite3_exec(h, "PRAGMA user_version", nullptr, nullptr, nullptr) & 0xff;
      opens = rc == SQLITE_OK || rc == SQLITE_CORRUPT;
    }
  }
  sqlite3_close_v2(h);
  return opens;
}

} // namespace

FileProblem diagnoseDatabaseFile(const QString &path, const QString &key) {
  const QFileInfo info(path);
  if (!info.exists()) return FileProblem::Missing;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return FileProblem::Unreadable;
  if (info.size() == 0) return FileProblem::Damaged;
  const QByteArray head = file.read(kSample);
  // An SQLite file that is not keyed shows its format name in the clear.
  if (head.startsWith(QByteArrayLiteral("SQLite format 3")) || bitsPerByte(head) < kCipherEntropy)
    return FileProblem::NotDatabase;
  if (info.size() % kPageSize != 0) return FileProblem::Damaged;
  // Whole pages of cipher text: when the key opens the first page, the
  // others are damaged; when it does not, it is the wrong key (or the first
  // page is damaged past reading: without the key the two look alike).
  return firstPageOpens(path, key) ? FileProblem::Damaged : FileProblem::WrongKey;
}

bool isDamageError(const Error &failure) {
  // A page that does not decrypt, or does not hold what the database expects.
  return failure.code() == SQLITE_CORRUPT || failure.code() == SQLITE_NOTADB;
}

} // namespace db
