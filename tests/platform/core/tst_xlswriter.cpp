// The .xls writer: the compound file holds the stream intact (also past the
// 109 FAT sectors of the header), the BIFF8 records obey the format's rules
// (record sizes, string run-on, sheet offset, EXTSST positions), and
// LibreOffice Calc reads back titles, Chinese text and numbers.
#include "platform/core/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Little-endian fields, byte by byte.
quint16 u16(const QByteArray &d, qsizetype at) { return quint16(uchar(d.at(at)) | uchar(d.at(at + 1)) << 8); }
// Builds the 32-bit value from two 16-bit halves, low half first.
quint32 u32(const QByteArray &d, qsizetype at) { return u16(d, at) | quint32(u16(d, at + 2)) << 16; }

// A reader of version-3 compound files, independent of the writer: header,
// DIFAT (with its chain), FAT, directory, and the named stream's chain.
QByteArray readCompoundStream(const QByteArray &file, const QString &name, QString *why) {
  // Records why the file was rejected and returns an empty array; callers treat empty as failure.
  auto fail = [&](const QString &s) { *why = s; return QByteArray(); };
  if (file.size() < 512 || file.left(8) != QByteArray::fromHex("D0CF11E0A1B11AE1")) return fail("signature");
  // Version 3, the byte-order mark, and a sector shift of 9, which matches the 512-byte sectors
  // this reader assumes.
  if (u16(file, 0x1A) != 3 || u16(file, 0x1C) != 0xFFFE || u16(file, 0x1E) != 9) return fail("header fields");
  // After the 512-byte header the file must consist of whole sectors only.
  if ((file.size() - 512) % 512 != 0) return fail("file not whole sectors");
  // For the 7300000-byte stream that is at least 14258 data sectors, more than the 109 × 128 =
  // 13952 the header's list can map.
  const quint32 sectors = quint32((file.size() - 512) / 512);
  // Sector s begins at 512 + s × 512, so sector 0 comes right after the header.
  auto sector = [&](quint32 s) { return file.mid(512 + qsizetype(s) * 512, 512); };
  const quint32 fatCount = u32(file, 0x2C);
  QVector<quint32> fatSectors;
  // The header holds the first FAT sector numbers, at most 109 of them, starting at 0x4C.
  for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i) fatSectors << u32(file, 0x4C + 4 * i);
  quint32 difat = u32(file, 0x44);
  quint32 difatCount = u32(file, 0x48);
  while (quint32(fatSectors.size()) < fatCount) {
    // Every DIFAT sector visited uses up one from the declared count; an empty count or an
    // out-of-range sector while FAT sectors are still missing fails.
    if (difatCount-- == 0 || difat >= sectors) return fail("DIFAT chain short");
    const QByteArray s = sector(difat);
    // A DIFAT sector holds 127 FAT sector numbers, and its last four bytes, at 508, name the next
    // DIFAT sector.
    for (int i = 0; i < 127 && quint32(fatSectors.size()) < fatCount; ++i) fatSectors << u32(s, 4 * i);
    difat = u32(s, 508);
  }
  QVector<quint32> fat;
  for (quint32 fs : fatSectors) {
    if (fs >= sectors) return fail("FAT sector out of range");
    const QByteArray s = sector(fs);
    // A 512-byte FAT sector holds 128 next-sector entries.
    for (int i = 0; i < 128; ++i) fat << u32(s, 4 * i);
  }
  for (quint32 fs : fatSectors)
    if (fat.value(int(fs)) != 0xFFFFFFFD) return fail("FAT sector not marked");
  // Follows the FAT from start until the end-of-chain value; the guard fails any chain longer than
  // the file, which catches a loop.
  auto chain = [&](quint32 start, QByteArray *out) {
    quint32 s = start;
    int guard = 0;
    while (s != 0xFFFFFFFE) {
      if (s >= sectors || s >= quint32(fat.size()) || ++guard > int(sectors)) return false;
      out->append(sector(s));
      s = fat[int(s)];
    }
    return true;
  };
  QByteArray dir;
  if (!chain(u32(file, 0x30), &dir)) return fail("directory chain");
  // Streams below the 4096-byte cut-off would live in the mini stream, which this reader never
  // follows.
  if (u32(file, 0x38) != 4096) return fail("mini cut-off");
  // Directory entries are 128 bytes each; the name length field sits at 64.
  for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
    const int nameBytes = u16(dir, e + 64);
    // Unused entries have a name length below 2 and are skipped.
    if (nameBytes < 2) continue;
    QString entryName;
    // The length counts UTF-16 bytes including the terminator, so "Workbook" has 18 bytes and 8
    // characters.
    for (int i = 0; i < nameBytes / 2 - 1; ++i) entryName += QChar(u16(dir, e + 2 * i));
    // The first entry must be Root Entry with type 5.
    if (e == 0 && (entryName != "Root Entry" || quint8(dir[66]) != 5)) return fail("root entry");
    if (entryName != name) continue;
    if (quint8(dir[e + 66]) != 2) return fail("not a stream");
    const quint32 size = u32(dir, e + 120);
    // Together with the test's 100-byte row, this requires small streams to be padded up to the
    // cut-off.
    if (size < 4096) return fail("stream below the mini cut-off");
    QByteArray data;
    if (!chain(u32(dir, e + 116), &data)) return fail("stream chain");
    if (quint32(data.size()) < size) return fail("stream chain short");
    // The chain covers whole sectors; the size field trims it back to the stream's length.
    return data.left(size);
  }
  return fail("stream not found");
}

// offset is where the record's 4-byte header starts in the stream, which SST string positions and
// the sheet offset are checked against.
struct Record { quint16 type; qsizetype offset; QByteArray body; };

// Reads records from offset from onward; ok turns true only on reaching type 0x000A, so a run cut
// short or past the stream's end leaves it false.
QVector<Record> records(const QByteArray &stream, qsizetype from, bool *ok) {
  QVector<Record> out;
  *ok = false;
  qsizetype at = from;
  while (at + 4 <= stream.size()) {
    const quint16 type = u16(stream, at), len = u16(stream, at + 2);
    // A length that reaches past the stream stops here with ok still false.
    if (at + 4 + len > stream.size()) return out;
    out.push_back({type, at, stream.mid(at + 4, len)});
    at += 4 + len;
    if (type == 0x000A) { *ok = true; return out; }
  }
  return out;
}

// Reads the shared strings back from SST and its CONTINUE records, with the
// stream position of each string's start.
QStringList readSst(const QVector<Record> &globals, QVector<qsizetype> *starts, bool *ok) {
  *ok = false;
  int i = 0;
  while (i < globals.size() && globals[i].type != 0x00FC) ++i;
  if (i == globals.size()) return {};
  QVector<const Record *> parts{&globals[i]};
  for (int k = i + 1; k < globals.size() && globals[k].type == 0x003C; ++k) parts << &globals[k];
  int part = 0;
  // Skips the two 32-bit counts at the start of the body; the second, the number of unique
  // strings, drives the loop.
  qsizetype pos = 8;
  const quint32 unique = u32(parts[0]->body, 4);
  QStringList strings;
  for (quint32 n = 0; n < unique; ++n) {
    // A string that starts exactly at a record boundary begins at offset 0 of the next part, with
    // no flag byte of its own there.
    if (pos >= parts[part]->body.size()) { ++part; pos = 0; }
    if (part >= parts.size() || pos + 3 > parts[part]->body.size()) return {};
    // The header adds 4, so the position is the string's start within the whole stream, as EXTSST
    // records it.
    starts->push_back(parts[part]->offset + 4 + pos);
    const QByteArray *b = &parts[part]->body;
    // Each string begins with a 16-bit character count followed by a flag byte, whose bit 0 marks
    // two-byte characters.
    int cch = u16(*b, pos);
    bool wide = quint8((*b)[pos + 2]) & 1;
    pos += 3;
    QString s;
    while (cch > 0) {
      if (pos >= b->size()) {
        if (++part >= parts.size()) return {};
        b = &parts[part]->body;
        wide = quint8((*b)[0]) & 1;  // the run-on's own flag
        // Reading resumes just after the run-on's flag byte.
        pos = 1;
      }
      // Wide characters take two bytes, narrow ones a single byte each, mapped directly to QChar.
      if (wide) { s += QChar(u16(*b, pos)); pos += 2; }
      else { s += QChar(quint8((*b)[pos])); pos += 1; }
      --cch;
    }
    strings << s;
  }
  *ok = true;
  return strings;
}

// Repeats the 10-character base and cuts to n, so n = 25 gives three copies cut back to 25
// characters.
QString longChinese(int n) {
  const QString base = QStringLiteral("询问笔录内容甲乙丙丁");
  QString s;
  while (s.size() < n) s += base;
  return s.left(n);
}

// A small CSV reader: quoted fields, doubled quotes, line breaks in quotes.
QVector<QStringList> parseCsv(const QString &text) {
  // any marks that the current row has begun, so a last row without a line end is still kept.
  QVector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false, any = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') { field += '"'; ++i; }
        else quoted = false;
      } else field += c;
    } else if (c == '"') { quoted = true; any = true; }
    else if (c == ',') { row << field; field.clear(); any = true; }
    else if (c == '\n' || c == '\r') {
      // A CR LF pair counts as one line break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row << field; rows << row; row.clear(); field.clear(); any = false;
    } else { field += c; any = true; }
  }
  // A file ending in a line break adds no empty row.
  if (any || !field.isEmpty()) { row << field; rows << row; }
  return rows;
}

} // namespace

// Checks the compound file container, the BIFF8 records inside the workbook stream, the row and
// column limits, the error on an unwritable path, and a read-back through LibreOffice Calc.
class TestXlsWriter : public QObject {
  Q_OBJECT
private slots:
  void compoundHoldsStream_data();
  void compoundHoldsStream();
  void recordsFollowTheFormat();
  void limitsAreRefused_data();
  void limitsAreRefused();
  void unwritablePathThrows();
  void calcReadsTheWorkbook();
};

void TestXlsWriter::compoundHoldsStream_data() {
  QTest::addColumn<int>("size");
  QTest::newRow("empty") << 0;
  QTest::newRow("small, padded to the cut-off") << 100;
  QTest::newRow("exactly the cut-off") << 4096;
  QTest::newRow("one byte past a sector") << 4097;
  // 200000 bytes take 391 sectors and thus 4 FAT sectors of 128 entries each.
  QTest::newRow("several FAT sectors") << 200000;
  // 109 FAT sectors map 109 * 128 sectors; beyond that the DIFAT chain is needed.
  QTest::newRow("past the header's FAT list") << 7300000;
}

void TestXlsWriter::compoundHoldsStream() {
  QFETCH(int, size);
  QByteArray stream(size, '\0');
  // Filler bytes vary with position, so a sector out of place or repeated would show in the
  // comparison.
  for (int i = 0; i < size; ++i) stream[i] = char((i * 131 + 7) & 0xFF);
  const QByteArray file = xls::compoundFile("Workbook", stream);
  QString why;
  const QByteArray back = readCompoundStream(file, "Workbook", &why);
  // Even the empty stream must read back non-empty, since the reader demands at least 4096 bytes,
  // which means padding up to the cut-off.
  QVERIFY2(!back.isEmpty(), qPrintable(why));
  QCOMPARE(back.left(size), stream);
  // Everything past the original size must be zero padding.
  QVERIFY(back.mid(size).count('\0') == back.size() - size);  // only padding after it
}

void TestXlsWriter::recordsFollowTheFormat() {
  xls::Sheet sheet;
  sheet.titles = QStringList{"用户编号", "用户名称", "数量"};
  const QString huge = longChinese(9000);  // 18000 bytes: runs on over CONTINUE records
  for (int r = 0; r < 40; ++r)
    sheet.rows.push_back({QString("%1").arg(r, 3, 10, QChar('0')), QStringLiteral("名称%1").arg(r), r * 1.5});
  sheet.rows.push_back({QStringLiteral("x"), huge, QVariant()});
  // 8300 one-byte characters also exceed a single record's 8224-byte body, so this string must run
  // on too.
  sheet.rows.push_back({QString("latin"), QString(8300, QChar('a')), QVariant(7)});

  const QByteArray stream = xls::workbookStream(sheet);
  bool ok = false;
  const QVector<Record> globals = records(stream, 0, &ok);
  QVERIFY(ok);
  QCOMPARE(globals.first().type, quint16(0x0809));
  // The first record must be BOF, and its sub-type field at body offset 2 must hold 0x0005.
  QCOMPARE(u16(globals.first().body, 2), quint16(0x0005));
  // No record body may exceed 8224 bytes.
  for (const Record &r : globals) QVERIFY(r.body.size() <= 8224);

  // The sheet's BOF is where BOUNDSHEET says.
  auto bs = std::find_if(globals.begin(), globals.end(), [](const Record &r) { return r.type == 0x0085; });
  QVERIFY(bs != globals.end());
  const quint32 sheetAt = u32(bs->body, 0);
  // The sheet's BOF must follow directly after the globals' last record, whose 4-byte header is
  // counted here with no body after it.
  QCOMPARE(qsizetype(sheetAt), globals.last().offset + 4);
  const QVector<Record> cells = records(stream, sheetAt, &ok);
  QVERIFY(ok);
  QCOMPARE(cells.first().type, quint16(0x0809));
  // The sheet substream opens with its own BOF, with 0x0010 in the same field.
  QCOMPARE(u16(cells.first().body, 2), quint16(0x0010));

  QVector<qsizetype> starts;
  const QStringList strings = readSst(globals, &starts, &ok);
  QVERIFY(ok);
  QVERIFY(strings.contains(huge));
  QVERIFY(strings.contains(QString(8300, QChar('a'))));

  // EXTSST: every bucket's position is where its first string starts.
  auto ext = std::find_if(globals.begin(), globals.end(), [](const Record &r) { return r.type == 0x00FF; });
  QVERIFY(ext != globals.end());
  const int perBucket = u16(ext->body, 0);
  QVERIFY(perBucket >= 8);
  // The body is 2 bytes plus 8 per bucket, one bucket for each perBucket strings rounded up: 50
  // strings at 8 per bucket make 7 buckets and a 58-byte body.
  QCOMPARE(int((ext->body.size() - 2) / 8), int((strings.size() + perBucket - 1) / perBucket));
  for (int b = 0; 2 + 8 * b < ext->body.size(); ++b)
    QCOMPARE(qsizetype(u32(ext->body, 2 + 8 * b)), starts[b * perBucket]);

  // Cells: titles in row 0, text through the string table, numbers as numbers,
  // "001" stays text, a null leaves no cell.
  QHash<QPair<int, int>, QVariant> got;
  for (const Record &r : cells) {
    // Both cell kinds store row at 0 and column at 2; a string cell gives its index into the
    // string table at 6.
    if (r.type == 0x00FD) got[{u16(r.body, 0), u16(r.body, 2)}] = strings.value(int(u32(r.body, 6)));
    // A number cell stores a little-endian double at 6.
    if (r.type == 0x0203) got[{u16(r.body, 0), u16(r.body, 2)}] = qFromLittleEndian<double>(r.body.constData() + 6);
  }
  QCOMPARE(got.value({0, 0}).toString(), QStringLiteral("用户编号"));
  // Row 0 holds the titles, so row 2 is the data row r = 1, whose code is "001".
  QCOMPARE(got.value({2, 0}).toString(), QStringLiteral("001"));
  QCOMPARE(got.value({2, 0}).metaType().id(), int(QMetaType::QString));
  // Row 3 is r = 2, and 2 × 1.5 = 3.
  QCOMPARE(got.value({3, 2}).toDouble(), 3.0);
  // Rows 1 to 40 hold r = 0 to 39, so row 41 is the row with the huge text.
  QCOMPARE(got.value({41, 1}).toString(), huge);
  QVERIFY(!got.contains({41, 2}));
  // Row 42 is the Latin row, whose third cell holds 7.
  QCOMPARE(got.value({42, 2}).toDouble(), 7.0);
}

void TestXlsWriter::limitsAreRefused_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::addColumn<bool>("fits");
  // Together with the title row, 65535 data rows fill exactly 65536 rows; one more is refused.
  QTest::newRow("last row that fits") << 65535 << 1 << true;
  QTest::newRow("one row too many") << 65536 << 1 << false;
  QTest::newRow("256 columns") << 1 << 256 << true;
  QTest::newRow("257 columns") << 1 << 257 << false;
}

void TestXlsWriter::limitsAreRefused() {
  QFETCH(int, rows);
  QFETCH(int, columns);
  QFETCH(bool, fits);
  xls::Sheet sheet;
  for (int c = 0; c < columns; ++c) sheet.titles << QString("c%1").arg(c);
  // Each row holds one cell with the value 1, whatever the column count.
  sheet.rows = QVector<QVector<QVariant>>(rows, QVector<QVariant>{QVariant(1)});
  bool threw = false;
  try {
    // The stream itself is discarded: only whether it throws matters here.
    xls::workbookStream(sheet);
  } catch (const xls::XlsError &e) {
    threw = true;
    QVERIFY(!e.message().isEmpty());
  }
  QCOMPARE(threw, !fits);
}

void TestXlsWriter::unwritablePathThrows() {
  QTemporaryDir dir;
  xls::Sheet sheet;
  sheet.titles << "a";
  // Neither folder on the path exists, so the file cannot be created.
  QVERIFY_THROWS_EXCEPTION(xls::XlsError, xls::writeXls(dir.path() + "/missing/folder/a.xls", sheet));
  // The reason names the file, for the export's message box.
  try {
    xls::writeXls(dir.path() + "/missing/folder/a.xls", sheet);
  } catch (const xls::XlsError &e) {
    // The message must carry the 无法写入文件 text and the file's name.
    QVERIFY2(e.message().contains(QStringLiteral("无法写入文件")) && e.message().contains("a.xls"),
             qPrintable(e.message()));
  }
  // A failed export leaves no file behind.
  QVERIFY(!QFile::exists(dir.path() + "/missing/folder/a.xls"));
}

void TestXlsWriter::calcReadsTheWorkbook() {
  // Found on PATH; without it the read-back cannot run, so the test is skipped.
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) QSKIP("LibreOffice (soffice) is not installed");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());

  xls::Sheet sheet;
  sheet.titles = QStringList{"用户编号", "用户名称", "是否有效", "次数"};
  sheet.rows.push_back({"admin", "系统管理员", "是", 3});
  sheet.rows.push_back({"001", "张三，李四", "否", 2.5});
  sheet.rows.push_back({"002", longChinese(5000), QVariant(), -7});
  for (int r = 0; r < 300; ++r) sheet.rows.push_back({QString("u%1").arg(r), QStringLiteral("用户%1").arg(r), "是", r});
  const QString xlsPath = dir.path() + "/导出.xls";
  xls::writeXls(xlsPath, sheet);

  QProcess calc;
  calc.setWorkingDirectory(dir.path());
  // A separate user profile inside the temporary folder, so no installed profile is used, and a
  // headless conversion to CSV.
  calc.start(soffice, {"-env:UserInstallation=file://" + dir.path() + "/profile", "--headless",
                       "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                       dir.path() + "/out", xlsPath});
  // A first start with a new profile can be slow, hence the 180-second limit.
  QVERIFY(calc.waitForFinished(180000));
  const QString csvPath = dir.path() + "/out/导出.csv";
  // On failure Calc's error output is printed.
  QVERIFY2(QFile::exists(csvPath), calc.readAllStandardError().constData());
  QFile csv(csvPath);
  QVERIFY(csv.open(QIODevice::ReadOnly));
  // The CSV is read as UTF-8 and split with the small reader above.
  const QVector<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll()));

  // One title row, the three hand-written rows and the 300 generated rows.
  QCOMPARE(rows.size(), 1 + 3 + 300);
  QCOMPARE(rows[0], (QStringList{"用户编号", "用户名称", "是否有效", "次数"}));
  QCOMPARE(rows[1], (QStringList{"admin", "系统管理员", "是", "3"}));
  // The comma is part of the field itself, so the CSV quotes it and the reader must keep it
  // together.
  QCOMPARE(rows[2], (QStringList{"001", "张三，李四", "否", "2.5"}));
  // The null cell comes back as an empty field, and the 5000-character text comes back whole.
  QCOMPARE(rows[3], (QStringList{"002", longChinese(5000), "", "-7"}));
  // Row 303 is the last generated row, r = 299.
  QCOMPARE(rows[303], (QStringList{"u299", "用户299", "是", "299"}));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
