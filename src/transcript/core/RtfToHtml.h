#pragma once
// Rich text (RTF) shown with its formatting: LibreOffice converts the file to
// HTML, which a text view shows with fonts, sizes, bold and alignment kept.
#include <QString>

// The HTML of the RTF file at path. On failure returns "" and sets problem to
// a Chinese message naming the file (LibreOffice missing, conversion failed).
// A file converted before is not converted again while it is unchanged.
QString rtfToHtml(const QString &path, QString *problem);

// The LibreOffice program used for the conversion (tests may point it elsewhere).
void setOfficeProgram(const QString &program);
