#pragma once
// The editor's text as the print preview and the read-aloud take it: one
// entry per line.
#include <QString>
#include <QStringList>

// Each line without its break; a break at the very end starts no further
// line, and an empty text has no lines.
QStringList TextLines(const QString &text);
