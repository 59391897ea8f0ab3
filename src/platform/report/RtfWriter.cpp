// RTF of a report's flow view, as a word processor reads it: Chinese text as
// \u escapes (with '?' for readers without Unicode), fonts named by their installed
// faces, indents and "at least" line spacing in twips, and a footer with the
// PAGE and NUMPAGES fields.
#include "platform/report/ReportExport.h"
#include "platform/report/ReportFonts.h"

#include <QStringList>

namespace report {

namespace {

// Points become twips at 20 per point and millimetres at 1440 per 25.4 mm. For example, 10.5 pt
// gives 210 and a 210 mm page width gives qRound(11905.5) = 11906.
int twips(qreal pt) { return qRound(pt * 20); }
int twipsMm(qreal mm) { return qRound(mm / 25.4 * 1440); }

QByteArray escaped(const QString &text) {
  QByteArray out;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\n' || u == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u >= 0x20) {
      out += "\\u" + QByteArray::number(short(u)) + '?';
    }
  }
  return out;
}

class Writer {
public:
  // Faces are listed in the order fontIndex first met them, so index i matches every \f i written
  // in the runs. The table is only complete after every paragraph has been written. Charset 134 is
  // GB2312.
  QByteArray fontTable() const {
    QByteArray out = "{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i)
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + escaped(m_fonts.at(i)) + ";}";
    return out + "}";
  }

  // \pard\plain resets paragraph and character formatting so nothing carries over from the
  // previous paragraph. Centre wins when both centre and right alignment are set. Each run's \fs
  // is in half-points, so 10.5 pt becomes \fs21.
  QByteArray paragraph(const FlowParagraph &p, bool pageFields = false) {
    QByteArray out = "\\pard\\plain";
    if (p.align & Qt::AlignHCenter) out += "\\qc";
    else if (p.align & Qt::AlignRight) out += "\\qr";
    else out += "\\ql";
    if (p.leftIndentPt != 0) out += "\\li" + QByteArray::number(twips(p.leftIndentPt));
    if (p.firstLineIndentPt != 0) out += "\\fi" + QByteArray::number(twips(p.firstLineIndentPt));
    if (p.rightIndentPt != 0) out += "\\ri" + QByteArray::number(twips(p.rightIndentPt));
    if (p.minLineSpacingPt > 0)  // positive \sl: at least
      out += "\\sl" + QByteArray::number(twips(p.minLineSpacingPt)) + "\\slmult0";
    if (p.spaceAfterPt > 0) out += "\\sa" + QByteArray::number(twips(p.spaceAfterPt));
    // The space ends the last control word before the first run's group starts.
    out += ' ';
    for (const FlowRun &run : p.runs) {
      out += "{\\f" + QByteArray::number(fontIndex(run.style.family)) + "\\fs" +
             QByteArray::number(qRound(run.style.pointSize * 2));
      if (run.style.bold) out += "\\b";
      if (run.underline) out += "\\ul";
      // Without this space, text starting with a letter would merge into the preceding control
      // word.
      out += ' ';
      out += pageFields ? withFields(run.text) : escaped(run.text);
      out += '}';
    }
    return out + "\\par\n";
  }

private:
  // Faces that ReportFamily maps to the same family share one index. New families are appended,
  // which is why paragraph is not const.
  int fontIndex(const QString &face) {
    const QString family = ReportFamily(face);
    int i = m_fonts.indexOf(family);
    if (i < 0) {
      m_fonts << family;
      i = m_fonts.size() - 1;
    }
    return i;
  }

  // Placeholders are located before escaping, because escaping would turn their braces into \{ and
  // \}. The earlier of the two is replaced first; 6 and 10 are their lengths.
  // "第{PAGE}页共{NUMPAGES}页" becomes escaped text, a PAGE field, escaped text, a NUMPAGES field,
  // then escaped text.
  static QByteArray withFields(const QString &text) {
    QByteArray out;
    QString rest = text;
    while (!rest.isEmpty()) {
      const int page = rest.indexOf(QLatin1String("{PAGE}"));
      const int total = rest.indexOf(QLatin1String("{NUMPAGES}"));
      int at = -1;
      QByteArray name;
      int len = 0;
      if (page >= 0 && (total < 0 || page < total)) {
        at = page, name = "PAGE", len = 6;
      } else if (total >= 0) {
        at = total, name = "NUMPAGES", len = 10;
      }
      if (at < 0) {
        out += escaped(rest);
        break;
      }
      out += escaped(rest.left(at));
      // The cached result 1 is shown until the reader updates the field.
      out += "{\\field{\\*\\fldinst " + name + "}{\\fldrslt 1}}";
      rest = rest.mid(at + len);
    }
    return out;
  }

  QStringList m_fonts;
};

} // namespace

// Footer and body are written before the header, because the font table is complete only once
// every run has registered its face.
QByteArray RtfText(const FlowDocument &flow) {
  Writer w;
  QByteArray body;
  for (const FlowParagraph &p : flow.paragraphs) body += w.paragraph(p);
  const QByteArray footer = "{\\footer " + w.paragraph(flow.footer, true) + "}\n";

  QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1";
  out += w.fontTable() + "\n";
  out += "\\paperw" + QByteArray::number(twipsMm(flow.paper.width())) + "\\paperh" +
         QByteArray::number(twipsMm(flow.paper.height())) + "\\margl" +
         QByteArray::number(twipsMm(flow.margins.left())) + "\\margr" +
         QByteArray::number(twipsMm(flow.margins.right())) + "\\margt" +
         QByteArray::number(twipsMm(flow.margins.top())) + "\\margb" +
         QByteArray::number(twipsMm(flow.margins.bottom())) + "\n";
  out += "\\sectd\\pgwsxn" + QByteArray::number(twipsMm(flow.paper.width())) + "\\pghsxn" +
         QByteArray::number(twipsMm(flow.paper.height())) + "\n";
  // The footer group comes before the body so it belongs to this section.
  out += footer;
  out += body;
  return out + "}\n";
}

} // namespace report
