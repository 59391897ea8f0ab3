#include "platform/core/XlsWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace xls {
namespace {

// ---- little-endian building -------------------------------------------------

struct Bytes {
  QByteArray d;
  void u8(quint8 v) { d.append(char(v)); }
  void u16(quint16 v) { char b[2]; qToLittleEndian(v, b); d.append(b, 2); }
  void u32(quint32 v) { char b[4]; qToLittleEndian(v, b); d.append(b, 4); }
  void f64(double v) { char b[8]; qToLittleEndian(v, b); d.append(b, 8); }
  void zeros(int n) { d.append(QByteArray(n, '\0')); }
  int size() const { return int(d.size()); }
};

void putU32(QByteArray &d, int at, quint32 v) { qToLittleEndian(v, d.data() + at); }

// ---- BIFF8 records ------------------------------------------------------------

constexpr int MaxRecordData = 8224;

enum : quint16 {
  rBOF = 0x0809, rEOF = 0x000A, rCODEPAGE = 0x0042, rWINDOW1 = 0x003D, rFONT = 0x0031,
  rXF = 0x00E0, rSTYLE = 0x0293, rBOUNDSHEET = 0x0085, rSST = 0x00FC, rCONTINUE = 0x003C,
  rEXTSST = 0x00FF, rDIMENSIONS = 0x0200, rCOLINFO = 0x007D, rWINDOW2 = 0x023E,
  rLABELSST = 0x00FD, rNUMBER = 0x0203, rDATEMODE = 0x0022
};

constexpr quint16 CellXf = 15;  // the first cell format after the 15 style formats

void record(Bytes &out, quint16 type, const QByteArray &body) {
  out.u16(type);
  out.u16(quint16(body.size()));
  out.d.append(body);
}

QByteArray bof(quint16 kind) {
  Bytes b;
  b.u16(0x0600);  // BIFF8
  b.u16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
  b.u16(0x0DBB);  // build
  b.u16(0x07CC);  // year
  b.u32(0x00000000);
  b.u32(0x00000006);  // lowest BIFF version that can read the file
  return b.d;
}

bool fitsLatin1(const QString &s) {
  for (QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

// A short text (a name of at most 255 characters): length byte, flag, characters.
QByteArray shortString(const QString &s) {
  Bytes b;
  const QString t = s.left(255);
  const bool wide = !fitsLatin1(t);
  b.u8(quint8(t.size()));
  b.u8(wide ? 1 : 0);
  for (QChar c : t) wide ? b.u16(c.unicode()) : b.u8(quint8(c.unicode()));
  return b.d;
}

QByteArray font(const QString &name) {
  Bytes b;
  b.u16(200);     // 10 pt in twips
  b.u16(0);       // plain
  b.u16(0x7FFF);  // automatic colour
  b.u16(400);     // normal weight
  b.u16(0);
  b.u8(0);
  b.u8(0);
  b.u8(0x86);     // GB2312 character set, so Chinese text picks a Chinese face
  b.u8(0);
  b.d.append(shortString(name));
  return b.d;
}

QByteArray xf(bool style) {
  Bytes b;
  b.u16(0);                       // font 0
  b.u16(0);                       // general number format
  b.u16(style ? 0xFFF5 : 0x0001); // style XF / cell XF with parent style 0, locked
  b.u8(0x20);                     // general alignment, bottom
  b.u8(0);
  b.u8(0);
  b.u8(style ? 0xF4 : 0x00);
  b.u32(0);
  b.u32(0);
  b.u16(0x20C0);                  // pattern colours: automatic
  return b.d;
}

// A cell's content once classified.
struct Cell {
  enum Kind { Empty, Number, Text } kind = Empty;
  double number = 0;
  QString text;
};

Cell classify(const QVariant &v) {
  Cell c;
  if (!v.isValid() || v.isNull()) return c;
  switch (v.metaType().id()) {
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
  case QMetaType::Double: case QMetaType::Float: {
    const double d = v.toDouble();
    if (std::isfinite(d)) {
      c.kind = Cell::Number;
      c.number = d;
      return c;
    }
    c.text = v.toString();
    break;
  }
  case QMetaType::QDate:
    c.text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    break;
  case QMetaType::QDateTime:
    c.text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    break;
  default:
    c.text = v.toString();
  }
  if (c.text.isEmpty()) return c;
  c.kind = Cell::Text;
  // A cell holds at most this many characters; do not cut a surrogate pair.
  if (c.text.size() > MaxCellChars) {
    int n = MaxCellChars;
    if (c.text.at(n - 1).isHighSurrogate()) --n;
    c.text.truncate(n);
  }
  return c;
}

// The shared string table, cut into SST and CONTINUE records of at most
// 8224 bytes; a string's characters may run on into the next record, which
// then starts with the string's flag byte again. Also records where every
// bucket's first string starts, for EXTSST.
struct SstOut {
  QByteArray records;  // complete records, headers included
  QByteArray extsst;   // body of the EXTSST record
};

SstOut buildSst(const QStringList &strings, quint32 totalRefs, int streamOffset) {
  SstOut out;
  QVector<QPair<quint16, QByteArray>> recs;
  Bytes cur;
  quint16 curType = rSST;
  cur.u32(totalRefs);
  cur.u32(quint32(strings.size()));

  auto recordStart = [&]() {
    int pos = streamOffset;
    for (const auto &r : recs) pos += 4 + int(r.second.size());
    return pos;
  };
  auto flush = [&]() {
    recs.push_back({curType, cur.d});
    cur = Bytes();
    curType = rCONTINUE;
  };

  const int perBucket = qMax(8, int((strings.size() + 127) / 128));
  Bytes ext;
  ext.u16(quint16(perBucket));

  for (int i = 0; i < strings.size(); ++i) {
    const QString &s = strings[i];
    const bool wide = !fitsLatin1(s);
    const int charBytes = wide ? 2 : 1;
    // The header (length and flag) and at least one character stay together.
    if (cur.size() + 3 + charBytes > MaxRecordData) flush();
    if (i % perBucket == 0) {
      const int inRecord = 4 + cur.size();
      ext.u32(quint32(recordStart() + inRecord));
      ext.u16(quint16(inRecord));
      ext.u16(0);
    }
    cur.u16(quint16(s.size()));
    cur.u8(wide ? 1 : 0);
    int done = 0;
    while (done < s.size()) {
      int room = (MaxRecordData - cur.size()) / charBytes;
      if (room <= 0) {
        flush();
        cur.u8(wide ? 1 : 0);  // the run-on's flag
        room = (MaxRecordData - cur.size()) / charBytes;
      }
      const int n = qMin(room, int(s.size()) - done);
      for (int k = 0; k < n; ++k) {
        const ushort u = s.at(done + k).unicode();
        wide ? cur.u16(u) : cur.u8(quint8(u));
      }
      done += n;
    }
  }
  flush();
  Bytes all;
  for (const auto &r : recs) record(all, r.first, r.second);
  out.records = all.d;
  out.extsst = ext.d;
  return out;
}

// Column width in 1/256 of a character: the widest text, a Chinese character
// counting two, within sensible bounds.
quint16 columnWidth(const QVector<Cell> &cells, const QString &title) {
  auto units = [](const QString &s) {
    int n = 0;
    for (QChar c : s) n += c.unicode() > 0xFF ? 2 : 1;
    return n;
  };
  int widest = units(title);
  for (const Cell &c : cells) {
    if (c.kind == Cell::Text) widest = qMax(widest, units(c.text));
    else if (c.kind == Cell::Number) widest = qMax(widest, units(QString::number(c.number, 'g', 15)));
  }
  return quint16(qBound(8, widest + 2, 60) * 256);
}

} // namespace

QByteArray workbookStream(const Sheet &sheet) {
  int columns = int(sheet.titles.size());
  for (const auto &row : sheet.rows) columns = qMax(columns, int(row.size()));
  const int titleRows = sheet.titles.isEmpty() ? 0 : 1;
  const qint64 totalRows = qint64(sheet.rows.size()) + titleRows;
  if (totalRows > MaxRows)
    throw XlsError(QStringLiteral("行数 %1 超过 Excel 97 工作表的上限 %2").arg(totalRows).arg(MaxRows));
  if (columns > MaxColumns)
    throw XlsError(QStringLiteral("列数 %1 超过 Excel 97 工作表的上限 %2").arg(columns).arg(MaxColumns));

  // Classify every cell and collect the strings.
  QVector<QVector<Cell>> grid;  // by row, titles first
  grid.reserve(int(totalRows));
  if (titleRows) {
    QVector<Cell> t;
    for (const QString &title : sheet.titles) t.push_back(classify(title));
    grid.push_back(t);
  }
  for (const auto &row : sheet.rows) {
    QVector<Cell> r;
    r.reserve(row.size());
    for (const QVariant &v : row) r.push_back(classify(v));
    grid.push_back(r);
  }
  QStringList strings;
  QHash<QString, quint32> stringIndex;
  quint32 refs = 0;
  for (const auto &row : grid)
    for (const Cell &c : row)
      if (c.kind == Cell::Text) {
        ++refs;
        if (!stringIndex.contains(c.text)) {
          stringIndex.insert(c.text, quint32(strings.size()));
          strings << c.text;
        }
      }

  // Workbook globals.
  Bytes g;
  record(g, rBOF, bof(0x0005));
  { Bytes b; b.u16(1200); record(g, rCODEPAGE, b.d); }  // UTF-16
  {
    Bytes b;
    b.u16(0); b.u16(0); b.u16(0x3A5C); b.u16(0x2328);
    b.u16(0x0038); b.u16(0); b.u16(0); b.u16(1); b.u16(0x0258);
    record(g, rWINDOW1, b.d);
  }
  { Bytes b; b.u16(0); record(g, rDATEMODE, b.d); }
  // Fonts 0-3 and 5 (index 4 does not exist in the format).
  for (int i = 0; i < 4; ++i) record(g, rFONT, font(QStringLiteral("Arial")));
  record(g, rFONT, font(QStringLiteral("Arial")));
  for (int i = 0; i < 15; ++i) record(g, rXF, xf(true));
  record(g, rXF, xf(false));
  { Bytes b; b.u16(0x8000); b.u8(0); b.u8(0xFF); record(g, rSTYLE, b.d); }  // "Normal"
  const int sheetOffsetAt = g.size() + 4;  // lbPlyPos, set once the globals are complete
  {
    Bytes b;
    b.u32(0);
    b.u8(0);  // visible
    b.u8(0);  // worksheet
    b.d.append(shortString(sheet.name.isEmpty() ? QStringLiteral("Sheet1") : sheet.name));
    record(g, rBOUNDSHEET, b.d);
  }
  const SstOut sst = buildSst(strings, refs, g.size());
  g.d.append(sst.records);
  record(g, rEXTSST, sst.extsst);
  record(g, rEOF, {});
  putU32(g.d, sheetOffsetAt, quint32(g.size()));

  // The worksheet.
  Bytes s;
  record(s, rBOF, bof(0x0010));
  for (int col = 0; col < columns; ++col) {
    QVector<Cell> column;
    for (int r = titleRows; r < grid.size(); ++r)
      if (col < grid[r].size()) column.push_back(grid[r][col]);
    Bytes b;
    b.u16(quint16(col)); b.u16(quint16(col));
    b.u16(columnWidth(column, col < sheet.titles.size() ? sheet.titles[col] : QString()));
    b.u16(CellXf); b.u16(0); b.u16(0);
    record(s, rCOLINFO, b.d);
  }
  {
    Bytes b;
    b.u32(0); b.u32(quint32(grid.size()));
    b.u16(0); b.u16(quint16(columns));
    b.u16(0);
    record(s, rDIMENSIONS, b.d);
  }
  for (int r = 0; r < grid.size(); ++r) {
    for (int col = 0; col < grid[r].size(); ++col) {
      const Cell &c = grid[r][col];
      if (c.kind == Cell::Empty) continue;
      Bytes b;
      b.u16(quint16(r)); b.u16(quint16(col)); b.u16(CellXf);
      if (c.kind == Cell::Number) {
        b.f64(c.number);
        record(s, rNUMBER, b.d);
      } else {
        b.u32(stringIndex.value(c.text));
        record(s, rLABELSST, b.d);
      }
    }
  }
  {
    Bytes b;
    b.u16(0x06B6);  // grid lines, headers, zeros, outline symbols, selected, shown
    b.u16(0); b.u16(0);
    b.u16(0x0040);  // automatic grid-line colour
    b.u16(0); b.u16(0); b.u16(0);
    b.u32(0);
    record(s, rWINDOW2, b.d);
  }
  record(s, rEOF, {});

  return g.d + s.d;
}

// ---- compound file ----------------------------------------------------------------

namespace {
constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD,
                  DifSect = 0xFFFFFFFC, NoStream = 0xFFFFFFFF;
constexpr int SectorSize = 512;
constexpr int MiniCutoff = 4096;

QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
  Bytes b;
  QByteArray nameBytes(64, '\0');
  const QString n = name.left(31);
  for (int i = 0; i < n.size(); ++i) qToLittleEndian(quint16(n.at(i).unicode()), nameBytes.data() + 2 * i);
  b.d.append(nameBytes);
  b.u16(n.isEmpty() && type == 0 ? 0 : quint16((n.size() + 1) * 2));
  b.u8(type);
  b.u8(type == 0 ? 0 : 1);  // black
  b.u32(NoStream);          // left sibling
  b.u32(NoStream);          // right sibling
  b.u32(child);
  b.zeros(16);              // CLSID
  b.u32(0);                 // state
  b.zeros(16);              // creation and modification times
  b.u32(start);
  b.u32(size);
  b.u32(0);
  return b.d;
}
} // namespace

QByteArray compoundFile(const QString &streamName, const QByteArray &streamIn) {
  // Streams below the cut-off would belong in the mini stream; padding the
  // stream to the cut-off keeps every stream in ordinary sectors, as Excel
  // does with its workbook streams.
  QByteArray stream = streamIn;
  if (stream.size() < MiniCutoff) stream.append(QByteArray(MiniCutoff - stream.size(), '\0'));
  const quint32 streamSectors = quint32((stream.size() + SectorSize - 1) / SectorSize);
  const quint32 dirSectors = 1;

  // FAT and DIFAT sizes depend on each other; settle them by iteration.
  quint32 fatSectors = 1, difatSectors = 0;
  for (;;) {
    const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
    const quint32 needFat = (total + 127) / 128;
    const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const quint32 dirStart = streamSectors;
  const quint32 fatStart = dirStart + dirSectors;
  const quint32 difatStart = fatStart + fatSectors;
  const quint32 totalSectors = difatStart + difatSectors;

  QVector<quint32> fat(int(fatSectors * 128), FreeSect);
  for (quint32 i = 0; i < streamSectors; ++i) fat[int(i)] = i + 1 < streamSectors ? i + 1 : EndOfChain;
  fat[int(dirStart)] = EndOfChain;
  for (quint32 i = 0; i < fatSectors; ++i) fat[int(fatStart + i)] = FatSect;
  for (quint32 i = 0; i < difatSectors; ++i) fat[int(difatStart + i)] = DifSect;

  Bytes h;
  h.d.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
  h.zeros(16);
  h.u16(0x003E);
  h.u16(0x0003);
  h.u16(0xFFFE);
  h.u16(9);  // 512-byte sectors
  h.u16(6);  // 64-byte mini sectors
  h.zeros(6);
  h.u32(0);  // directory sectors (not counted in version 3)
  h.u32(fatSectors);
  h.u32(dirStart);
  h.u32(0);
  h.u32(MiniCutoff);
  h.u32(EndOfChain);  // no mini FAT
  h.u32(0);
  h.u32(difatSectors ? difatStart : EndOfChain);
  h.u32(difatSectors);
  for (quint32 i = 0; i < 109; ++i) h.u32(i < fatSectors ? fatStart + i : FreeSect);

  QByteArray out = h.d;
  out.reserve(int((totalSectors + 1) * SectorSize));
  out.append(stream);
  out.append(QByteArray(int(streamSectors * SectorSize) - stream.size(), '\0'));

  Bytes dir;
  dir.d.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0));
  dir.d.append(dirEntry(streamName, 2, NoStream, 0, quint32(stream.size())));
  dir.d.append(dirEntry({}, 0, NoStream, 0, 0));
  dir.d.append(dirEntry({}, 0, NoStream, 0, 0));
  out.append(dir.d);

  Bytes f;
  for (quint32 v : fat) f.u32(v);
  out.append(f.d);

  for (quint32 d = 0; d < difatSectors; ++d) {
    Bytes b;
    for (quint32 k = 0; k < 127; ++k) {
      const quint32 fatIndex = 109 + d * 127 + k;
      b.u32(fatIndex < fatSectors ? fatStart + fatIndex : FreeSect);
    }
    b.u32(d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
    out.append(b.d);
  }
  return out;
}

void writeXls(const QString &path, const Sheet &sheet) {
  const QByteArray file = compoundFile(QStringLiteral("Workbook"), workbookStream(sheet));
  QSaveFile out(path);
  auto failed = [&] {
    return XlsError(QStringLiteral("无法写入文件“%1”：%2")
                        .arg(QDir::toNativeSeparators(path), out.errorString()));
  };
  if (!out.open(QIODevice::WriteOnly)) throw failed();
  if (out.write(file) != file.size()) {
    const XlsError error = failed();
    out.cancelWriting();
    throw error;
  }
  if (!out.commit()) throw failed();
}

} // namespace xls
