#include "platform/core/PrintableText.h"

namespace printable {

namespace {

bool isLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\v' || c == QChar::LineSeparator ||
         c == QChar::ParagraphSeparator;
}

// C0 controls, DEL and the C1 controls.
bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Line breaks become lineBreak (CR LF one of them), tabs tab; other controls go.
QString replaceControls(const QString &text, QChar lineBreak, QChar tab) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (isLineBreak(c)) {
      if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      out += lineBreak;
    } else if (c == u'\t') {
      out += tab;
    } else if (!isControl(c)) {
      out += QChar(c);
    }
  }
  return out;
}

} // namespace

QString BodyParagraphText(const QString &text) {
  return replaceControls(text, QChar(QChar::LineSeparator), QLatin1Char('\t'));
}

QString OneLineText(const QString &text) {
  return replaceControls(text, QLatin1Char(' '), QLatin1Char(' '));
}

} // namespace printable
