#pragma once
// The stored form of an encrypted transcript text. The text cipher itself
// carries no check, so a wrong password would decipher into other text
// without an error; the stored form therefore puts a check value in front of
// the cipher text:
//
//   "V1:" + 16 hexadecimal digits + ":" + cipher text of EncryptStr
//
// The check is an HMAC-SHA256 of the cipher text keyed with the password, so
// a wrong password is refused before anything is deciphered. Cipher texts
// stored before the check existed are bare EncryptStr output (hexadecimal
// digits only); they still decipher, but nothing can tell a wrong password
// there, so the caller must have the user confirm the text.
#include <QString>

// True when the editor's text counts as empty for encryption: empty, or
// empty once every CR LF pair is taken out. Blanks are content.
bool contentIsEmpty(const QString &text);

// What the user is told when something would write into an encrypted text.
QString EncryptedTextRefusal();

// The stored form of text under password (a new random start byte each time).
QString sealContent(const QString &text, const QString &password);

struct OpenedContent {
  enum Status {
    Opened,         // checked and deciphered
    Unchecked,      // deciphered, but stored without a check: confirm first
    WrongPassword,  // the check refused the password; nothing deciphered
    Damaged         // the stored text is no cipher text
  };
  Status status = Damaged;
  QString text;  // the deciphered text (Opened and Unchecked only)
};
OpenedContent openContent(const QString &stored, const QString &password);
