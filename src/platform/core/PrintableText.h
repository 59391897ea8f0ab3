#pragma once
// Control characters in text that is printed or put into a document. No face
// has a glyph for them, so a pasted one would print as a box: line breaks of every kind break the line,
// a tab stays for the layout's tab stops (or becomes a blank on one line),
// and every other control character is left out.
#include <QString>

namespace printable {

// A body paragraph as the body layout takes it: CR LF, CR, LF, vertical tab
// and the Unicode line and paragraph separators become a forced line break
// (U+2028) inside the paragraph; tabs stay; other controls are dropped.
QString BodyParagraphText(const QString &text);

// A text printed on one line: every line break and every tab becomes one
// blank; other controls are dropped.
QString OneLineText(const QString &text);

} // namespace printable
