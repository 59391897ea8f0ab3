// The Mandarin voice: rate steps, real espeak-ng synthesis, and pause and
// resume played into an output that stands in for the sound card.
#include "platform/speech/EspeakEngine.h"
#include "platform/speech/EspeakVoice.h"
#include "platform/speech/PcmQueue.h"
#include "platform/speech/SpeechRate.h"

#include <QtTest>

using namespace speech;

namespace {

// Plays nothing: takes a fixed slice per feed, like a sound card draining its
// buffer, and keeps every byte it was given.
class TestOutput : public AudioOutput {
public:
  struct State {
    QByteArray played;
    bool suspended = false;
    QString openError;
  };
  explicit TestOutput(std::shared_ptr<State> s) : m_s(std::move(s)) {}
  bool open(int, QString *error) override {
    if (m_s->openError.isEmpty()) return true;
    if (error) *error = m_s->openError;
    return false;
  }
  qint64 bytesFree() override { return m_s->suspended ? 0 : 2205; }
  void write(const QByteArray &pcm) override { m_s->played += pcm; }
  void suspend() override { m_s->suspended = true; }
  void resume() override { m_s->suspended = false; }

private:
  std::shared_ptr<State> m_s;
};

QByteArray synthesized(const QStringList &texts, int step) {
  PcmQueue q;
  for (const QString &t : texts) espeak::synthesize(t, wordsPerMinute(step), q);
  return q.take(q.size());
}

} // namespace

class TestSpeech : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    QString error;
    QVERIFY2(espeak::ready(&error), qPrintable(error));
  }

  void standardIsNaturalAndStepsStayInEspeaksRange() {
    QCOMPARE(wordsPerMinute(0), StandardWordsPerMinute);
    QVERIFY(wordsPerMinute(MinRate) >= 80);   // espeak's slowest
    QVERIFY(wordsPerMinute(MaxRate) <= 450);  // and fastest
    QCOMPARE(wordsPerMinute(MaxRate + 3), wordsPerMinute(MaxRate));
    QCOMPARE(wordsPerMinute(MinRate - 3), wordsPerMinute(MinRate));
  }

  void everyStepIsAudiblyDifferent() {
    for (int step = MinRate; step < MaxRate; ++step) {
      const double ratio = double(wordsPerMinute(step + 1)) / wordsPerMinute(step);
      QVERIFY2(ratio > 1.05, qPrintable(QString::number(step)));
    }
  }

  void fasterAndSlowerChangeTheSpokenLength_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("minRatio");  // spoken length against the standard
    QTest::addColumn<double>("maxRatio");
    QTest::newRow("快 +5") << 5 << 0.55 << 0.85;
    QTest::newRow("慢 -5") << -5 << 1.2 << 1.8;
  }
  void fasterAndSlowerChangeTheSpokenLength() {
    QFETCH(int, step);
    QFETCH(double, minRatio);
    QFETCH(double, maxRatio);
    const QStringList text{QStringLiteral("问：你叫什么名字？答：我叫张三，今年三十五岁。")};
    const double standard = synthesized(text, 0).size();
    QVERIFY(standard > 22050);  // more than half a second of sound
    const double ratio = synthesized(text, step).size() / standard;
    QVERIFY2(ratio >= minRatio && ratio <= maxRatio, qPrintable(QString::number(ratio)));
  }

  void rateOutsideTheRangeIsRefusedAndKept() {
    EspeakVoice voice(std::make_unique<TestOutput>(std::make_shared<TestOutput::State>()));
    QVERIFY(voice.setRate(10));
    QVERIFY(!voice.setRate(11));
    QCOMPARE(voice.rate(), 10);
    QVERIFY(voice.setRate(-10));
    QVERIFY(!voice.setRate(-11));
    QCOMPARE(voice.rate(), -10);
  }

  void noSoundOutputIsReportedWithThePackage() {
    auto state = std::make_shared<TestOutput::State>();
    state->openError = QStringLiteral("找不到声音输出设备（请安装 pulseaudio 软件包）");
    EspeakVoice voice(std::make_unique<TestOutput>(state));
    QString error;
    QVERIFY(!voice.connect(&error));
    QCOMPARE(error, state->openError);
    voice.speak(QStringLiteral("测试"));  // ignored, no crash
  }

  // Pausing stops the sound where it is; resuming goes on from that sample:
  // in the end every synthesised sample was played once, and the sound is the
  // length of the two lines (espeak's output varies by a few samples per run).
  void pauseAndResumeContinueAtTheSameSample() {
    auto state = std::make_shared<TestOutput::State>();
    EspeakVoice voice(std::make_unique<TestOutput>(state));
    QVERIFY(voice.connect(nullptr));
    voice.setRate(0);
    const QStringList lines{QStringLiteral("问：案发当天你在哪里？"),
                            QStringLiteral("答：我在家里看电视，大约3。5小时。")};
    for (const QString &l : lines) voice.speak(l);

    QTRY_VERIFY_WITH_TIMEOUT(state->played.size() > 8000, 5000);
    voice.pause();
    const qsizetype atPause = state->played.size();
    QTest::qWait(300);
    QCOMPARE(state->played.size(), atPause);  // nothing plays while paused
    QVERIFY(!voice.finished());

    voice.resume();
    QTRY_VERIFY_WITH_TIMEOUT(voice.finished(), 20000);
    QCOMPARE(qint64(state->played.size()), voice.bytesSynthesised());
    const double expected = synthesized(lines, 0).size();
    QVERIFY(qAbs(state->played.size() - expected) < expected * 0.01);
  }

  void speakingReturnsAtOnce() {
    auto state = std::make_shared<TestOutput::State>();
    EspeakVoice voice(std::make_unique<TestOutput>(state));
    QVERIFY(voice.connect(nullptr));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i) voice.speak(QStringLiteral("这是一段较长的笔录内容，用来检查朗读不会阻塞窗口。"));
    QVERIFY(t.elapsed() < 200);
  }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
