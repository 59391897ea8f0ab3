#pragma once
// Rule-driven colouring of the transcript text ("颜色区分").
//
// The rules live in sys/ini.hgl beside the program, a GBK text file with one
// rule a line:
//
//     <kind>  <colour>  [bold] [italic] [underline]  <text>
//
//   kind      "line" (or "行首"): a line whose text, after leading blanks,
//             starts with <text> is coloured as a whole;
//             "word" (or "词"): every occurrence of <text> is coloured.
//   colour    "#RRGGBB" or a colour name ("blue", "navy", "darkred" ...).
//   bold, italic, underline   optional ("粗体", "斜体", "下划线" also do).
//   text      the rest of the line, blanks at its ends dropped.
//
// Blank lines and lines starting with ";" or "#" are comments. A line that
// does not fit the pattern is skipped. Rules apply in file order: the first
// matching line rule colours a line, and a word rule colours its matches on
// top of that (an earlier word rule keeps characters it already took).
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <Qsci/qscilexercustom.h>

struct ColourRule {
  enum Kind { LineStart, Word };
  Kind kind = LineStart;
  QString text;
  QColor colour;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Rules of a rule file's text; lines that do not parse are left out.
QList<ColourRule> ParseColourRules(const QString &text);

// One stretch of a line in one style, counted in QString positions.
struct StyleRun {
  int start = 0;
  int length = 0;
  int style = 0;  // 0: plain text; otherwise RuleStyle(rule index)
  bool operator==(const StyleRun &o) const {
    return start == o.start && length == o.length && style == o.style;
  }
};

// The Scintilla style number of rule i (0-based); styles 32-39 are Scintilla's own.
int RuleStyle(int ruleIndex);
// How many rules get a style of their own; rules beyond are ignored.
constexpr int MaxColourRules = 200;

// The styles of one text line (line break characters may be included; they
// take the line's style). Runs are contiguous and cover the whole line.
QList<StyleRun> StyleLine(const QList<ColourRule> &rules, const QString &line);

class RuleLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  explicit RuleLexer(QObject *parent = nullptr);

  // Loads the rule file (GBK). A missing or unreadable file leaves no rules
  // and returns false; the editor then shows plain text.
  bool loadFile(const QString &path);
  void setRules(const QList<ColourRule> &rules);
  const QList<ColourRule> &rules() const { return m_rules; }

  // The text font; rules add bold, italic and underline to it.
  void setBaseFont(const QFont &font);
  QFont baseFont() const { return m_base; }
  void setTextColour(const QColor &c);

  const char *language() const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  bool defaultEolFill(int style) const override;
  void styleText(int start, int end) override;

private:
  int ruleOfStyle(int style) const;  // -1 for plain text and unknown styles
  void pushStyles();

  QList<ColourRule> m_rules;
  QFont m_base;
  QColor m_text = Qt::black;
  int m_pushedStyles = 0;  // styles given explicit values so far
};
