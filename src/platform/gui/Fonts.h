#pragma once
// Chinese font names as the office knows them (宋体, 仿宋, 黑体, 楷体 ...) are
// Windows face names; here they stand for the CJK faces that are installed
// (Noto Serif/Sans CJK SC, WenQuanYi Zen Hei).
#include <QString>
#include <QStringList>

// The installed faces that stand in for a Chinese or Windows face name, best
// first; empty for a name that needs no stand-in.
QStringList ChineseFamilyCandidates(const QString &family);

// The Chinese face names the office picks from ("宋体", "仿宋", "楷体", "黑体"),
// each of which has an installed stand-in; a font list can offer them before
// the installed CJK families.
QStringList ChineseFaceNames();

// The family to hand to a text control for a face name: the first installed
// stand-in of a known Chinese name; for any other name that is not plain Latin
// text, the face the font system resolves it to; otherwise the name itself.
// Text controls that pass family names on as Latin-1 (the transcript editor)
// need this, or a Chinese name would arrive as question marks.
QString MapChineseFamily(const QString &family);

// Registers the stand-ins with QFont, so a QFont made with a Chinese face name
// anywhere in the program finds an installed face. Called once at start-up,
// after the application object exists; calling it again does no harm.
void InstallFontSubstitutions();
