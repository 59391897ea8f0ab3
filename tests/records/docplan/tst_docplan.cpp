// The document plans: which tag takes which value, the blanks of empty
// values, the interview time by the unit setting, the transcript's lines as
// paragraphs with their bold first character, and petition file names.
#include "records/docplan/ExportPlan.h"
#include "records/docplan/PetitionPlan.h"
#include "app/core/Utils.h"

#include <QSet>
#include <QtTest>

using docplan::PlanSettings;
using wordproc::Paragraph;
using wordproc::Replacement;

// Lets QTest carry a paragraph vector as a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(QVector<Paragraph>)

namespace {

// Every particular is filled and both times carry clock times; the data functions list what each
// field becomes, e.g. 1980-03-07 as 1980年3月7日.
TranscriptRecord fullRow() {
  TranscriptRecord r;
  r.ajmc = QStringLiteral("某公司安全事故案");
  r.thdx_xm = QStringLiteral("张三");
  r.thdx_xb = QStringLiteral("男");
  r.thdx_csrq = QStringLiteral("1980-03-07");
  r.thdx_mz = QStringLiteral("汉族");
  r.thdx_zzmm = QStringLiteral("群众");
  r.thdx_jg = QStringLiteral("河北保定");
  r.thdx_sfzm = QStringLiteral("130602198003070011");
  r.thdx_zw = QStringLiteral("厂长");
  r.thdx_jtzz = QStringLiteral("保定市竞秀区");
  r.thdx_nl = QStringLiteral("46");
  r.thdx_xl = QStringLiteral("本科");
  r.thdx_lxfs = QStringLiteral("13800000000");
  r.thr = QStringLiteral("李四");
  r.jlr = QStringLiteral("王五");
  r.thdd = QStringLiteral("询问室");
  r.thkssj = QStringLiteral("2026-03-09 09:05");
  r.thjssj = QStringLiteral("2026-03-09 10:30");
  return r;
}

// The first two values come back as #DW and #BADW, the date as #yyyymmdd, and the third picks the
// interview-time form; "1" gives clock times in export plans.
PlanSettings settings(const QString &longDatetime = QStringLiteral("1")) {
  return {QStringLiteral("共享单位"), QStringLiteral("XX区安监局"), longDatetime, QDate(2026, 12, 12)};
}

// The value a tag gets; both of its forms must agree.
QString valueOf(const QVector<Replacement> &list, const QString &tag) {
  // Counts matches of both forms: a list missing either form, or giving them unequal values,
  // yields a marker no expected value equals, so one check covers presence and agreement.
  QString bare, bracketed;
  int found = 0;
  for (const Replacement &r : list) {
    if (r.tag == tag) bare = r.value, ++found;
    if (r.tag == QLatin1Char('<') + tag + QLatin1Char('>')) bracketed = r.value, ++found;
  }
  if (found != 2 || bare != bracketed) return QStringLiteral("<missing or uneven>");
  return bare;
}

// Bare tags in list order; each bracketed twin is skipped, so each pair counts once.
QStringList tagsOf(const QVector<Replacement> &list) {
  QStringList tags;
  for (const Replacement &r : list)
    if (!r.tag.startsWith(QLatin1Char('<'))) tags << r.tag;
  return tags;
}

} // namespace

class TestDocPlan : public QObject {
  Q_OBJECT
private slots:
  void exportValues_data();
  void exportValues();
  void exportTagOrder();
  void bracketedTagComesFirst();
  void exportInterviewTime_data();
  void exportInterviewTime();
  void body_data();
  void body();
  void lines_data();
  void lines();
  void petitionValues_data();
  void petitionValues();
  void petitionWithoutRow();
  void petitionInterviewTime_data();
  void petitionInterviewTime();
  void petitionFileNames();
  void templatePaths();
};

// On the empty row each tag gets its own number of blanks, from three to seven, while political
// status becomes empty; the settings-driven tags keep their values on either row.
void TestDocPlan::exportValues_data() {
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("filled");  // the value of the full row
  QTest::addColumn<QString>("empty");   // the value of a row without particulars

  QTest::newRow("name") << "#XM" << "张三" << "    ";
  QTest::newRow("shared unit") << "#DW" << "共享单位" << "共享单位";
  QTest::newRow("sex") << "#XB" << "男" << "    ";
  QTest::newRow("birth date") << "#CSRQ" << "1980年3月7日" << "       ";
  QTest::newRow("nation") << "#MZ" << "汉族" << "   ";
  QTest::newRow("political status") << "#ZZMM" << "群众" << "";
  QTest::newRow("native place") << "#JG" << "河北保定" << "   ";
  QTest::newRow("identity number") << "#SFZH" << "130602198003070011" << "       ";
  QTest::newRow("post") << "#ZW" << "厂长" << "   ";
  QTest::newRow("address") << "#JTZZ" << "保定市竞秀区" << "       ";
  QTest::newRow("age") << "#NL" << "46" << "   ";
  QTest::newRow("education") << "#XL" << "本科" << "   ";
  QTest::newRow("contact") << "#LXFS" << "13800000000" << "       ";
  QTest::newRow("interviewer") << "#THR" << "李四" << "      ";
  QTest::newRow("recorder") << "#JLR" << "王五" << "      ";
  QTest::newRow("place") << "#THDD" << "询问室" << "       ";
  QTest::newRow("handling unit") << "#BADW" << "XX区安监局" << "XX区安监局";
  // Settings default to "1", so the clock form joins start and end with " 至 ".
  QTest::newRow("time") << "#THSJ" << "2026年3月9日9时5分 至 2026年3月9日10时30分" << "       ";
  QTest::newRow("today") << "#yyyymmdd" << "2026年12月12日" << "2026年12月12日";
}

void TestDocPlan::exportValues() {
  QFETCH(QString, tag);
  QFETCH(QString, filled);
  QFETCH(QString, empty);
  QCOMPARE(valueOf(docplan::exportReplacements(fullRow(), settings()), tag), filled);
  // Blanks only count as empty; values are trimmed.
  TranscriptRecord blank;
  blank.thdx_xm = QStringLiteral("   ");
  blank.thdx_zzmm = QStringLiteral(" ");
  QCOMPARE(valueOf(docplan::exportReplacements(blank, settings()), tag), empty);
}

void TestDocPlan::exportTagOrder() {
  const QStringList expected{"#XM", "#DW",  "#XB",  "#CSRQ", "#MZ",   "#ZZMM", "#JG",
                             "#SFZH", "#ZW", "#JTZZ", "#NL",  "#XL",   "#LXFS", "#THR",
                             "#JLR", "#THDD", "#BADW", "#THSJ", "#yyyymmdd"};
  // The bare tags come in a fixed order, which with the pairing below also fixes where each
  // bracketed twin sits.
  QCOMPARE(tagsOf(docplan::exportReplacements(fullRow(), settings())), expected);
}

void TestDocPlan::bracketedTagComesFirst() {
  // The word processor takes the first listed of two tags that start at one
  // place: "<#XM>" must come before "#XM" so the brackets go too.
  const auto list = docplan::exportReplacements(fullRow(), settings());
  // Walks the list in pairs: each even entry must be the bracketed form of the odd entry right
  // after it.
  for (int i = 0; i < list.size(); i += 2) {
    QVERIFY(list.at(i).tag.startsWith(QLatin1Char('<')));
    QCOMPARE(list.at(i).tag, QLatin1Char('<') + list.at(i + 1).tag + QLatin1Char('>'));
  }
}

// Export rule: only "1" gives clock times; "0", an empty key or any other value gives the start
// date alone and ignores the end. A date stored without a clock time reads as midnight, hence
// 0时0分; a missing or unreadable start gives seven blanks.
void TestDocPlan::exportInterviewTime_data() {
  QTest::addColumn<QString>("longDatetime");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("expected");

  QTest::newRow("clock times") << "1" << "2026-03-09 09:05" << "2026-03-09 10:30"
                               << "2026年3月9日9时5分 至 2026年3月9日10时30分";
  QTest::newRow("days stored, clock wanted") << "1" << "2026-03-09" << "2026-03-10"
                                             << "2026年3月9日0时0分 至 2026年3月10日0时0分";
  QTest::newRow("date only") << "0" << "2026-03-09 09:05" << "2026-03-09 10:30" << "2026年3月9日";
  QTest::newRow("missing key") << "" << "2026-03-09 09:05" << "2026-03-09 10:30" << "2026年3月9日";
  QTest::newRow("other value") << "2" << "2026-11-19 09:05" << "" << "2026年11月19日";
  QTest::newRow("no start") << "1" << "" << "2026-03-09 10:30" << "       ";
  // No dangling "至" when the end is missing.
  QTest::newRow("no end, clock wanted") << "1" << "2026-03-09 09:05" << "" << "2026年3月9日9时5分";
  QTest::newRow("start not a time") << "0" << "昨天" << "" << "       ";
}

void TestDocPlan::exportInterviewTime() {
  QFETCH(QString, longDatetime);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, expected);
  TranscriptRecord r;
  r.thkssj = start;
  r.thjssj = end;
  QCOMPARE(docplan::exportInterviewTime(r, longDatetime), expected);
}

// Each expected paragraph is text, bold-first flag and new-page flag, in the order body compares
// them. Lines opening with a question or answer prefix are bold-first; other lines after the first
// are indented by four blanks.
void TestDocPlan::body_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QVector<Paragraph>>("expected");

  QTest::newRow("question answer plain")
      << "问：你叫什么名字？\r\n答：张三。\r\n以上笔录我看过。"
      << QVector<Paragraph>{{"问：你叫什么名字？", true}, {"答：张三。", true}, {"    以上笔录我看过。", false}};
  QTest::newRow("ascii colons")
      << "问:姓名\n答:张三"
      << QVector<Paragraph>{{"问:姓名", true}, {"答:张三", true}};
  // A prefix found later in the line is cut out and put in front.
  QTest::newRow("prefix inside a line moves to the front")
      << "（补充）问：还有吗？"
      << QVector<Paragraph>{{"问：（补充）还有吗？", true}};
  // "答:问：两个都有" becomes "问：答:两个都有": the full-width question prefix is taken over the ASCII answer
  // prefix that opens the line.
  QTest::newRow("full-width question before ascii answer")
      << "答:问：两个都有"
      << QVector<Paragraph>{{"问：答:两个都有", true}};
  // "答：甲答:乙" becomes "答:答：甲乙": the ASCII answer prefix is taken before the full-width one, though
  // the latter opens the line.
  QTest::newRow("ascii answer before full-width answer")
      << "答：甲答:乙"
      << QVector<Paragraph>{{"答:答：甲乙", true}};
  QTest::newRow("first line without prefix is not indented")
      << "开始\r问：好\r结束"
      << QVector<Paragraph>{{"开始", false}, {"问：好", true}, {"    结束", false}};
  // An empty line becomes an indented blank paragraph; the final break adds none.
  QTest::newRow("empty middle line")
      << "问：a\n\n答：b\n"
      << QVector<Paragraph>{{"问：a", true}, {"    ", false}, {"答：b", true}};
  // Text with no prefix stays one paragraph, unindented as the first line.
  QTest::newRow("cipher text") << "8F3A00C1D2" << QVector<Paragraph>{{"8F3A00C1D2", false}};
  // A pasted form feed: what follows it begins a new page as its own line.
  QTest::newRow("form feed inside a line")
      << "问：a\f答：b\r\nc"
      << QVector<Paragraph>{{"问：a", true}, {"答：b", true, true}, {"    c", false}};
  // The form feed's own line gives no paragraph; its page break passes to the next line.
  QTest::newRow("form feed alone on a line")
      << "问：a\r\n\f\r\n答：b"
      << QVector<Paragraph>{{"问：a", true}, {"答：b", true, true}};
  QTest::newRow("form feed opening the text") << "\f说明" << QVector<Paragraph>{{"说明", false, true}};
  // A trailing form feed starts no empty page.
  QTest::newRow("form feed at the end") << "问：a\f" << QVector<Paragraph>{{"问：a", true}};
  QTest::newRow("empty") << "" << QVector<Paragraph>{};
}

// Sizes are compared first, so the loop reads only indexes both vectors have.
void TestDocPlan::body() {
  QFETCH(QString, text);
  QFETCH(QVector<Paragraph>, expected);
  const QVector<Paragraph> got = docplan::transcriptBody(text);
  QCOMPARE(got.size(), expected.size());
  for (int i = 0; i < got.size(); ++i) {
    QCOMPARE(got.at(i).text, expected.at(i).text);
    QCOMPARE(got.at(i).boldFirst, expected.at(i).boldFirst);
    QCOMPARE(got.at(i).newPage, expected.at(i).newPage);
  }
}

// TextLines counts CR LF, CR and LF each as one break; one break at the end adds no line, a second
// adds an empty one, and empty text gives no lines.
void TestDocPlan::lines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("crlf") << "a\r\nb" << QStringList{"a", "b"};
  QTest::newRow("mixed") << "a\rb\nc\r\n" << QStringList{"a", "b", "c"};
  QTest::newRow("final break only once") << "a\n\n" << QStringList{"a", ""};
  QTest::newRow("only a break") << "\r\n" << QStringList{""};
  QTest::newRow("empty") << "" << QStringList{};
}

void TestDocPlan::lines() {
  QFETCH(QString, text);
  QFETCH(QStringList, expected);
  QCOMPARE(TextLines(text), expected);
}

// Unlike the export plan, the petition plan has no #DW, #THR, #JLR or #THDD tags.
void TestDocPlan::petitionValues_data() {
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("filled");

  QTest::newRow("name") << "#XM" << "张三";
  QTest::newRow("sex") << "#XB" << "男";
  QTest::newRow("birth date") << "#CSRQ" << "1980年3月7日";
  QTest::newRow("nation") << "#MZ" << "汉族";
  QTest::newRow("political status") << "#ZZMM" << "群众";
  QTest::newRow("native place") << "#JG" << "河北保定";
  QTest::newRow("identity number") << "#SFZH" << "130602198003070011";
  QTest::newRow("post") << "#ZW" << "厂长";
  QTest::newRow("address") << "#JTZZ" << "保定市竞秀区";
  QTest::newRow("age") << "#NL" << "46";
  QTest::newRow("education") << "#XL" << "本科";
  QTest::newRow("contact") << "#LXFS" << "13800000000";
  QTest::newRow("handling unit") << "#BADW" << "XX区安监局";
  QTest::newRow("time") << "#THSJ" << "2026年3月9日9时5分 至 2026年3月9日10时30分";
  QTest::newRow("today") << "#yyyymmdd" << "2026年12月12日";
}

// Unlike the export plan, empty petition particulars give an empty value rather than blanks, and
// the birth date is reformatted only when it names a real day.
void TestDocPlan::petitionValues() {
  QFETCH(QString, tag);
  QFETCH(QString, filled);
  const TranscriptRecord row = fullRow();
  QCOMPARE(valueOf(docplan::petitionReplacements(&row, settings()), tag), filled);
  // Empty particulars remove their tag; a birth date that names no day
  // stands as stored.
  TranscriptRecord blank;
  blank.thdx_csrq = QStringLiteral("1980-02-30");
  // On the blank row: #BADW and #yyyymmdd as with the full row, the stored text for #CSRQ, and
  // empty for every other tag.
  const QString expectedEmpty = tag == "#BADW" || tag == "#yyyymmdd" ? filled
                                : tag == "#CSRQ"                     ? QStringLiteral("1980-02-30")
                                                                     : QString();
  QCOMPARE(valueOf(docplan::petitionReplacements(&blank, settings()), tag), expectedEmpty);
}

void TestDocPlan::petitionWithoutRow() {
  // Nothing chosen: today's date alone; the other tags stay in the document.
  QCOMPARE(tagsOf(docplan::petitionReplacements(nullptr, settings())), QStringList{"#yyyymmdd"});
  // The full row adds particulars but never these four tags.
  const TranscriptRecord row = fullRow();
  const QStringList tags = tagsOf(docplan::petitionReplacements(&row, settings()));
  QVERIFY(!tags.contains("#DW") && !tags.contains("#THR") && !tags.contains("#JLR") &&
          !tags.contains("#THDD"));
}

// Petition rule, the reverse of export: only "0" gives dates alone, while "1", an empty key or any
// other value gives clock times; both times are kept with " 至 " between. Without either time the
// result is an empty string, not blanks.
void TestDocPlan::petitionInterviewTime_data() {
  QTest::addColumn<QString>("longDatetime");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("expected");
  const QString s = "2026-03-09 09:05", e = "2026-03-09 10:30";
  QTest::newRow("days") << "0" << s << e << "2026年3月9日 至 2026年3月9日";
  QTest::newRow("clock") << "1" << s << e << "2026年3月9日9时5分 至 2026年3月9日10时30分";
  QTest::newRow("missing key") << "" << s << e << "2026年3月9日9时5分 至 2026年3月9日10时30分";
  QTest::newRow("other value") << "x" << s << e << "2026年3月9日9时5分 至 2026年3月9日10时30分";
  // One time alone, without a dangling "至".
  QTest::newRow("start alone") << "1" << s << "" << "2026年3月9日9时5分";
  QTest::newRow("end alone") << "0" << "" << e << "2026年3月9日";
  QTest::newRow("neither") << "1" << "" << "" << "";
}

void TestDocPlan::petitionInterviewTime() {
  QFETCH(QString, longDatetime);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, expected);
  TranscriptRecord r = fullRow();
  r.thkssj = start;
  r.thjssj = end;
  QCOMPARE(docplan::petitionInterviewTime(r, longDatetime), expected);
}

// A name is the time as yyyyMMddhhmmss plus .doc; while isTaken reports a name as used, the
// suffixes _2, _3 and on are tried in turn.
void TestDocPlan::petitionFileNames() {
  const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
  QSet<QString> taken;
  auto isTaken = [&](const QString &name) { return taken.contains(name); };
  QCOMPARE(docplan::petitionFileName(now, isTaken), QStringLiteral("20260102030405.doc"));
  taken << "20260102030405.doc";
  QCOMPARE(docplan::petitionFileName(now, isTaken), QStringLiteral("20260102030405_2.doc"));
  taken << "20260102030405_2.doc";
  QCOMPARE(docplan::petitionFileName(now, isTaken), QStringLiteral("20260102030405_3.doc"));
  // At 23:59:59 the hour is written in 24-hour form.
  QCOMPARE(docplan::petitionFileName(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59)), isTaken),
           QStringLiteral("20260102235959.doc"));
}

// Template and export names are relative; the case name is trimmed before .doc is added, so " 某案 "
// gives 某案.doc.
void TestDocPlan::templatePaths() {
  QCOMPARE(docplan::exportTemplateFile(), QStringLiteral("提问模板/询问模版.doc"));
  QCOMPARE(docplan::petitionTemplateFile(QStringLiteral("呈请立案报告书")),
           QStringLiteral("呈报模板/呈请立案报告书.doc"));
  TranscriptRecord r;
  r.ajmc = QStringLiteral(" 某案 ");
  QCOMPARE(docplan::exportFileName(r), QStringLiteral("某案.doc"));
}

QTEST_GUILESS_MAIN(TestDocPlan)
#include "tst_docplan.moc"
