// The Mandarin voice: rate steps, real espeak-ng synthesis, pause and resume
// played into an output that stands in for the sound card, long texts, and
// the real sound output into a sound service of the test's own.
#include "platform/speech/EspeakEngine.h"
#include "platform/speech/EspeakVoice.h"
#include "platform/speech/PcmQueue.h"
#include "platform/speech/SpeechRate.h"
#include "support/PrivatePulse.h"

#include <QtTest>

#include <mutex>

using namespace speech;

namespace {

// Plays nothing: takes a fixed slice per feed, like a sound card draining its
// buffer, and keeps every byte it was given. Played on the voice's player
// thread, read by the test.
class TestOutput : public AudioOutput {
public:
  struct State {
    QString openError;
    qsizetype playedBytes() const {
      std::lock_guard<std::mutex> lock(mutex);
      return played.size();
    }
    mutable std::mutex mutex;
    QByteArray played;
    bool suspended = false;
  };
  explicit TestOutput(std::shared_ptr<State> s) : m_s(std::move(s)) {}
  bool open(int, QString *error) override {
    if (m_s->openError.isEmpty()) return true;
    if (error) *error = m_s->openError;
    return false;
  }
  qint64 bytesFree() override {
    std::lock_guard<std::mutex> lock(m_s->mutex);
    return m_s->suspended ? 0 : 2205;
  }
  void write(const QByteArray &pcm) override {
    std::lock_guard<std::mutex> lock(m_s->mutex);
    m_s->played += pcm;
  }
  void suspend() override {
    std::lock_guard<std::mutex> lock(m_s->mutex);
    m_s->suspended = true;
  }
  void resume() override {
    std::lock_guard<std::mutex> lock(m_s->mutex);
    m_s->suspended = false;
  }

private:
  std::shared_ptr<State> m_s;
};

// Seconds from the first to the last sample louder than a whisper.
double audibleSeconds(const QByteArray &pcm, int rate) {
  const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
  const qsizetype count = pcm.size() / 2;
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < count; ++i)
    if (std::abs(samples[i]) > 500) {
      if (first < 0) first = i;
      last = i;
    }
  return first < 0 ? 0 : double(last - first) / rate;
}

QString repeated(const QString &sentence, int characters) {
  QString text;
  while (text.size() < characters) text += sentence;
  return text.left(characters);
}

QByteArray synthesized(const QStringList &texts, int step) {
  PcmQueue q;
  for (const QString &t : texts) espeak::synthesize(t, wordsPerMinute(step), q);
  return q.take(q.size());
}

} // namespace

class TestSpeech : public QObject {
  Q_OBJECT
  // Started before anything asks for a sound device, so that the sound
  // output finds this service.
  std::unique_ptr<PrivatePulse> m_pulse;

private slots:
  void initTestCase() {
    QString error;
    QVERIFY2(espeak::ready(&error), qPrintable(error));
    m_pulse = std::make_unique<PrivatePulse>();
  }
  void cleanupTestCase() { m_pulse.reset(); }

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
    QCOMPARE(voice.connect(&error), Reply::Failed);
    QCOMPARE(error, state->openError);
    voice.speak(QStringLiteral("测试"));  // ignored, no crash
  }

  // Pausing stops the sound where it is; resuming goes on from that sample:
  // in the end every synthesised sample was played once, and the sound is the
  // length of the two lines (espeak's output varies by a few samples per run).
  void pauseAndResumeContinueAtTheSameSample() {
    auto state = std::make_shared<TestOutput::State>();
    EspeakVoice voice(std::make_unique<TestOutput>(state));
    QCOMPARE(voice.connect(nullptr), Reply::Done);
    voice.setRate(0);
    const QStringList lines{QStringLiteral("问：案发当天你在哪里？"),
                            QStringLiteral("答：我在家里看电视，大约3。5小时。")};
    for (const QString &l : lines) voice.speak(l);

    QTRY_VERIFY_WITH_TIMEOUT(state->playedBytes() > 8000, 5000);
    QCOMPARE(voice.pause(nullptr), Reply::Done);
    const qsizetype atPause = state->playedBytes();
    QTest::qWait(300);
    QCOMPARE(state->playedBytes(), atPause);  // nothing plays while paused
    QVERIFY(!voice.finished());

    QCOMPARE(voice.resume(nullptr), Reply::Done);
    QTRY_VERIFY_WITH_TIMEOUT(voice.finished(), 20000);
    QCOMPARE(qint64(state->playedBytes()), voice.bytesSynthesised());
    const double expected = synthesized(lines, 0).size();
    QVERIFY(qAbs(state->playedBytes() - expected) < expected * 0.01);
  }

  // What reaches the sound device is the voice's own output, as long and as
  // loud: played through the sound card output into a null sink and
  // recorded back from its monitor.
  void soundCardPlaysTheWholeVoice() {
    if (!m_pulse->running()) QSKIP(qPrintable(QStringLiteral("no sound service: ") + m_pulse->whyNot()));
    EspeakVoice voice(createSoundCardOutput());
    QString error;
    QVERIFY2(voice.connect(&error) == Reply::Done, qPrintable(error));
    const QStringList lines{QStringLiteral("问：案发当天你在哪里？"),
                            QStringLiteral("答：我在家里看电视，大约3。5小时。")};
    QVERIFY(m_pulse->listen(espeak::sampleRate()));
    QTest::qWait(300);
    for (const QString &l : lines) voice.speak(l);
    QTRY_VERIFY_WITH_TIMEOUT(voice.finished(), 20000);
    QTest::qWait(800);  // what the device still holds
    const QByteArray heard = m_pulse->stopListening();
    const QByteArray spoken = synthesized(lines, 0);
    const double heardSeconds = audibleSeconds(heard, espeak::sampleRate());
    const double spokenSeconds = audibleSeconds(spoken, espeak::sampleRate());
    const QString why = QStringLiteral("heard %1 s of %2 s recorded, spoken %3 s")
                            .arg(heardSeconds)
                            .arg(heard.size() / 2.0 / espeak::sampleRate())
                            .arg(spokenSeconds);
    qInfo("%s", qPrintable(why));
    QVERIFY2(spokenSeconds > 2, qPrintable(why));
    QVERIFY2(qAbs(heardSeconds - spokenSeconds) < 0.25, qPrintable(why));
  }

  // A long text is synthesised only a few seconds ahead of what plays, and
  // pausing and letting the voice go (closing the editor, ending the
  // program) return at once, also in the middle of a very long line.
  void longTextsStayLight_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("charactersPerLine");
    QTest::newRow("14,000 characters in lines") << 140 << 100;
    QTest::newRow("one line of 30,000 characters") << 1 << 30000;
  }
  void longTextsStayLight() {
    QFETCH(int, lines);
    QFETCH(int, charactersPerLine);
    auto state = std::make_shared<TestOutput::State>();
    auto voice = std::make_unique<EspeakVoice>(std::make_unique<TestOutput>(state));
    QCOMPARE(voice->connect(nullptr), Reply::Done);
    const QString line = repeated(QStringLiteral("问：你于二〇二六年三月五日在什么地方？答：我在家里，和妻子一起看电视。"),
                                  charactersPerLine);
    for (int i = 0; i < lines; ++i) voice->speak(line);
    QTest::qWait(1500);
    const qint64 ahead = voice->bytesSynthesised() - state->playedBytes();
    QVERIFY2(state->playedBytes() > 0, "nothing played");
    QVERIFY2(ahead < 4 * 2 * espeak::sampleRate(), qPrintable(QString::number(ahead)));  // under 4 s of sound

    QElapsedTimer t;
    t.start();
    QCOMPARE(voice->pause(nullptr), Reply::Done);
    QVERIFY2(t.elapsed() < 200, qPrintable(QString::number(t.elapsed())));
    voice.reset();
    QVERIFY2(t.elapsed() < 200, qPrintable(QString::number(t.elapsed())));
  }

  void speakingReturnsAtOnce() {
    auto state = std::make_shared<TestOutput::State>();
    EspeakVoice voice(std::make_unique<TestOutput>(state));
    QCOMPARE(voice.connect(nullptr), Reply::Done);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i) voice.speak(QStringLiteral("这是一段较长的笔录内容，用来检查朗读不会阻塞窗口。"));
    QVERIFY(t.elapsed() < 200);
  }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
