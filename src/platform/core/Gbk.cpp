#include "platform/core/Gbk.h"
#include "platform/core/Utf8Text.h"

#include <cerrno>
#include <iconv.h>

namespace gbk {
namespace {

// One conversion descriptor per direction and thread, opened on first use.
// GB18030 is a superset of GBK that covers every Unicode character, so text
// that is not GBK still survives a round trip instead of turning into '?'.
class Converter {
public:
  Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts all of in. A byte sequence the source encoding cannot read is
  // replaced by `bad` and skipped one byte at a time, so the rest survives;
  // clean, when given, tells whether that never happened.
  QByteArray run(const QByteArray &in, const QByteArray &bad, bool *clean = nullptr) {
    if (clean) *clean = valid();
    QByteArray out;
    if (!valid()) return out;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
    out.resize(in.size() * 2 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    size_t done = 0;
    while (srcLeft > 0) {
      char *dst = out.data() + done;
      size_t dstLeft = static_cast<size_t>(out.size()) - done;
      const size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
      done = static_cast<size_t>(dst - out.data());
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2 + 16);
      } else if (errno == EILSEQ) {
        if (clean) *clean = false;
        out.resize(static_cast<int>(done));
        out.append(bad);
        done = static_cast<size_t>(out.size());
        out.resize(out.size() + static_cast<int>(srcLeft) * 2 + 16);
        ++src;
        --srcLeft;
      } else {  // EINVAL: the input ends inside a character
        if (clean) *clean = false;
        out.resize(static_cast<int>(done));
        out.append(bad);
        done = static_cast<size_t>(out.size());
        srcLeft = 0;
      }
    }
    out.resize(static_cast<int>(done));
    return out;
  }

private:
  iconv_t m_cd;
};

Converter &toGb() {
  thread_local Converter c("GB18030", "UTF-8");
  return c;
}

Converter &fromGb() {
  thread_local Converter c("UTF-8", "GB18030");
  return c;
}

// GBK proper, without GB18030's four-byte sequences, to tell GBK bytes from UTF-8.
Converter &fromStrictGbk() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

bool isUtf8(const QByteArray &bytes) {
  QStringDecoder utf8(QStringConverter::Utf8);
  utf8.decode(bytes);
  return !utf8.hasError();
}

bool isAscii(const QByteArray &bytes) {
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

bool isAscii(const QString &text) {
  for (QChar ch : text)
    if (ch.unicode() >= 0x80) return false;
  return true;
}

// Length in QChar units of the character starting at i (a surrogate pair is two).
int charSpan(const QString &text, int i) {
  if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
    return 2;
  return 1;
}

} // namespace

QByteArray encode(const QString &text) {
  if (text.isEmpty()) return {};
  if (isAscii(text)) return text.toLatin1();
  // UTF-8 cannot carry a lone surrogate; toUtf8 turns one into U+FFFD, which
  // GB18030 encodes, so nothing aborts the conversion.
  return toGb().run(text.toUtf8(), QByteArray("?"));
}

QString decode(const QByteArray &bytes) {
  if (bytes.isEmpty()) return {};
  if (isAscii(bytes)) return QString::fromLatin1(bytes);
  return Utf8ToText(fromGb().run(bytes, QByteArray("\xEF\xBF\xBD")));
}

QString decodeTextFile(const QByteArray &bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return Utf8ToText(QByteArrayView(bytes).sliced(3));
  if (isAscii(bytes)) return QString::fromLatin1(bytes);
  if (isUtf8(bytes)) {
    bool gbkClean = false;
    fromStrictGbk().run(bytes, QByteArray(), &gbkClean);
    if (!gbkClean) return Utf8ToText(bytes);
  }
  return decode(bytes);
}

int byteLength(const QString &text) {
  if (isAscii(text)) return static_cast<int>(text.size());
  return static_cast<int>(encode(text).size());
}

QString truncateToBytes(const QString &text, int maxBytes) {
  if (maxBytes <= 0) return {};
  if (byteLength(text) <= maxBytes) return text;
  int used = 0;
  int i = 0;
  while (i < text.size()) {
    const int span = charSpan(text, i);
    const QChar ch = text.at(i);
    const int len = (span == 1 && ch.unicode() < 0x80) ? 1 : byteLength(text.mid(i, span));
    if (used + len > maxBytes) break;
    used += len;
    i += span;
  }
  return text.left(i);
}

} // namespace gbk
