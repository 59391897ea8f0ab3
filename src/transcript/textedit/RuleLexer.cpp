/*
 * Colours transcript text by user rules. ParseColourRules turns a rule file's lines into
 * ColourRules, and RuleLexer keeps at most MaxColourRules of them, giving rule i the Scintilla
 * style RuleStyle(i). styleText hands each line to StyleLine, which picks a style for each
 * character and merges the styles into runs; a line-start rule colours the whole line, and word
 * rules then colour their matches on top. Every change of rules, font or text colour goes through
 * pushStyles, which sets each style's values again and recolours an attached editor.
 */
#include "transcript/textedit/RuleLexer.h"

#include "platform/core/Gbk.h"

#include <QFile>
#include <QRegularExpression>
#include <QVector>

#include <Qsci/qsciscintilla.h>

namespace {

bool isBlank(QChar c) { return c.isSpace(); }

// The next blank-separated token from pos; pos moves past it.
QString nextToken(const QString &s, int &pos) {
  while (pos < s.size() && isBlank(s[pos])) ++pos;
  const int start = pos;
  while (pos < s.size() && !isBlank(s[pos])) ++pos;
  return s.mid(start, pos - start);
}

// The English keyword matches in any case; the Chinese one must match exactly.
bool parseKind(const QString &tok, ColourRule::Kind &kind) {
  if (tok.compare("line", Qt::CaseInsensitive) == 0 || tok == QStringLiteral("行首")) {
    kind = ColourRule::LineStart;
    return true;
  }
  if (tok.compare("word", Qt::CaseInsensitive) == 0 || tok == QStringLiteral("词")) {
    kind = ColourRule::Word;
    return true;
  }
  return false;
}

// Applies an attribute token; false when the token is no attribute.
bool applyAttribute(const QString &tok, ColourRule &rule) {
  if (tok.compare("bold", Qt::CaseInsensitive) == 0 || tok == QStringLiteral("粗体")) {
    rule.bold = true;
  } else if (tok.compare("italic", Qt::CaseInsensitive) == 0 || tok == QStringLiteral("斜体")) {
    rule.italic = true;
  } else if (tok.compare("underline", Qt::CaseInsensitive) == 0 ||
             tok == QStringLiteral("下划线")) {
    rule.underline = true;
  } else {
    return false;
  }
  return true;
}

} // namespace

// A rule line reads "kind colour [attributes] text". For example, "word red bold 被告" gives a Word
// rule, red, bold, for "被告". Blank lines, lines starting with ; or #, and lines with an unknown
// kind, an invalid colour name or no text are skipped without notice.
QList<ColourRule> ParseColourRules(const QString &text) {
  QList<ColourRule> rules;
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = text.split(lineBreak);
  for (const QString &raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    int pos = 0;
    ColourRule rule;
    if (!parseKind(nextToken(line, pos), rule.kind)) continue;
    const QString colourName = nextToken(line, pos);
    if (colourName.isEmpty() || !QColor::isValidColorName(colourName)) continue;
    rule.colour = QColor::fromString(colourName);
    for (;;) {
      const int before = pos;
      const QString tok = nextToken(line, pos);
      // A token that is no attribute starts the text, so pos goes back before it; the text keeps
      // its inner spaces. A line such as "word red bold" leaves no text and is dropped.
      if (tok.isEmpty() || !applyAttribute(tok, rule)) {
        pos = before;
        break;
      }
    }
    rule.text = line.mid(pos).trimmed();
    if (rule.text.isEmpty()) continue;
    rules.append(rule);
  }
  return rules;
}

// The first rules take styles 1 to STYLE_DEFAULT-1; after that the eight predefined styles (32 to
// 39) are skipped. Rule 0 gives style 1, rule 30 gives 31, and rule 31 gives 40.
int RuleStyle(int ruleIndex) {
  const int s = ruleIndex + 1;
  return s < QsciScintillaBase::STYLE_DEFAULT ? s : s + 8;
}

QList<StyleRun> StyleLine(const QList<ColourRule> &rules, const QString &line) {
  const int n = line.size();
  QVector<int> style(n, 0);
  const int count = qMin<int>(rules.size(), MaxColourRules);

  // Leading blanks other than line breaks are passed over, so a line-start rule also matches an
  // indented line.
  int body = 0;
  while (body < n && isBlank(line[body]) && line[body] != '\r' && line[body] != '\n') ++body;
  for (int i = 0; i < count; ++i) {
    const ColourRule &r = rules[i];
    // Only the first matching line-start rule counts, and it styles every character, the line
    // break included.
    if (r.kind == ColourRule::LineStart && line.mid(body).startsWith(r.text)) {
      style.fill(RuleStyle(i));
      break;
    }
  }

  // Word matches never overlap: earlier rules win, and a match over a taken character is tried
  // again one character on. With rules "ab" then "bc" on "abc", "ab" takes rule 0, "bc" at 1
  // collides, the retry from 2 finds nothing, and "c" keeps its style.
  QVector<bool> taken(n, false);
  for (int i = 0; i < count; ++i) {
    const ColourRule &r = rules[i];
    if (r.kind != ColourRule::Word) continue;
    const int len = r.text.size();
    int at = 0;
    while ((at = line.indexOf(r.text, at)) >= 0) {
      bool free = true;
      for (int k = at; k < at + len; ++k)
        if (taken[k]) free = false;
      if (!free) {
        ++at;
        continue;
      }
      for (int k = at; k < at + len; ++k) {
        taken[k] = true;
        style[k] = RuleStyle(i);
      }
      at += len;
    }
  }

  // Neighbouring characters of one style form one run, counted in QChars; an empty line gives no
  // runs.
  QList<StyleRun> runs;
  for (int i = 0; i < n; ++i) {
    if (!runs.isEmpty() && runs.last().style == style[i])
      ++runs.last().length;
    else
      runs.append(StyleRun{i, 1, style[i]});
  }
  return runs;
}

RuleLexer::RuleLexer(QObject *parent) : QsciLexerCustom(parent) {
  m_base = QFont(QStringLiteral("Courier New"), 10);
  pushStyles();
}

// When the file cannot be opened or read, no rules are left and the text shows plain. The bytes
// are decoded as GBK.
bool RuleLexer::loadFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    setRules({});
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    setRules({});
    return false;
  }
  setRules(ParseColourRules(gbk::decode(bytes)));
  return true;
}

void RuleLexer::setRules(const QList<ColourRule> &rules) {
  m_rules = rules.mid(0, MaxColourRules);
  pushStyles();
}

void RuleLexer::setBaseFont(const QFont &font) {
  m_base = font;
  pushStyles();
}

void RuleLexer::setTextColour(const QColor &c) {
  m_text = c;
  pushStyles();
}

const char *RuleLexer::language() const { return "Transcript"; }

// The inverse of RuleStyle. Style 0, the predefined range and styles beyond the loaded rules give
// -1.
int RuleLexer::ruleOfStyle(int style) const {
  int index = -1;
  if (style >= 1 && style < QsciScintillaBase::STYLE_DEFAULT)
    index = style - 1;
  else if (style > QsciScintillaBase::STYLE_LASTPREDEFINED)
    index = style - 9;
  return index >= 0 && index < m_rules.size() ? index : -1;
}

QString RuleLexer::description(int style) const {
  if (style == 0) return QStringLiteral("正文");
  const int r = ruleOfStyle(style);
  return r < 0 ? QString() : m_rules[r].text;
}

QColor RuleLexer::defaultColor(int style) const {
  const int r = ruleOfStyle(style);
  return r < 0 ? m_text : m_rules[r].colour;
}

QFont RuleLexer::defaultFont(int style) const {
  QFont f = m_base;
  const int r = ruleOfStyle(style);
  if (r >= 0) {
    f.setBold(m_rules[r].bold);
    f.setItalic(m_rules[r].italic);
    f.setUnderline(m_rules[r].underline);
  }
  return f;
}

QColor RuleLexer::defaultPaper(int) const { return Qt::white; }

bool RuleLexer::defaultEolFill(int) const { return false; }

// QsciLexer keeps the values of a style once asked; rules and fonts change at
// run time, so every style in use (and every one used before) is given its
// value explicitly, which also tells an attached editor.
void RuleLexer::pushStyles() {
  // upto reaches the styles of an earlier, larger rule set, so after the rules shrink those styles
  // go back to the text colour and base font. With 5 rules and then 2, styles 4 and 5 are reset.
  // m_pushedStyles never decreases.
  const int used = m_rules.isEmpty() ? 0 : RuleStyle(m_rules.size() - 1);
  const int upto = qMax(used, m_pushedStyles);
  auto push = [this](int s) {
    setColor(defaultColor(s), s);
    setFont(defaultFont(s), s);
    setPaper(defaultPaper(s), s);
    setEolFill(false, s);
  };
  // STYLE_DEFAULT is set apart because the loop skips the predefined range; it takes the text
  // colour and base font.
  push(QsciScintillaBase::STYLE_DEFAULT);
  for (int s = 0; s <= upto; ++s) {
    if (s >= QsciScintillaBase::STYLE_DEFAULT && s <= QsciScintillaBase::STYLE_LASTPREDEFINED)
      continue;
    push(s);
  }
  m_pushedStyles = used;
  if (m_pushedStyles < upto) m_pushedStyles = upto;
  if (QsciScintilla *ed = editor()) ed->recolor();
}

// Whole lines covering start up to end (exclusive) are styled; an empty range still styles the
// line holding start.
void RuleLexer::styleText(int start, int end) {
  QsciScintilla *ed = editor();
  if (!ed) return;
  const long docLength = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const long lineCount = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long first = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start));
  const long last = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                      long(end > start ? end - 1 : start));
  for (long line = first; line <= last; ++line) {
    const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // A line ends where the next one starts, so its line break is styled with it; the last line
    // ends at the document's length.
    const long to = line + 1 < lineCount
                        ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1)
                        : docLength;
    if (to <= from) continue;
    startStyling(int(from));
    if (m_rules.isEmpty()) {
      setStyling(int(to - from), 0);
      continue;
    }
    // One byte more for the terminator that SCI_GETTEXTRANGE writes; it is chopped off again.
    QByteArray bytes(int(to - from) + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    const QString text = QString::fromUtf8(bytes);
    const QList<StyleRun> runs = StyleLine(m_rules, text);
    QList<int> lengths;
    long total = 0;
    // Scintilla counts bytes while the runs count QChars, so each run's length is encoded again as
    // UTF-8; a run of two Chinese characters becomes 6 bytes.
    for (const StyleRun &r : runs) {
      lengths.append(int(text.mid(r.start, r.length).toUtf8().size()));
      total += lengths.last();
    }
    if (total != to - from) {  // bytes that are no valid UTF-8: leave the line plain
      setStyling(int(to - from), 0);
      continue;
    }
    for (int i = 0; i < runs.size(); ++i) setStyling(lengths[i], runs[i].style);
  }
}
