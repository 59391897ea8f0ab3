#include "platform/speech/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <vector>

namespace speech {
namespace {

// Qt's PulseAudio sink in push mode asks the service to drain the stream at
// each underrun and is called back when that is done, also after the sink
// was stopped; a sink destroyed meanwhile takes the program down. So a sink,
// once made, stays for the program's life: each output takes one that no
// other output uses, starts it, and stops it when done. Used on the sound
// thread only.
class SinkShelf {
public:
  QAudioSink *take(const QAudioDevice &device, const QAudioFormat &format) {
    for (Kept &k : m_kept)
      if (!k.inUse && k.device == device.id() && k.format == format) {
        k.inUse = true;
        return k.sink;
      }
    m_kept.push_back({device.id(), format, new QAudioSink(device, format), true});
    return m_kept.back().sink;
  }
  void giveBack(QAudioSink *sink) {
    sink->stop();
    for (Kept &k : m_kept)
      if (k.sink == sink) k.inUse = false;
  }

private:
  struct Kept {
    QByteArray device;
    QAudioFormat format;
    QAudioSink *sink;
    bool inUse;
  };
  std::vector<Kept> m_kept;
};

SinkShelf &shelf() {
  static SinkShelf *const kept = new SinkShelf;  // never destroyed, as its sinks
  return *kept;
}

// QAudioSink in push mode: suspend() and resume() stop and continue the
// sound at the sample where it was.
class SoundCardOutput : public AudioOutput {
public:
  ~SoundCardOutput() override {
    if (m_sink) shelf().giveBack(m_sink);
  }
  bool open(int sampleRate, QString *error) override {
    if (m_sink) return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      if (error)
        *error = QStringLiteral("找不到声音输出设备（需要 PulseAudio 声音服务，请安装 pulseaudio "
                                "软件包并检查声卡）");
      return false;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
      if (error)
        *error = QStringLiteral("声音输出设备“%1”不支持单声道 16 位 %2 Hz 的声音")
                     .arg(device.description())
                     .arg(sampleRate);
      return false;
    }
    m_sink = shelf().take(device, format);
    m_io = m_sink->start();
    if (!m_io) {
      if (error) *error = QStringLiteral("声音输出设备“%1”无法打开").arg(device.description());
      shelf().giveBack(std::exchange(m_sink, nullptr));
      return false;
    }
    return true;
  }
  qint64 bytesFree() override { return m_sink ? m_sink->bytesFree() : 0; }
  void write(const QByteArray &pcm) override {
    if (m_io) m_io->write(pcm);
  }
  void suspend() override {
    if (m_sink) m_sink->suspend();
  }
  void resume() override {
    if (m_sink) m_sink->resume();
  }

private:
  QAudioSink *m_sink = nullptr;
  QIODevice *m_io = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput> createSoundCardOutput() { return std::make_unique<SoundCardOutput>(); }

} // namespace speech
