/*
 * Escapes a multi-line statement into one ini value and back: backslashes are doubled and each
 * line break becomes backslash n, so the reverse gives the text back.
 */
#include "transcript/preview/SignStatement.h"

QString SignStatementToIni(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\r' || c == u'\n') {
      // A CR LF pair, a lone CR and a lone LF each become one escaped break.
      if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      out += QStringLiteral("\\n");
    } else {
      out += c;
    }
  }
  return out;
}

QString SignStatementFromIni(const QString &value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    // A trailing backslash, or one before any other character, is kept as it stands.
    if (c == u'\\' && i + 1 < value.size()) {
      const QChar next = value.at(i + 1);
      if (next == u'n' || next == u'\\') {
        out += next == u'n' ? QChar(u'\n') : QChar(u'\\');
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}
