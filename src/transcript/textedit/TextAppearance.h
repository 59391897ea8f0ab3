#pragma once
// How the transcript text looks on screen: the tool-bar choices of the editor
// (font, size, dividers, colouring), each applied to the text editor at once
// and remembered in section "docInfo" of sys/dwsz.ini and in the shared values
// the next editor window starts from.
#include <QString>
#include <QStringList>

#include "transcript/core/FontSizes.h"

class TranscriptEdit;

// The choices, as the tool bar's handlers make them. Each applies the value
// to the editor first (edit may be null), then writes its key of "docInfo"
// with WriteIniString, and only when the write succeeded stores the shared
// value; false means sys/dwsz.ini could not be written (the screen already
// shows the new look; the caller reports the failure).
//   font name:  key "fontName",  DocFontName   the list's text, trimmed
//   size name:  key "fontSize",  DocFontSize   the list's text, trimmed (points by the table)
//   dividers:   key "underline", DocUnderline  "1" / "0"
//   colouring:  key "colorsplit", DocColorSplit "1" / "0"
bool ChangeDocFontName(TranscriptEdit *edit, const QString &listText);
bool ChangeDocFontSize(TranscriptEdit *edit, const QString &listText);
bool ChangeDocUnderline(TranscriptEdit *edit, bool on);
bool ChangeDocColorSplit(TranscriptEdit *edit, bool on);

// The remembered look (DocFontName, DocFontSize, DocUnderline, DocColorSplit)
// applied to an editor without writing anything.
void ApplyDocAppearance(TranscriptEdit *edit);
