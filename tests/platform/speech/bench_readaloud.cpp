// Read-aloud benchmark: a 20,000-character transcript spoken by the Mandarin
// voice through the sound card output into a sound service of the
// benchmark's own (a null sink), once as 200 lines and once as a single
// line. Measures the time from handing the text over to the first audible
// sound reaching the device, the extra memory while speaking, and how long
// pausing and letting the voice go take. Run by hand:
//   build/tests/bench_readaloud [seconds of speaking]
#include "platform/speech/EspeakVoice.h"
#include "support/BenchFigure.h"
#include "support/PrivatePulse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <atomic>

using namespace speech;

namespace {

constexpr int Characters = 20000;

double rssMb() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / 1e6 : 0;
}

// The sound card output, noting when the first audible sample is handed to it.
class TimedOutput : public AudioOutput {
public:
  explicit TimedOutput(QElapsedTimer *since, std::atomic<qint64> *firstSoundMs)
      : m_real(createSoundCardOutput()), m_since(since), m_first(firstSoundMs) {}
  bool open(int sampleRate, QString *error) override { return m_real->open(sampleRate, error); }
  qint64 bytesFree() override { return m_real->bytesFree(); }
  void write(const QByteArray &pcm) override {
    if (*m_first < 0) {
      const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
      if (std::any_of(s, s + pcm.size() / 2, [](qint16 v) { return std::abs(v) > 500; }))
        *m_first = m_since->elapsed();
    }
    m_real->write(pcm);
  }
  void suspend() override { m_real->suspend(); }
  void resume() override { m_real->resume(); }

private:
  std::unique_ptr<AudioOutput> m_real;
  QElapsedTimer *m_since;
  std::atomic<qint64> *m_first;  // written on the voice's player thread
};

QStringList transcript(int lineLength) {
  const QString sentence = QStringLiteral("问：你于二〇二六年三月五日晚上在什么地方？答：我在家里，和妻子一起看电视，大约3。5小时。");
  QString text;
  while (text.size() < Characters) text += sentence;
  text.truncate(Characters);
  QStringList lines;
  for (int i = 0; i < text.size(); i += lineLength) lines << text.mid(i, lineLength);
  return lines;
}

bool run(const char *name, const QStringList &lines, int seconds) {
  std::printf("-- %s (%lld lines)\n", name, qlonglong(lines.size()));
  QElapsedTimer since;
  std::atomic<qint64> firstSound{-1};
  auto voice = std::make_unique<EspeakVoice>(std::make_unique<TimedOutput>(&since, &firstSound));
  QString error;
  if (voice->connect(&error) != Reply::Done) {
    std::printf("no voice: %s\n", qPrintable(error));
    return false;
  }
  const double before = rssMb();
  double peak = before;
  since.start();
  for (const QString &line : lines) voice->speak(line);
  while (since.elapsed() < seconds * 1000) {
    QTest::qWait(100);
    peak = std::max(peak, rssMb());
  }
  QElapsedTimer t;
  t.start();
  voice->pause(nullptr);
  const double pauseMs = t.nsecsElapsed() / 1e6;
  t.restart();
  voice.reset();
  const double releaseMs = t.nsecsElapsed() / 1e6;
  const qint64 first = firstSound;
  benchFigure("time from reading to the first sound", first, "ms", "<= 300", first >= 0 && first <= 300);
  benchFigure("extra memory while speaking", peak - before, "MB", "<= 30", peak - before <= 30);
  benchFigure("pause returns after", pauseMs, "ms", "<= 200", pauseMs <= 200);
  benchFigure("letting the voice go (close, end) returns after", releaseMs, "ms", "<= 200", releaseMs <= 200);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  PrivatePulse pulse;  // before anything asks for a sound device
  if (!pulse.running()) {
    std::printf("no sound service: %s\n", qPrintable(pulse.whyNot()));
    return 1;
  }
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;
  const bool ok = run("20,000 characters in lines of 100", transcript(100), seconds) &&
                  run("20,000 characters in one line", transcript(Characters), seconds);
  return ok ? 0 : 1;
}
