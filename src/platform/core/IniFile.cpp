#include "platform/core/IniFile.h"

#include "platform/core/Gbk.h"
#include "platform/core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace ini {
namespace {

// The blanks Windows strips around names and values. Only ASCII ones: an
// ideographic space inside a GBK value is text, not padding.
bool isBlank(QChar c) {
  const ushort u = c.unicode();
  return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f' || u == 0x1A;
}

QString trimBlanks(const QString &s) {
  int b = 0;
  int e = static_cast<int>(s.size());
  while (b < e && isBlank(s.at(b))) ++b;
  while (e > b && isBlank(s.at(e - 1))) --e;
  return s.mid(b, e - b);
}

// A value enclosed in matching single or double quotes reads without them.
QString stripQuotes(const QString &v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

bool sameName(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Line {
  enum Kind { Blank, Comment, Section, Key, Other };
  QByteArray raw;     // the line's bytes as they stand in the file (no line end)
  Kind kind = Other;
  QString name;       // section or key name, trimmed
  QString value;      // key value, trimmed (quotes still on)
  bool hasValue = false;  // a key line with "="
};

// The file's text encoding: GBK, unless the file starts with the UTF-8
// byte-order mark, which an editor saving in UTF-8 puts there.
struct Encoding {
  bool utf8 = false;
  QString decode(const QByteArray &bytes) const {
    return utf8 ? QString::fromUtf8(bytes) : gbk::decode(bytes);
  }
  QByteArray encode(const QString &text) const { return utf8 ? text.toUtf8() : gbk::encode(text); }
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

Line parseLine(const QByteArray &raw, const Encoding &enc) {
  Line line;
  line.raw = raw;
  const QString text = trimBlanks(enc.decode(raw));
  if (text.isEmpty()) {
    line.kind = Line::Blank;
  } else if (text.startsWith(';')) {
    line.kind = Line::Comment;
  } else if (text.startsWith('[')) {
    const int close = static_cast<int>(text.lastIndexOf(']'));
    if (close > 0) {
      line.kind = Line::Section;
      line.name = trimBlanks(text.mid(1, close - 1));
    }
  } else {
    const int eq = static_cast<int>(text.indexOf('='));
    line.kind = Line::Key;
    if (eq >= 0) {
      line.name = trimBlanks(text.left(eq));
      line.value = trimBlanks(text.mid(eq + 1));
      line.hasValue = true;
    } else {
      line.name = text;
    }
    if (line.name.isEmpty()) line.kind = Line::Other;
  }
  return line;
}

struct Document {
  bool exists = false;
  bool readable = true;
  Encoding encoding;
  std::vector<Line> lines;

  Line makeLine(const QString &text) const { return parseLine(encoding.encode(text), encoding); }

  // Index of the section's header line, or -1.
  int findSection(const QString &section) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Line::Section && sameName(lines[i].name, section))
        return static_cast<int>(i);
    return -1;
  }

  // One past the section's last line (the next header or the end of the file).
  int sectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return static_cast<int>(i);
  }

  int findKey(int header, const QString &key) const {
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
      if (lines[static_cast<size_t>(i)].kind == Line::Key &&
          sameName(lines[static_cast<size_t>(i)].name, key))
        return i;
    return -1;
  }
};

Document load(const QString &path) {
  Document doc;
  QFile file(path);
  if (!file.exists()) return doc;
  doc.exists = true;
  if (!file.open(QIODevice::ReadOnly)) {
    doc.readable = false;
    return doc;
  }
  QByteArray bytes = file.readAll();
  if (bytes.startsWith(kUtf8Bom)) {
    doc.encoding.utf8 = true;
    bytes.remove(0, kUtf8Bom.size());
  }
  // Line breaks are safe to find in the raw bytes: 0x0A and 0x0D never occur
  // inside a GBK or GB18030 character.
  QList<QByteArray> rows = bytes.split('\n');
  if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  doc.lines.reserve(static_cast<size_t>(rows.size()));
  for (QByteArray row : rows) {
    if (row.endsWith('\r')) row.chop(1);
    doc.lines.push_back(parseLine(row, doc.encoding));
  }
  return doc;
}

// The whole file is replaced in one step, never rewritten in place: a crash
// or a full disk during a save leaves the previous file, with every value
// (the database key among them) as it was.
bool save(const QString &path, const Document &doc, QString *why) {
  QByteArray out;
  if (doc.encoding.utf8) out += kUtf8Bom;  // a UTF-8 file stays UTF-8
  for (const Line &line : doc.lines) {
    out += line.raw;
    out += "\r\n";
  }
  const QString refused = fsys::replaceFile(path, out);
  if (why) *why = refused;
  return refused.isEmpty();
}

// A value is one line in the file: a line break inside it would cut the
// value short and turn the rest into a stray key, so breaks become blanks.
QString oneLine(const QString &value) {
  QString v = value;
  v.replace(QLatin1String("\r\n"), QLatin1String(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

// One key's value; found tells a missing key (or a line without "=") from an empty value.
QString lookup(const Document &doc, const QString &section, const QString &key, bool *found) {
  *found = false;
  const QString s = trimBlanks(section);
  const QString k = trimBlanks(key);
  if (s.isEmpty() || k.isEmpty()) return {};
  const int header = doc.findSection(s);
  if (header < 0) return {};
  const int at = doc.findKey(header, k);
  if (at < 0) return {};
  const Line &line = doc.lines[static_cast<size_t>(at)];
  if (!line.hasValue) return {};
  *found = true;
  return stripQuotes(line.value);
}

} // namespace

QString readString(const QString &path, const QString &section, const QString &key) {
  return readString(path, section, key, QString());
}

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &fallback) {
  const Document doc = load(path);
  bool found = false;
  const QString value = lookup(doc, section, key, &found);
  return found ? value : fallback;
}

bool writeString(const QString &path, const QString &section, const QString &key,
                 const QString &value, QString *why) {
  if (why) why->clear();
  const QString s = trimBlanks(section);
  const QString k = trimBlanks(key);
  if (s.isEmpty() || k.isEmpty()) return false;

  const QString fileShown = QStringLiteral("文件“%1”").arg(QDir::toNativeSeparators(path));
  Document doc = load(path);
  if (!doc.readable) {
    if (why) *why = QStringLiteral("%1无法读取").arg(fileShown);
    return false;
  }
  if (doc.exists && !QFileInfo(path).isWritable()) {
    if (why) *why = QStringLiteral("%1是只读的（没有写入权限）").arg(fileShown);
    return false;
  }

  const QString v = oneLine(value);
  const int header = doc.findSection(s);
  if (header < 0) {
    doc.lines.push_back(doc.makeLine(QLatin1Char('[') + s + QLatin1Char(']')));
    doc.lines.push_back(doc.makeLine(k + QLatin1Char('=') + v));
    return save(path, doc, why);
  }

  const int at = doc.findKey(header, k);
  if (at >= 0) {
    // The key keeps its place and the spelling it has in the file.
    Line &line = doc.lines[static_cast<size_t>(at)];
    const Line changed = doc.makeLine(line.name + QLatin1Char('=') + v);
    if (changed.raw == line.raw) return true;  // the file already says so: nothing is written
    line = changed;
    return save(path, doc, why);
  }

  // A new key goes after the section's last entry, before the blank lines
  // that separate it from the next section.
  int insertAt = doc.sectionEnd(header);
  while (insertAt - 1 > header && doc.lines[static_cast<size_t>(insertAt - 1)].kind == Line::Blank)
    --insertAt;
  doc.lines.insert(doc.lines.begin() + insertAt, doc.makeLine(k + QLatin1Char('=') + v));
  return save(path, doc, why);
}

QStringList sectionKeys(const QString &path, const QString &section) {
  QStringList keys;
  const Document doc = load(path);
  const int header = doc.findSection(trimBlanks(section));
  if (header < 0) return keys;
  const int end = doc.sectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Line &line = doc.lines[static_cast<size_t>(i)];
    if (line.kind == Line::Key) keys << line.name;
  }
  return keys;
}

QStringList sectionValues(const QString &path, const QString &section) {
  QStringList values;
  const Document doc = load(path);
  const QString s = trimBlanks(section);
  const int header = doc.findSection(s);
  if (header < 0) return values;
  const int end = doc.sectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Line &line = doc.lines[static_cast<size_t>(i)];
    if (line.kind != Line::Key) continue;
    // Each key is read by its name, as a dictionary reader does, so a name
    // that occurs twice gives the first one's value both times.
    bool found = false;
    values << lookup(doc, s, line.name, &found);
  }
  return values;
}

} // namespace ini
