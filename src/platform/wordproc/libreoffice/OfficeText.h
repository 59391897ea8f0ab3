#pragma once
// Text crossing between the program and the office: what may be given to a
// document, and what the user reads of the office's error texts.
#include <QString>

namespace wordproc {

// The text as a document can hold it: control characters that cannot be
// shown (a form feed among them) and unpaired surrogates are dropped; a tab
// stays. The office silently drops a whole inserted text that holds one.
QString ShownText(const QString &text);

// The office's error text for the user: a reason in Chinese where the text
// names a known kind of failure, then the office's own text with every file
// address written as the file's real path.
QString OfficeText(const QString &message);

} // namespace wordproc
