// Time of one transcript's export to a word-processor document through
// LibreOffice: the first export (the office's start included, a fresh
// profile) and the following ones with the office running. Not a test:
//   build/tests/bench_wordexport [exports] [--visible]
// --visible runs the office with windows (needs a display) and leaves each
// document shown, as the program does.
#include "platform/wordproc/LibreOfficeWriter.h"
#include "records/docplan/ExportPlan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int exports = args.size() > 1 && args.at(1).toInt() > 1 ? args.at(1).toInt() : 10;
  const bool visible = args.contains(QStringLiteral("--visible"));
  const int pairsAt = args.indexOf(QStringLiteral("--pairs"));
  const int pairs = pairsAt > 0 && pairsAt + 1 < args.size() ? args.at(pairsAt + 1).toInt() : 40;

  // A transcript of 40 (--pairs N) questions and answers.
  TranscriptRecord row;
  row.ajmc = QStringLiteral("某公司安全生产事故案");
  row.thdx_xm = QStringLiteral("张三");
  row.thdx_xb = QStringLiteral("男");
  row.thdx_csrq = QStringLiteral("1980-03-07");
  row.thkssj = QStringLiteral("2026-03-09 09:05");
  row.thjssj = QStringLiteral("2026-03-09 10:30");
  for (int i = 0; i < pairs; ++i)
    row.thnr += QStringLiteral("问：第%1个问题，请你如实说明当时的情况？\r\n答：当时我在车间，看到设备突然停止运转，随即报告了班长。\r\n")
                    .arg(i + 1);
  docplan::PlanSettings settings{QStringLiteral("XX区安监局"), QStringLiteral("XX区安监局"),
                                 QStringLiteral("1"), QDate::currentDate()};

  QTemporaryDir dir;
  wordproc::OfficeSettings s;
  s.headless = !visible;
  s.profileDir = dir.filePath(QStringLiteral("profile"));
  s.pluginDir = QStringLiteral(TARVELON_PLUGIN_DIR);

  wordproc::DocumentJob job;
  job.templatePath = QStringLiteral(TARVELON_KIT_DIR "/提问模板/询问模版.doc");
  job.caption = QStringLiteral("询问笔录");
  QVector<qint64> times;
  QElapsedTimer clock;
  try {
    std::unique_ptr<wordproc::LibreOfficeWriter> office = wordproc::LoadLibreOfficeWriter(s);
    for (int i = 0; i < exports; ++i) {
      clock.start();
      job.targetPath = dir.filePath(QStringLiteral("export%1.doc").arg(i));
      job.content = docplan::exportContent(row, settings);
      office->produce(job);
      times << clock.elapsed();
    }
    office->shutdown(false);
  } catch (const wordproc::Error &e) {
    std::fprintf(stderr, "export %lld failed: %s\n", qint64(times.size()) + 1, e.what());
    return 1;
  }

  std::printf("first export (office start included): %lld ms\n", times.first());
  QVector<qint64> rest = times.mid(1);
  std::sort(rest.begin(), rest.end());
  if (!rest.isEmpty())
    std::printf("following exports (%lld): min %lld ms, median %lld ms, max %lld ms\n",
                qint64(rest.size()), rest.first(), rest.at(rest.size() / 2), rest.last());
  return 0;
}
