/*
 * Applies each tool-bar look choice to the editor first, then writes it to the "docInfo" section
 * of the ini file, and updates the shared Doc* value only if that write succeeded.
 * ApplyDocAppearance replays those shared values onto an editor.
 */
#include "transcript/textedit/TextAppearance.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "app/core/Utils.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/core/FontSizes.h"

namespace {

const QString DocSection = QStringLiteral("docInfo");

bool writeDocKey(const char *key, const QString &value) {
  return WriteIniString(DwszIni(), DocSection, QString::fromLatin1(key), value);
}

// Flags are stored as "1" or "0", the only forms ApplyDocAppearance compares against.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

bool ChangeDocFontName(TranscriptEdit *edit, const QString &listText) {
  const QString name = TrimText(listText);
  // A name that trims to empty leaves the editor's font alone, yet is still written and stored.
  if (edit && !name.isEmpty()) edit->setTextFamily(name);
  if (!writeDocKey("fontName", name)) return false;
  DocFontName = name;
  return true;
}

bool ChangeDocFontSize(TranscriptEdit *edit, const QString &listText) {
  if (edit) edit->setTextPointSize(FontSizeNameToPoints(listText));
  const QString name = TrimText(listText);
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
  // An empty remembered name keeps the editor's current family.
  if (!TrimText(DocFontName).isEmpty()) edit->setTextFamily(DocFontName);
  edit->setTextPointSize(FontSizeNameToPoints(DocFontSize));
  // Any stored value other than "1", including empty, turns the feature off.
  edit->setDividersVisible(DocUnderline == QLatin1String("1"));
  edit->setColouring(DocColorSplit == QLatin1String("1"));
}
