// The transcript list and the transcript save at 100,000 stored transcripts
// of realistic size (2 to 20 KB of Chinese text each), in a real keyed
// database: the list's searches (no filter, name, case name, date range), the
// editor's save (insert with numbering, update) and the list's delete.
//
// Run: bench_transcripts [--benchmark_filter=...]. The database is filled once
// per run in a temporary program folder (about a gigabyte; it takes a while).
// TARVELON_BENCH_ROWS overrides the row count.
#include "records/core/TranscriptSearch.h"

#include "app/core/SysShare.h"
#include "support/TestFolder.h"
#include "transcript/core/TranscriptStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using records::TranscriptFilters;

std::unique_ptr<TestFolder> g_folder;
int g_rows = 100000;
std::mt19937 g_rng(20240105);

const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                              "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "建国"};
const char *const kCases[] = {"盗窃", "诈骗", "故意伤害", "交通肇事", "寻衅滋事", "非法经营",
                              "合同纠纷", "安全生产事故", "职务侵占", "聚众斗殴"};
const char *const kPlaces[] = {"城东", "城西", "南湖", "北山", "开发区", "新区", "老街", "河口"};
const char *const kTypes[] = {"事故调查询问", "行政执法询问", "证人询问", "一般询问"};
const char *const kSexes[] = {"男", "女"};
const char *const kLines[] = {
    "问：我们是某某局的工作人员，现依法向你询问有关情况，你应当如实回答，不得作伪证，你听清楚了吗？",
    "答：听清楚了。",
    "问：请你讲一下事情的经过。",
    "答：那天上午九点左右，我在单位门口看见两个人发生争执，其中一个人推了另一个人一把，后来就打起来了。",
    "问：你当时在做什么？离他们有多远？",
    "答：我正准备进门上班，离他们大概有十来米远，看得比较清楚。",
    "问：你认识当事人吗？他们之间以前有没有矛盾？",
    "答：其中一个是我们单位的同事，另一个我不认识，听说是为了停车位的事情吵起来的。",
    "问：事后有没有人报警？现场还有其他人看见吗？",
    "答：保安报的警，当时门口还有好几个等车的人，应该都看见了。",
    "问：以上所说的是否属实？还有什么需要补充的吗？",
    "答：属实，没有需要补充的了。",
};

template <size_t N> const char *pick(const char *const (&a)[N]) { return a[g_rng() % N]; }

QString randomName() { return QString::fromUtf8(pick(kSurnames)) + QString::fromUtf8(pick(kGiven)); }

// A question-and-answer text of about `bytes` bytes of UTF-8.
QString randomText(int bytes) {
  QString out;
  int size = 0;
  while (size < bytes) {
    const QString line = QString::fromUtf8(pick(kLines));
    out += line;
    out += QStringLiteral("\r\n");
    size += int(line.toUtf8().size()) + 2;
  }
  return out;
}

int randomTextBytes() { return 2048 + int(g_rng() % (20 * 1024 - 2048 + 1)); }

TranscriptRecord randomRecord(const QDate &day) {
  TranscriptRecord r;
  r.ajmc = QString::fromUtf8(pick(kPlaces)) + randomName() + QString::fromUtf8(pick(kCases)) +
           QStringLiteral("案");
  r.thlx = QString::fromUtf8(pick(kTypes));
  r.rylx = QStringLiteral("证人");
  r.thcs = QString::number(1 + g_rng() % 3);
  const QDateTime start(day, QTime(8 + int(g_rng() % 9), int(g_rng() % 60)));
  r.thkssj = TranscriptTimeText(start, true);
  r.thjssj = TranscriptTimeText(start.addSecs(3600), true);
  r.thdd = QStringLiteral("第一询问室");
  r.thr = randomName() + QStringLiteral("、") + randomName();
  r.jlr = randomName();
  r.thdx_xm = randomName();
  r.thdx_xb = QString::fromUtf8(pick(kSexes));
  r.thdx_xl = QStringLiteral("大学本科");
  r.thdx_csrq = BirthDateText(QDate(1960 + int(g_rng() % 40), 1 + int(g_rng() % 12), 1 + int(g_rng() % 28)));
  r.thdx_nl = QStringLiteral("35");
  r.thdx_mz = QStringLiteral("汉族");
  r.thdx_zzmm = QStringLiteral("群众");
  r.thdx_jg = QString::fromUtf8(pick(kPlaces));
  r.thdx_gj = QStringLiteral("中国");
  r.thdx_sfzm = QStringLiteral("110101198001011234");
  r.thdx_zw = QStringLiteral("某某公司职员");
  r.thdx_jtzz = QString::fromUtf8(pick(kPlaces)) + QStringLiteral("幸福路") +
                QString::number(g_rng() % 300) + QStringLiteral("号");
  r.thdx_lxfs = QStringLiteral("139") + QString::number(10000000 + g_rng() % 89999999);
  r.thnr = randomText(randomTextBytes());
  r.sfjm = 0;
  r.cuserno = QStringLiteral("admin");
  return r;
}

// The first stored day; 100 transcripts a day, so 100,000 cover about three years.
const QDate kFirstDay(2021, 1, 1);
const int kPerDay = 100;

void fill(db::Connection &c) {
  QElapsedTimer clock;
  clock.start();
  const QString sql = QStringLiteral(
      "INSERT INTO THXX (AJBH, ajmc, thlx, rylx, thcs, thkssj, thjssj, thdd, thr, jlr, thdx_xm, "
      "thdx_cym, thdx_xb, thdx_xl, thdx_csrq, thdx_nl, thdx_mz, thdx_zzmm, thdx_jg, thdx_gj, "
      "thdx_sfzm, thdx_zw, thdx_jtzz, thdx_lxfs, thdx_ay, thdx_rddb, thnr, sfjm, cuserno) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  const int batch = 5000;
  for (int done = 0; done < g_rows;) {
    db::Transaction t(c);
    for (int k = 0; k < batch && done < g_rows; ++k, ++done) {
      const QDate day = kFirstDay.addDays(done / kPerDay);
      const TranscriptRecord r = randomRecord(day);
      const QString ajbh = day.toString(QStringLiteral("yyyyMMdd")) +
                           QStringLiteral("%1").arg(done % kPerDay + 1, 3, 10, QLatin1Char('0'));
      c.exec(sql, {ajbh, r.ajmc, r.thlx, r.rylx, r.thcs, r.thkssj, r.thjssj, r.thdd, r.thr, r.jlr,
                   r.thdx_xm, r.thdx_cym, r.thdx_xb, r.thdx_xl, r.thdx_csrq, r.thdx_nl, r.thdx_mz,
                   r.thdx_zzmm, r.thdx_jg, r.thdx_gj, r.thdx_sfzm, r.thdx_zw, r.thdx_jtzz,
                   r.thdx_lxfs, r.thdx_ay, r.thdx_rddb, r.thnr, QString::number(r.sfjm),
                   r.cuserno});
    }
    t.commit();
  }
  std::fprintf(stderr, "filled %d transcripts in %.1f s\n", g_rows, clock.elapsed() / 1000.0);
}

TranscriptFilters noFilter() {
  TranscriptFilters f;
  f.interviewType = f.sex = records::allEntriesText();
  f.rowLimit = records::defaultRowLimit();
  return f;
}

void runSearch(benchmark::State &state, const TranscriptFilters &f) {
  if (qEnvironmentVariableIsSet("TARVELON_BENCH_PLANS")) {
    const auto st = records::buildSearch(f);
    const auto plan = SharedConnection().query("EXPLAIN QUERY PLAN " + st.sql, st.values);
    for (int i = 0; i < plan.count(); ++i)
      std::fprintf(stderr, "plan %s: %s\n", st.sql.mid(st.sql.indexOf("WHERE")).toUtf8().constData(),
                   plan.value(i, plan.fieldNames().size() - 1).toString().toUtf8().constData());
  }
  int rows = 0;
  for (auto _ : state) {
    const auto rs = records::runSearch(SharedConnection(), records::buildSearch(f));
    rows = rs.count();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}

void BM_SearchNoFilter(benchmark::State &state) { runSearch(state, noFilter()); }

// A common name fills the limit quickly; a name nobody has reads every row.
void BM_SearchName(benchmark::State &state) {
  TranscriptFilters f = noFilter();
  f.name = state.range(0) ? QStringLiteral("王伟") : QStringLiteral("欧阳无名");
  runSearch(state, f);
}

void BM_SearchCaseName(benchmark::State &state) {
  TranscriptFilters f = noFilter();
  f.caseName = state.range(0) ? QStringLiteral("交通肇事") : QStringLiteral("不存在的案由");
  runSearch(state, f);
}

// A week, both days ticked; only a start day near the end (the newest-first
// order meets its rows at once); only an end day near the beginning (they
// come last); only a start day near the beginning (nearly every row matches).
void BM_SearchDates(benchmark::State &state) {
  TranscriptFilters f = noFilter();
  const QDate mid = kFirstDay.addDays(g_rows / kPerDay / 2);
  switch (state.range(0)) {
  case 0:
    f.startChecked = f.endChecked = true;
    f.start = mid;
    f.end = mid.addDays(6);
    break;
  case 1:
    f.startChecked = true;
    f.start = kFirstDay.addDays(g_rows / kPerDay - 30);
    break;
  case 2:
    f.endChecked = true;
    f.end = kFirstDay.addDays(30);
    break;
  default:
    f.startChecked = true;
    f.start = kFirstDay.addDays(30);
    break;
  }
  runSearch(state, f);
}

// An interview type with a name nobody has: the type alone matches a quarter.
void BM_SearchTypeAndName(benchmark::State &state) {
  TranscriptFilters f = noFilter();
  f.interviewType = QStringLiteral("证人询问");
  f.name = QStringLiteral("欧阳无名");
  runSearch(state, f);
}

void BM_SearchNameAndDates(benchmark::State &state) {
  TranscriptFilters f = noFilter();
  f.name = QStringLiteral("张");
  f.sex = QStringLiteral("女");
  f.startChecked = f.endChecked = true;
  f.start = kFirstDay.addDays(200);
  f.end = kFirstDay.addDays(400);
  runSearch(state, f);
}

// The editor's first save of a transcript: numbering, insert and text, in
// one transaction. Days after the stored ones, a new day every 900 saves.
void BM_SaveInsert(benchmark::State &state) {
  db::Connection &c = SharedConnection();
  static int saved = 0;
  std::vector<TranscriptRecord> recs;
  for (int i = 0; i < 64; ++i) recs.push_back(randomRecord(QDate::currentDate()));
  int i = 0;
  for (auto _ : state) {
    const QDate day = QDate(2030, 1, 1).addDays(saved++ / 900);
    benchmark::DoNotOptimize(insertTranscript(c, recs[i++ % recs.size()], day));
  }
}

// A later save: every value of an existing row rewritten, a new text included.
void BM_SaveUpdate(benchmark::State &state) {
  db::Connection &c = SharedConnection();
  std::vector<TranscriptRecord> recs;
  for (int i = 0; i < 64; ++i) recs.push_back(randomRecord(kFirstDay));
  int i = 0;
  for (auto _ : state) {
    const int n = int(g_rng() % g_rows);
    const QString ajbh = kFirstDay.addDays(n / kPerDay).toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral("%1").arg(n % kPerDay + 1, 3, 10, QLatin1Char('0'));
    if (!updateTranscript(c, ajbh, recs[i++ % recs.size()])) state.SkipWithError("no such row");
  }
}

// The list's delete, of stored rows from the oldest on.
void BM_Delete(benchmark::State &state) {
  static qint64 next = 1;
  for (auto _ : state) benchmark::DoNotOptimize(deleteTranscript(SharedConnection(), next++));
}

} // namespace

BENCHMARK(BM_SearchNoFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchName)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCaseName)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDates)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTypeAndName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNameAndDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (const QByteArray rows = qgetenv("TARVELON_BENCH_ROWS"); !rows.isEmpty()) g_rows = rows.toInt();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_folder = std::make_unique<TestFolder>();
  if (!g_folder->ok()) return 1;
  g_folder->loginAdmin();
  fill(SharedConnection());
  // Statements to try before measuring (an index under consideration, a pragma).
  if (const QByteArray extra = qgetenv("TARVELON_BENCH_SQL"); !extra.isEmpty())
    SharedConnection().execScript(QString::fromUtf8(extra));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_folder.reset();
  return 0;
}
