// The report pages: body layout, pagination, ruling, renderer, find and exports
// (printing on a printer is tested with the preview).
#include "platform/report/BodyLayout.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/RulingPicture.h"
#include "platform/report/TextFind.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// 25.4 mm per inch over 72 pt per inch, so 34 pt is 11.99 mm.
constexpr qreal MmPerPt = 25.4 / 72;

// Dark pixels of a row, as runs [start, end].
QVector<QPair<int, int>> darkRuns(const QImage &image, int y, int x0, int x1) {
  QVector<QPair<int, int>> runs;
  for (int x = x0; x <= x1; ++x) {
    // Pixels with a gray of 128 or more count as light and are skipped.
    if (qGray(image.pixel(x, y)) >= 128) continue;
    // A dark pixel right after a run extends it, otherwise it starts a new run: dark pixels at 5,
    // 6, 7 and 10 give [5,7] and [10,10].
    if (!runs.isEmpty() && runs.last().second == x - 1)
      runs.last().second = x;
    else
      runs.append({x, x});
  }
  return runs;
}

Page pageWith(const QVector<Item> &items) {
  // The margins are 20 mm on every side. Item positions are relative to the printable area, which
  // is why the checks below add 20 mm.
  Page page;
  page.margins = QMarginsF(20, 20, 20, 20);
  page.items = items;
  return page;
}

QString pdfText(const QString &pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  // simplified collapses the layout spacing, so only the order of the words matters in the
  // comparisons.
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

class TstReport : public QObject {
  Q_OBJECT

private slots:
  void linesAreAtLeastTheMinimumHigh_data();
  void linesAreAtLeastTheMinimumHigh();
  void hangingAndRightIndents();
  void paginationSplitsByWholeLines_data();
  void paginationSplitsByWholeLines();
  void rulingPictures_data();
  void rulingPictures();
  void backgroundModes_data();
  void backgroundModes();
  void findCoversWhatIsPainted();
  void pdfHasTextAndNoBackground();
  void jpegOneFilePerPage();
  void failuresAreReported();
  void rtfCarriesFormatAndFields();
};

// With a minimum line spacing of 34 pt, fonts up to 18 pt get exactly 34 pt lines, while a 40 pt
// font's own line is taller.
void TstReport::linesAreAtLeastTheMinimumHigh_data() {
  QTest::addColumn<qreal>("points");
  QTest::addColumn<bool>("atMinimum");  // false: the font's own line is taller
  QTest::newRow("12 pt") << 12.0 << true;
  QTest::newRow("15 pt") << 15.0 << true;
  QTest::newRow("18 pt") << 18.0 << true;
  QTest::newRow("40 pt") << 40.0 << false;
}

void TstReport::linesAreAtLeastTheMinimumHigh() {
  QFETCH(qreal, points);
  QFETCH(bool, atMinimum);
  // The blank middle paragraph still makes a line of full height. The last argument is the layout
  // width in mm, 170.
  const BodyLayout body({{"问：第一行", {}}, {QString(), {}}, {"答：第三行", {}}},
                        BodyStyle{"仿宋", points, 34}, 170);
  QCOMPARE(body.lineCount(), 3);
  for (int i = 0; i < body.lineCount(); ++i) {
    if (atMinimum)
      QVERIFY(qAbs(body.lineHeightMm(i) - 34 * MmPerPt) < 0.01);
    else
      QVERIFY(body.lineHeightMm(i) > 34 * MmPerPt + 1);
  }
  QVERIFY(qAbs(body.heightMm(0, 3) - 3 * body.lineHeightMm(0)) < 0.01);
}

void TstReport::hangingAndRightIndents() {
  // Sixty repeated characters force the question to wrap, so the layout has at least three lines.
  const QString question = QStringLiteral("问：") + QString(60, QChar(0x8BE2));
  BodyParagraphFormat hanging;
  hanging.hangingIndentPt = 30;
  BodyParagraphFormat sign;
  sign.align = Qt::AlignRight;
  sign.rightIndentPt = 100;
  const QString signLine = QStringLiteral("询问人:") + QString(13, ' ');
  const BodyLayout body({{question, hanging}, {signLine, sign}}, BodyStyle{"仿宋", 15, 34}, 170);
  QVERIFY(body.lineCount() >= 3);
  // Wrapped lines start 30 pt in: under the first character after "问：".
  const QRectF afterLabel = body.textRectMm(0, 2, 1);
  const QRectF secondLine = body.textRectMm(1, 0, 1);
  // 30 pt is 10.58 mm.
  QVERIFY(qAbs(secondLine.left() - 30 * MmPerPt) < 0.05);
  QVERIFY(qAbs(secondLine.left() - afterLabel.left()) < 0.3);
  // The signature line, blanks included, ends 100 pt from the right edge.
  const int last = body.lineCount() - 1;
  QCOMPARE(body.lineText(last), signLine);
  const QRectF whole = body.textRectMm(last, 0, signLine.size());
  // The right indent is 100 pt, 35.28 mm, so the line must end near 170 − 35.28 = 134.72 mm.
  QVERIFY2(qAbs(whole.right() - (170 - 100 * MmPerPt)) < 0.3, qPrintable(QString::number(whole.right())));
  // The 13 trailing blanks are laid out and not dropped, so the first four characters end well
  // before the whole line.
  QVERIFY(body.textRectMm(last, 0, 4).right() < whole.right() - 15);  // the blanks take room
}

// A row gives the line count, the heights available on the first and later pages, and the lines
// expected on each page.
void TstReport::paginationSplitsByWholeLines_data() {
  QTest::addColumn<int>("lines");
  QTest::addColumn<qreal>("first");
  QTest::addColumn<qreal>("later");
  QTest::addColumn<QVector<int>>("perPage");
  const qreal line = 34 * MmPerPt;  // 11.99 mm
  QTest::newRow("fits one page") << 3 << 5 * line << 10 * line << QVector<int>{3};
  // Exactly five line heights hold five lines.
  QTest::newRow("exactly full") << 5 << 5 * line << 10 * line << QVector<int>{5};
  // With 1 mm of slack, still only 5 and then 10 lines fit, so 26 lines split as 5 + 10 + 10 + 1.
  QTest::newRow("spills") << 26 << 5 * line + 1 << 10 * line + 1 << QVector<int>{5, 10, 10, 1};
  // A page lower than one line still takes one line, so pagination always moves forward.
  QTest::newRow("page lower than a line") << 3 << 4.0 << 4.0 << QVector<int>{1, 1, 1};
}

void TstReport::paginationSplitsByWholeLines() {
  QFETCH(int, lines);
  QFETCH(qreal, first);
  QFETCH(qreal, later);
  QFETCH(QVector<int>, perPage);
  QVector<BodyParagraph> paras(lines, BodyParagraph{QStringLiteral("答：是的。"), {}});
  const BodyLayout body(paras, BodyStyle{"仿宋", 15, 34}, 170);
  const auto pages = body.paginate(first, later);
  QCOMPARE(pages.size(), perPage.size());
  int next = 0;
  for (int i = 0; i < pages.size(); ++i) {
    // Pages are runs of (first line, count) that follow one another with no gap.
    QCOMPARE(pages.at(i).first, next);
    QCOMPARE(pages.at(i).second, perPage.at(i));
    next += pages.at(i).second;
  }
  QCOMPARE(next, lines);
}

void TstReport::rulingPictures_data() {
  QTest::addColumn<int>("ruling");
  QTest::addColumn<int>("runs");
  QTest::addColumn<int>("lastX");
  QTest::newRow("dashed") << int(Ruling::Dashed) << 107 << 641;
  QTest::newRow("solid") << int(Ruling::Solid) << 1 << 644;
}

void TstReport::rulingPictures() {
  QFETCH(int, ruling);
  QFETCH(int, runs);
  QFETCH(int, lastX);
  const QImage picture = RulingPicture(Ruling(ruling));
  // The picture is 654 × 974 px. Its 19 ruled lines lie at y = 65 + 45k, so the last one is at 65
  // + 45 × 18 = 875.
  QCOMPARE(picture.size(), QSize(654, 974));
  int lines = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const auto r = darkRuns(picture, y, 0, picture.width() - 1);
    if (r.isEmpty()) continue;
    ++lines;
    QCOMPARE((y - 65) % 45, 0);
    QCOMPARE(r.size(), runs);
    QCOMPARE(r.first().first, 5);
    QCOMPARE(r.last().second, lastX);
    for (const auto &run : r)
      if (runs > 1) QCOMPARE(run.second - run.first, 2);
  }
  QCOMPARE(lines, 19);
  // Ruling::None gives a null image, so there is no background picture.
  QVERIFY(RulingPicture(Ruling::None).isNull());
}

void TstReport::backgroundModes_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<qreal>("lastLineMm");  // below the printable area's top; < 0: none
  // At its own size the last line is 875 px at 96 dpi, 231.5 mm. Stretched over the 257 mm
  // printable height it is 875/974 × 257 ≈ 230.9 mm.
  QTest::newRow("own size") << int(BackgroundMode::AtOwnSize) << 875 * 25.4 / 96;
  QTest::newRow("stretched") << int(BackgroundMode::Stretched) << 875.0 / 974 * 257;
  QTest::newRow("hidden") << int(BackgroundMode::Hidden) << -1.0;
}

void TstReport::backgroundModes() {
  QFETCH(int, mode);
  QFETCH(qreal, lastLineMm);
  Page page = pageWith({});
  // A right margin of 19 mm leaves 171 mm between the margins, and the page height leaves 257 mm.
  page.margins = QMarginsF(20, 20, 19, 20);  // printable 171 x 257 mm
  page.background.picture = RulingPicture(Ruling::Solid);
  RenderOptions options;
  options.background = BackgroundMode(mode);
  const qreal dpi = 192;
  const QImage image = RenderPageImage(page, dpi, options);
  int lastDark = -1;
  for (int y = 0; y < image.height(); ++y)
    if (!darkRuns(image, y, 0, image.width() - 1).isEmpty()) lastDark = y;
  if (lastLineMm < 0) {
    QCOMPARE(lastDark, -1);
  } else {
    // At 192 dpi, own size, the line is expected near (20 + 231.5) × 7.56 ≈ 1901 px.
    const qreal expected = (20 + lastLineMm) * PixelsPerMm(dpi);
    QVERIFY2(qAbs(lastDark - expected) <= 2.5, qPrintable(QString("%1 vs %2").arg(lastDark).arg(expected)));
  }
}

void TstReport::findCoversWhatIsPainted() {
  TextItem label;
  label.box = QRectF(10, 10, 100, 8);
  label.text = QStringLiteral("被询问人: Zhang");
  label.style = {"仿宋", 15, true};
  auto body = std::make_shared<const BodyLayout>(
      QVector<BodyParagraph>{{QStringLiteral("问：你叫什么名字？"), {}},
                             {QStringLiteral("答：我叫张伟，[x] 照写。"), {}}},
      BodyStyle{"仿宋", 15, 34}, 170);
  Document doc;
  doc.pages << pageWith({label, BodyItem{QPointF(0, 40), body, 0, 2}});

  // An empty search string gives no hits.
  QVERIFY(FindText(doc, QString()).isEmpty());
  // The default ignores case, so "zhang" finds "Zhang" in the label.
  QCOMPARE(FindText(doc, "zhang").size(), 1);
  QCOMPARE(FindText(doc, "zhang", Qt::CaseSensitive).size(), 0);
  const auto hits = FindText(doc, QStringLiteral("张伟"));
  QCOMPARE(hits.size(), 1);
  QCOMPARE(hits.first().page, 0);
  const QRectF r = hits.first().rect;
  // The hit lies in the second body line, below the bottom of the first.
  QVERIFY(r.top() > 40 + body->lineHeightMm(0) && r.bottom() < 40 + body->heightMm(0, 2) + 0.5);
  // Brackets are matched as plain text.
  QCOMPARE(FindText(doc, QStringLiteral("[x]")).size(), 1);

  // The hit's rectangle holds the painted glyphs: ink inside, and the
  // highlight paints over exactly there.
  const qreal dpi = 150;
  const QImage plain = RenderPageImage(doc.pages.first(), dpi);
  // The hit's millimetres, counted from the printable area, become pixels at 150 dpi after adding
  // the 20 mm margin.
  const QRect px = QRectF((20 + r.left()) * PixelsPerMm(dpi), (20 + r.top()) * PixelsPerMm(dpi),
                          r.width() * PixelsPerMm(dpi), r.height() * PixelsPerMm(dpi))
                       .toRect();
  int ink = 0;
  for (int y = px.top(); y <= px.bottom(); ++y) ink += darkRuns(plain, y, px.left(), px.right()).size();
  QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
  RenderOptions lit;
  lit.highlights = {r};
  lit.highlightColor = QColor(0, 0, 255, 255);
  const QImage marked = RenderPageImage(doc.pages.first(), dpi, lit);
  // The opaque highlight colour must cover the centre of the hit.
  QCOMPARE(QColor(marked.pixel(px.center())), QColor(0, 0, 255));
}

void TstReport::pdfHasTextAndNoBackground() {
  QTemporaryDir dir;
  TextItem title;
  title.box = QRectF(0, 0, 170, 10);
  title.text = QStringLiteral("第二页共三页 {braces} [x]");
  title.style = {"宋体", 21.75, true};
  Page page = pageWith({title});
  page.background.picture = RulingPicture(Ruling::Dashed);
  Document doc;
  doc.pages << page << page;
  const QString pdf = dir.filePath("out.pdf");
  QString error;
  QVERIFY2(ExportPdf(doc, pdf, &error), qPrintable(error));
  // Both pages carry the title, so the text with braces and brackets is found twice.
  QCOMPARE(pdfText(pdf).count(QStringLiteral("第二页共三页 {braces} [x]")), 2);

  QProcess fonts;
  fonts.start("pdffonts", {pdf});
  fonts.waitForFinished(30000);
  // The first two lines of pdffonts output are headings. Counting from the right, the fifth column
  // is "emb", so every font must be embedded.
  const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n').mid(2);
  QVERIFY(!rows.join("").trimmed().isEmpty());
  for (const QString &row : rows) {
    const QStringList cols = row.simplified().split(' ', Qt::SkipEmptyParts);
    if (cols.size() >= 5) QVERIFY2(cols.at(cols.size() - 5) == "yes", qPrintable(row));  // "emb"
  }

  // Rasterised, the PDF has the title but none of the ruling.
  QProcess raster;
  raster.start("pdftoppm", {"-r", "96", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("p")});
  raster.waitForFinished(30000);
  const QImage image(dir.filePath("p-1.png"));
  QVERIFY(!image.isNull());
  for (int k = 0; k < 19; ++k) {
    // At 96 dpi the ruled lines would lie 20 mm plus 65 + 45k px down. A pixel either side is also
    // checked, and all must be light.
    const int y = qRound(20 * PixelsPerMm(96) + 65 + 45 * k);
    for (int dy = -1; dy <= 1; ++dy)
      QVERIFY(darkRuns(image, y + dy, 0, image.width() - 1).isEmpty());
  }
}

void TstReport::jpegOneFilePerPage() {
  QTemporaryDir dir;
  // Three pages that differ: page k has a black band 30 mm high whose top
  // lies 10 + 60 k mm down the printable area, over the ruled background.
  Document doc;
  for (int k = 0; k < 3; ++k) {
    Page page = pageWith({RectItem{QRectF(0, 10 + 60 * k, 170, 30), Qt::black}});
    page.background.picture = RulingPicture(Ruling::Solid);
    doc.pages << page;
  }
  QStringList written;
  QString error;
  // A document of several pages is written as one file per page with the suffixes _1 to _3, at 96
  // dpi.
  QVERIFY2(ExportJpeg(doc, dir.filePath("笔录.jpg"), &error, &written, 96), qPrintable(error));
  QCOMPARE(written, QStringList({dir.filePath("笔录_1.jpg"), dir.filePath("笔录_2.jpg"),
                                 dir.filePath("笔录_3.jpg")}));
  // Each file shows its own page: its own band dark, the others' light (the
  // thin ruled lines aside). At 96 dpi the middle of band k lies
  // (20 + 25 + 60 k) mm / 25.4 * 96 px down the paper; the mean gray of a
  // 40 px square there tells them apart.
  const int bandMiddle[] = {170, 397, 624};
  auto meanGray = [](const QImage &image, int cx, int cy) {
    int sum = 0;
    for (int y = cy - 20; y < cy + 20; ++y)
      for (int x = cx - 20; x < cx + 20; ++x) sum += qGray(image.pixel(x, y));
    // The square is 40 × 40 = 1600 pixels.
    return sum / 1600;
  };
  for (int file = 0; file < 3; ++file) {
    const QImage image(written.at(file));
    // An A4 page at 96 dpi is 794 × 1123 px.
    QCOMPARE(image.size(), QSize(794, 1123));
    for (int k = 0; k < 3; ++k) {
      const int gray = meanGray(image, 400, bandMiddle[k]);
      QVERIFY2(k == file ? gray < 60 : gray > 128,
               qPrintable(QString("file %1, band %2: gray %3").arg(file + 1).arg(k + 1).arg(gray)));
    }
  }
  // The background is stretched: its last line lies 875/974 down the printable area.
  const QImage image(written.at(1));
  // (20 + 230.9) mm × 96 / 25.4 ≈ 948 px.
  const int y = qRound((20 + 875.0 / 974 * 257) * 96 / 25.4);
  int dark = 0;
  for (int dy = -2; dy <= 2; ++dy) dark += darkRuns(image, y + dy, 0, image.width() - 1).size();
  QVERIFY(dark > 0);

  // With a single page, the given file name is used as it is, without a suffix.
  doc.pages.resize(1);
  QVERIFY(ExportJpeg(doc, dir.filePath("one.jpg"), &error, &written));
  QCOMPARE(written, QStringList{dir.filePath("one.jpg")});
}

void TstReport::failuresAreReported() {
  Document doc;
  doc.pages << pageWith({});
  // The folder does not exist, so every export fails to write.
  const QString missing = "/nonexistent-folder/sub/out";
  QString error;
  QVERIFY(!ExportPdf(doc, missing + ".pdf", &error));
  // Each error starts with its format's own prefix and names the path.
  QVERIFY(error.startsWith(QStringLiteral("导出PDF文件失败")) && error.contains(missing + ".pdf"));
  QVERIFY(!ExportJpeg(doc, missing + ".jpg", &error));
  QVERIFY(error.startsWith(QStringLiteral("导出JPG图片失败")) && error.contains(missing + ".jpg"));
  QVERIFY(!ExportRtf(doc, missing + ".rtf", &error));
  QVERIFY(error.startsWith(QStringLiteral("导出WORD文件失败")) && error.contains(missing + ".rtf"));
  // A document with no pages fails as well.
  QVERIFY(!ExportPdf(Document{}, QDir::temp().filePath("empty.pdf"), &error));
}

void TstReport::rtfCarriesFormatAndFields() {
  FlowDocument flow;
  FlowParagraph body;
  body.leftIndentPt = 30;
  body.firstLineIndentPt = -30;
  body.minLineSpacingPt = 34;
  body.runs << FlowRun{QStringLiteral("问：{括号} [x] \\ 完"), {"仿宋", 15, false}, false};
  FlowParagraph sign;
  sign.align = Qt::AlignRight;
  sign.rightIndentPt = 100;
  sign.runs << FlowRun{QStringLiteral("询问人:"), {"仿宋", 15, false}, false};
  flow.paragraphs << body << sign;
  flow.footer.runs << FlowRun{QStringLiteral("第 {PAGE} 页 共 {NUMPAGES} 页"), {"宋体", 9.75, false}, false};
  const QByteArray rtf = RtfText(flow);
  QVERIFY(rtf.startsWith("{\\rtf1"));
  // RTF measures in twips, 20 per point: 30 pt gives 600, and the negative first-line indent gives
  // -600.
  QVERIFY(rtf.contains("\\li600\\fi-600"));
  // 34 pt gives 680 twips of line spacing.
  QVERIFY(rtf.contains("\\sl680\\slmult0"));
  // The right indent of 100 pt gives 2000 twips.
  QVERIFY(rtf.contains("\\qr\\ri2000"));
  // Font sizes are in half points, so 15 pt gives 30.
  QVERIFY(rtf.contains("\\fs30"));
  // Braces and backslashes in the text must be escaped.
  QVERIFY(rtf.contains("\\{") && rtf.contains("\\}") && rtf.contains("\\\\"));
  // The {PAGE} and {NUMPAGES} placeholders in the footer become RTF fields.
  QVERIFY(rtf.contains("{\\field{\\*\\fldinst PAGE}"));
  QVERIFY(rtf.contains("{\\field{\\*\\fldinst NUMPAGES}"));
  // The paper is A4 in twips.
  QVERIFY(rtf.contains("\\paperw11906\\paperh16838"));
  // The font table names the family that ReportFamily gives for 仿宋.
  QVERIFY(rtf.contains(ReportFamily("仿宋").toLatin1()));
}

QTEST_MAIN(TstReport)
#include "tst_report.moc"
