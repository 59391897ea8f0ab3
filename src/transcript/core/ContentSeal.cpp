/*
 * Seals a text by putting "V1:", a truncated HMAC of its cipher text and ":" in front of the
 * EncryptStr output. openContent splits such a value at fixed offsets and checks it before
 * deciphering. A bare older value is deciphered without any check. Every failure path returns the
 * default OpenedContent, whose status is Damaged and whose text is empty.
 */
#include "transcript/core/ContentSeal.h"

#include "app/core/Cipher.h"
#include "platform/core/Gbk.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <stdexcept>

namespace {

const QLatin1String Prefix("V1:");
// The check keeps the first 16 of the 64 hexadecimal digits of the SHA-256 HMAC, in upper case.
constexpr int CheckDigits = 16;

QString checkValue(const QString &cipher, const QString &password) {
  const QByteArray mac = QMessageAuthenticationCode::hash(cipher.toLatin1(), gbk::encode(password),
                                                          QCryptographicHash::Sha256);
  return QString::fromLatin1(mac.toHex().toUpper().left(CheckDigits));
}

} // namespace

bool contentIsEmpty(const QString &text) {
  QString rest = text;
  // Only CR LF pairs go: a lone CR or LF keeps the text non-empty.
  rest.remove(QLatin1String("\r\n"));
  return rest.isEmpty();
}

QString EncryptedTextRefusal() {
  return QStringLiteral("询问内容已加密，不能写入。请先点击“解密”解开内容。");
}

QString sealContent(const QString &text, const QString &password) {
  const QString cipher = EncryptStr(text, password);
  return Prefix + checkValue(cipher, password) + QLatin1Char(':') + cipher;
}

OpenedContent openContent(const QString &stored, const QString &password) {
  OpenedContent r;
  QString cipher = stored;
  const bool checked = stored.startsWith(Prefix);
  if (checked) {
    // sep is the index of the ':' after the check: 3 + 16 = 19.
    const qsizetype sep = Prefix.size() + CheckDigits;
    if (stored.size() <= sep || stored.at(sep) != QLatin1Char(':')) return r;  // Damaged
    const QString check = stored.mid(Prefix.size(), CheckDigits);
    cipher = stored.mid(sep + 1);
    if (cipher.isEmpty()) return r;  // Damaged
    // The stored check is upper-cased first, so a check written in lower-case digits still
    // matches.
    if (checkValue(cipher, password) != check.toUpper()) {
      r.status = OpenedContent::WrongPassword;
      return r;
    }
  }
  // Only a bare value can reach this empty here, since a sealed one was tested above.
  if (cipher.isEmpty()) return r;  // Damaged: an encrypted text is never empty
  try {
    r.text = DecryptStr(cipher, password);
  } catch (const std::invalid_argument &) {
    return r;  // Damaged: not hexadecimal pairs
  }
  // A bare value deciphers under any password, so it counts only as Unchecked.
  r.status = checked ? OpenedContent::Opened : OpenedContent::Unchecked;
  return r;
}
