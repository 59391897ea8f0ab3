#pragma once
// Rich text (RTF) shown with its formatting: LibreOffice converts the file to
// HTML, which a text view shows with fonts, sizes, bold and alignment kept.
#include <QString>

#include <functional>

// The HTML of the RTF file at path. On failure returns "" and sets problem to
// a Chinese message naming the file (LibreOffice missing, conversion failed
// or timed out). A file converted before is not converted again while it is
// unchanged. A conversion takes seconds: converting is called just before it
// starts, and while it runs events are processed (the caller keeps clicks and
// keys other than its cancel from acting). A conversion that is canceled or
// takes too long ends every process of the office it started; canceled then
// tells which.
QString rtfToHtml(const QString &path, QString *problem, const std::function<void()> &converting = {},
                  bool *canceled = nullptr);

// Ends the conversion that runs now, at once (nothing when none runs).
void cancelRtfConversion();

// The LibreOffice program used for the conversion (tests may point it elsewhere).
void setOfficeProgram(const QString &program);
// How long a conversion may take before the office is stopped (120 s).
void setOfficeTimeout(int seconds);
