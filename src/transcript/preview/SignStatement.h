#pragma once
// The signature statement in sys/dwsz.ini: an ini value is one line, so the
// statement's line breaks are stored as "\n" (and a backslash as "\\"); a
// statement of several lines reads back whole and cannot add keys.
#include <QString>

QString SignStatementToIni(const QString &text);
QString SignStatementFromIni(const QString &value);
