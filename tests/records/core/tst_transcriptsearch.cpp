// The list's search statement over a small real database: which rows each
// filter combination lists, in which order, and that typed text can neither
// break the statement nor widen a pattern.
#include "records/core/TranscriptSearch.h"

#include "app/core/SysShare.h"
#include "support/TestFolder.h"

#include <QtTest>
#include <limits>

using records::TranscriptFilters;

namespace {

struct Row {
  const char *ajbh, *ajmc, *thlx, *xm, *xb, *kssj, *jssj;
};

// Start and end times in both stored forms: date only, and date with clock time.
const Row kRows[] = {
    {"20240105001", "盗窃案", "证人", "张三", "男", "2024-01-05 09:00", "2024-01-05 10:30"},
    {"20240106001", "诈骗案 100%", "嫌疑人", "李四", "女", "2024-01-06", "2024-01-06"},
    {"20240107001", "O'Brien案", "被害人", "ZHANG", "其他", "2024-01-07 23:59", "2024-01-08 00:30"},
    {"20240107002", "a_b案", "证人", "王五", "男", "2024-01-07", "2024-01-07"},
    {"20240108001", "axb案 1000", "证人", "赵六", "女", "2024-01-08 08:00", "2024-01-08 09:00"},
    {"", "无编号案", "证人", "张三", "男", "2024-01-05", "2024-01-05"},
};

// Interview type and sex get the all-entries text so neither adds a condition, and a limit of 20
// exceeds the five numbered rows; every other filter keeps its default.
TranscriptFilters noFilter() {
  TranscriptFilters f;
  f.interviewType = f.sex = records::allEntriesText();
  f.rowLimit = "20";
  return f;
}

// Reads AJBH of each result row in the order returned, so one comparison checks both which rows
// are listed and their order.
QStringList numbersOf(const db::RecordSet &rs) {
  QStringList out;
  for (int i = 0; i < rs.count(); ++i) out << rs.value(i, "AJBH").toString();
  return out;
}

} // namespace

// Registers the filter struct so QTest::addColumn and QFETCH can carry it as a data column.
Q_DECLARE_METATYPE(TranscriptFilters)

class TestTranscriptSearch : public QObject {
  Q_OBJECT
  TestFolder *m_tf = nullptr;

private slots:
  // Runs once: every data row of every test reads these same six rows, so the expected lists hold
  // only while no test changes THXX.
  void initTestCase() {
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
    // Each value is bound to a placeholder, so quotes and percent signs, as in O'Brien案, reach the
    // table as typed.
    for (const Row &r : kRows)
      SharedConnection().exec(
          "INSERT INTO THXX (AJBH, ajmc, thlx, thdx_xm, thdx_xb, thkssj, thjssj, thnr) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {QString::fromUtf8(r.ajbh), QString::fromUtf8(r.ajmc), QString::fromUtf8(r.thlx),
           QString::fromUtf8(r.xm), QString::fromUtf8(r.xb), QString::fromUtf8(r.kssj),
           QString::fromUtf8(r.jssj), QStringLiteral("问：\n答：")});
  }
  void cleanupTestCase() { delete m_tf; }

  void listedRows_data() {
    QTest::addColumn<TranscriptFilters>("filters");
    QTest::addColumn<QStringList>("expected");
    // The numbered rows by descending AJBH; the sixth row, whose number is empty, appears in no
    // expected list.
    const QStringList all{"20240108001", "20240107002", "20240107001", "20240106001",
                          "20240105001"};
    TranscriptFilters f = noFilter();
    QTest::newRow("no filter: newest number first, empty number never") << f << all;

    f = noFilter(); f.rowLimit = "2";
    QTest::newRow("row limit") << f << all.mid(0, 2);
    f.rowLimit = " 3 ";
    QTest::newRow("row limit with blanks") << f << all.mid(0, 3);
    f.rowLimit = "";
    QTest::newRow("blank limit is 20") << f << all;
    // A limit that is not all digits falls back to 20, which here lists all five rows.
    f.rowLimit = "1;DROP TABLE THXX";
    QTest::newRow("pasted non-number limit is 20") << f << all;
    f.rowLimit = "0";
    QTest::newRow("limit 0") << f << QStringList();
    // Too large for a 64-bit integer; rowLimitText shows it binds as the largest qlonglong.
    f.rowLimit = "99999999999999999999999";
    QTest::newRow("huge limit") << f << all;

    f = noFilter(); f.caseName = "案";
    QTest::newRow("case name") << f << all;
    // Were % a wildcard, "100%" would also match "axb案 1000" of 20240108001.
    f.caseName = "100%";
    QTest::newRow("percent matches itself only") << f << QStringList{"20240106001"};
    // Were _ a wildcard, "a_b" would also match "axb案 1000".
    f.caseName = "a_b";
    QTest::newRow("underscore matches itself only") << f << QStringList{"20240107002"};
    f.caseName = "O'Brien";
    QTest::newRow("quote in case name") << f << QStringList{"20240107001"};
    f.caseName = "o'brien";
    QTest::newRow("case name ignores case") << f << QStringList{"20240107001"};
    f.caseName = "x' OR '1'='1";
    QTest::newRow("injection text matches nothing") << f << QStringList();
    f.caseName = "   ";
    QTest::newRow("blank case name adds nothing") << f << all;
    // Only all-blank text is dropped; here the leading blank stays, and no case name has a blank
    // before 盗窃.
    f.caseName = " 盗窃";
    QTest::newRow("blanks around the text stay in the pattern") << f << QStringList();
    // A lone backslash still builds a valid statement, and no case name contains one.
    f.caseName = "\\";
    QTest::newRow("escape character typed") << f << QStringList();

    f = noFilter(); f.interviewType = "证人";
    QTest::newRow("interview type") << f
                                    << QStringList{"20240108001", "20240107002", "20240105001"};
    f.interviewType = " 全部 ";
    QTest::newRow("全部 trimmed adds nothing") << f << all;

    f = noFilter(); f.name = "张";
    QTest::newRow("name") << f << QStringList{"20240105001"};
    // Lower-case zhang finds ZHANG, so name matching ignores ASCII case.
    f.name = "zhang";
    QTest::newRow("name ignores case") << f << QStringList{"20240107001"};
    f.name = "  ";
    QTest::newRow("blank name adds nothing") << f << all;

    f = noFilter(); f.sex = "其他";
    QTest::newRow("sex 其他") << f << QStringList{"20240107001"};
    f.sex = "男";
    QTest::newRow("sex 男") << f << QStringList{"20240107002", "20240105001"};

    // Matched as a substring of the case number: 0107 occurs in 20240107001 and 20240107002 only.
    f = noFilter(); f.caseNumber = "0107";
    QTest::newRow("hidden case-number filter") << f
                                               << QStringList{"20240107002", "20240107001"};

    // Rows starting on 2024-01-07 or later, whether the start is stored as 2024-01-07 alone or as
    // 2024-01-07 23:59.
    f = noFilter(); f.startChecked = true; f.start = QDate(2024, 1, 7);
    QTest::newRow("start only: start time from that day")
        << f << QStringList{"20240108001", "20240107002", "20240107001"};
    f = noFilter(); f.endChecked = true; f.end = QDate(2024, 1, 5);
    QTest::newRow("end only: whole end day, clock time included")
        << f << QStringList{"20240105001"};
    // 20240107001 is listed although it ends at 2024-01-08 00:30, unlike with both dates ticked
    // below: its start, 2024-01-07 23:59, lies in the end day.
    f.end = QDate(2024, 1, 7);
    QTest::newRow("end only: date-only and timed rows of the end day")
        << f << QStringList{"20240107002", "20240107001", "20240106001", "20240105001"};
    f = noFilter(); f.startChecked = f.endChecked = true;
    f.start = f.end = QDate(2024, 1, 5);
    QTest::newRow("both on the same day: end time within that day")
        << f << QStringList{"20240105001"};
    f.start = QDate(2024, 1, 7); f.end = QDate(2024, 1, 8);
    QTest::newRow("both: range on the end time")
        << f << QStringList{"20240108001", "20240107002", "20240107001"};
    f.start = QDate(2024, 1, 6); f.end = QDate(2024, 1, 7);
    // 20240107001 starts inside the range but ends at 2024-01-08 00:30, past the end day, so it
    // drops out.
    QTest::newRow("both: end time after midnight falls out")
        << f << QStringList{"20240107002", "20240106001"};

    f = noFilter(); f.name = "张"; f.sex = "男"; f.interviewType = "证人";
    QTest::newRow("name, sex and type") << f << QStringList{"20240105001"};
    // From 2024-01-06 on, four rows qualify; the limit of 2 keeps the two newest numbers.
    f = noFilter(); f.caseName = "案"; f.startChecked = true; f.start = QDate(2024, 1, 6);
    f.rowLimit = "2";
    QTest::newRow("case name, start date and limit") << f << all.mid(0, 2);
    f = noFilter(); f.sex = "女"; f.endChecked = true; f.end = QDate(2024, 1, 6);
    QTest::newRow("sex and end date") << f << QStringList{"20240106001"};
  }

  // A filter set that builds an invalid statement fails here before running; the run uses the
  // connection the rows were inserted through.
  void listedRows() {
    QFETCH(TranscriptFilters, filters);
    QFETCH(QStringList, expected);
    const auto st = records::buildSearch(filters);
    QVERIFY(st.valid);
    QCOMPARE(numbersOf(records::runSearch(SharedConnection(), st)), expected);
  }

  // None of the typed texts may appear in the SQL, and the count of ? marks must equal the count
  // of bound values, one value per placeholder.
  void valuesAreBoundNotPasted() {
    TranscriptFilters f = noFilter();
    f.caseName = "x' OR '1'='1";
    f.name = "张三";
    f.interviewType = "证人";
    f.sex = "男";
    f.rowLimit = "7";
    const auto st = records::buildSearch(f);
    QVERIFY(!st.sql.contains("OR '1'"));
    QVERIFY(!st.sql.contains("张三"));
    QVERIFY(!st.sql.contains("证人"));
    QCOMPARE(st.sql.count('?'), st.values.size());
    // The limit binds as an integer.
    QCOMPARE(st.values.last().typeId(), int(QMetaType::LongLong));
    QCOMPARE(st.values.last().toLongLong(), 7);
  }

  // Each kind of search is answered from an index alone: the rows' long text
  // is never read, which keeps the list fast with many transcripts.
  void searchesReadIndexesOnly_data() {
    QTest::addColumn<TranscriptFilters>("filters");
    TranscriptFilters f = noFilter();
    QTest::newRow("no filter") << f;
    f.name = "张"; f.caseName = "案"; f.sex = "男";
    QTest::newRow("patterns") << f;
    f = noFilter(); f.interviewType = "证人"; f.name = "张";
    QTest::newRow("type and name") << f;
    f = noFilter(); f.startChecked = f.endChecked = true;
    f.start = QDate(2024, 1, 1); f.end = QDate(2024, 1, 7);
    QTest::newRow("both dates") << f;
    f.startChecked = false;
    QTest::newRow("end date") << f;
    f.startChecked = true; f.endChecked = false;
    QTest::newRow("start date") << f;
  }
  void searchesReadIndexesOnly() {
    QFETCH(TranscriptFilters, filters);
    const auto st = records::buildSearch(filters);
    // EXPLAIN QUERY PLAN takes the same bound values, so the plan is that of the statement as it
    // runs with these filters.
    const auto plan = SharedConnection().query("EXPLAIN QUERY PLAN " + st.sql, st.values);
    const int detail = plan.fieldNames().size() - 1;
    QStringList steps;
    for (int i = 0; i < plan.count(); ++i) steps << plan.value(i, detail).toString();
    // Only the first step must use a covering index; an empty plan yields an empty string and
    // fails the check.
    const QString first = steps.value(0);
    QVERIFY2(first.contains("COVERING INDEX"), qPrintable(steps.join(" / ")));
  }

  // An end before the start is refused while building: the statement is marked invalid and carries
  // no SQL to run.
  void endBeforeStartBuildsNothing() {
    TranscriptFilters f = noFilter();
    f.startChecked = f.endChecked = true;
    f.start = QDate(2024, 1, 8);
    f.end = QDate(2024, 1, 7);
    const auto st = records::buildSearch(f);
    QVERIFY(!st.valid);
    QVERIFY(st.sql.isEmpty());
    // Only one ticked: the order does not matter.
    f.endChecked = false;
    QVERIFY(records::buildSearch(f).valid);
  }

  // shown is the text normalizedRowLimit gives back, bound the integer from rowLimitValue: "007"
  // is shown as typed but binds 7, any text not wholly ASCII digits becomes "20" and 20, and
  // digits beyond qlonglong keep their text but bind the maximum.
  void rowLimitText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qlonglong>("bound");
    QTest::newRow("blank") << "" << "20" << 20LL;
    QTest::newRow("blanks") << "   " << "20" << 20LL;
    QTest::newRow("digits") << "35" << "35" << 35LL;
    QTest::newRow("leading zero") << "007" << "007" << 7LL;
    QTest::newRow("letters") << "abc" << "20" << 20LL;
    QTest::newRow("sign") << "-5" << "20" << 20LL;
    QTest::newRow("mixed") << "5x" << "20" << 20LL;
    QTest::newRow("full-width digits") << "５" << "20" << 20LL;
    QTest::newRow("too large") << "123456789012345678901234" << "123456789012345678901234"
                               << std::numeric_limits<qlonglong>::max();
  }
  void rowLimitText() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(qlonglong, bound);
    QCOMPARE(records::normalizedRowLimit(typed), shown);
    QCOMPARE(records::rowLimitValue(typed), bound);
  }
};

QTEST_GUILESS_MAIN(TestTranscriptSearch)
#include "tst_transcriptsearch.moc"
