/*
 * Maps the Chinese font size names to points and applies the transcript text's font, size, divider
 * lines and colouring to an editor. Each change is written to the docInfo section of the settings
 * file, and its global is set only when that write succeeds. ApplyDocAppearance applies the
 * globals again without writing anything.
 */
#include "transcript/TextAppearance.h"

#include "app/PubTool.h"
#include "app/SysShare.h"
#include "transcript/TranscriptEdit.h"

namespace {

struct SizeName {
  const char *name;
  int points;
};

// "小五" and "五号" are 10 and 11 here, not the typographic 9 and 10.5: the
// sizes stored with every transcript setting assume these values.
const SizeName kSizes[] = {
    {"小五", 10}, {"五号", 11}, {"小四", 12}, {"四号", 14}, {"小三", 15}, {"三号", 16},
    {"小二", 18}, {"二号", 22}, {"小一", 24}, {"一号", 26}, {"小初", 36}, {"初号", 42},
};

constexpr int DefaultPoints = 16;

const QString DocSection = QStringLiteral("docInfo");

bool writeDocKey(const char *key, const QString &value) {
  return WriteIniString(DwszIni(), DocSection, QString::fromLatin1(key), value);
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QStringList ChineseFontSizeNames() {
  QStringList names;
  for (const SizeName &s : kSizes) names << QString::fromUtf8(s.name);
  return names;
}

int FontSizeNameToPoints(const QString &sizeName) {
  for (const SizeName &s : kSizes)
    if (sizeName == QString::fromUtf8(s.name)) return s.points;
  // An unknown or empty name, as when no size was chosen, gives 16 points.
  return DefaultPoints;
}

bool ChangeDocFontName(TranscriptEdit *edit, const QString &listText) {
  const QString name = listText.trimmed();
  // An empty name leaves the editor's font as it is, but it is still written and remembered.
  if (edit && !name.isEmpty()) edit->setTextFamily(name);
  // A failed write leaves the global as it was, though the editor already shows the change.
  if (!writeDocKey("fontName", name)) return false;
  DocFontName = name;
  return true;
}

bool ChangeDocFontSize(TranscriptEdit *edit, const QString &listText) {
  // The size is looked up before trimming, so a name with blanks around it gives 16 points, while
  // its trimmed form is stored.
  if (edit) edit->setTextPointSize(FontSizeNameToPoints(listText));
  const QString name = listText.trimmed();
  if (!writeDocKey("fontSize", name)) return false;
  DocFontSize = name;
  return true;
}

bool ChangeDocUnderline(TranscriptEdit *edit, bool on) {
  if (edit) edit->setDividersVisible(on);
  if (!writeDocKey("underline", flag(on))) return false;
  DocUnderline = flag(on);
  return true;
}

bool ChangeDocColorSplit(TranscriptEdit *edit, bool on) {
  if (edit) edit->setColouring(on);
  if (!writeDocKey("colorsplit", flag(on))) return false;
  DocColorSplit = flag(on);
  return true;
}

void ApplyDocAppearance(TranscriptEdit *edit) {
  if (!edit) return;
  if (!DocFontName.trimmed().isEmpty()) edit->setTextFamily(DocFontName);
  edit->setTextPointSize(FontSizeNameToPoints(DocFontSize));
  edit->setDividersVisible(DocUnderline == QLatin1String("1"));
  edit->setColouring(DocColorSplit == QLatin1String("1"));
}
