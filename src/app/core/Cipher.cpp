#include "app/core/Cipher.h"

#include "platform/core/Gbk.h"

#include <QRandomGenerator>

#include <stdexcept>

const char *const CipherKey = "plumtreeway";

namespace {

// Used in place of an empty key; only its first byte ever takes part then.
const char DefaultKey[] = "quorna";

// Walks the key cyclically from its first byte. An empty key keeps length 0,
// so the position always falls back to 1: the default key's first byte alone.
class KeyStream {
public:
  explicit KeyStream(const QString &key) : m_key(gbk::encode(key)), m_n(m_key.size()) {
    if (m_n == 0) m_key = QByteArray(DefaultKey);
  }
  unsigned char next() {
    m_i = m_i < m_n ? m_i + 1 : 1;
    return static_cast<unsigned char>(m_key.at(m_i - 1));
  }

private:
  QByteArray m_key;
  qsizetype m_n;
  qsizetype m_i = 0;
};

int hexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

int hexPair(const QString &text, qsizetype at) {
  const int hi = hexDigit(text.at(at));
  const int lo = hexDigit(text.at(at + 1));
  if (hi < 0 || lo < 0)
    throw std::invalid_argument("not a hexadecimal cipher text");  // never the value: it may be a password
  return hi * 16 + lo;
}

} // namespace

QString EncryptStrWithStart(const QString &plain, const QString &key, int startByte) {
  if (plain.isEmpty()) return {};
  static const char digits[] = "0123456789ABCDEF";
  const QByteArray bytes = gbk::encode(plain);
  KeyStream keys(key);
  int a = startByte & 0xFF;
  QByteArray out;
  out.reserve((bytes.size() + 1) * 2);
  out.append(digits[a >> 4]).append(digits[a & 0xF]);
  for (char ch : bytes) {
    const int b = static_cast<unsigned char>(ch);
    a = (a + b) % 255;
    a ^= keys.next();
    out.append(digits[a >> 4]).append(digits[a & 0xF]);
  }
  return QString::fromLatin1(out);
}

QString EncryptStr(const QString &plain, const QString &key) {
  return EncryptStrWithStart(plain, key, static_cast<int>(QRandomGenerator::global()->bounded(256)));
}

QString DecryptStr(const QString &cipher, const QString &key) {
  if (cipher.isEmpty()) return {};
  // A cipher text is the start byte and at least one byte, two digits each;
  // anything shorter or with half a pair was not made by EncryptStr.
  if (cipher.size() < 4 || cipher.size() % 2 != 0)
    throw std::invalid_argument("not a cipher text");
  KeyStream keys(key);
  int a = hexPair(cipher, 0);
  QByteArray plain;
  plain.reserve(cipher.size() / 2);
  bool ended = false;  // the text ends before a zero byte; later pairs are still checked
  for (qsizetype at = 2; at + 1 < cipher.size(); at += 2) {
    const int p = hexPair(cipher, at);
    const int x = p ^ keys.next();
    const int b = a < x ? x - a : x - a + 255;
    if (b == 0) ended = true;
    if (!ended) plain.append(static_cast<char>(b));
    a = p;
  }
  return gbk::decode(plain);
}
