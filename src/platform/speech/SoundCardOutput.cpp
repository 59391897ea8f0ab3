#include "platform/speech/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace speech {
namespace {

// QAudioSink in push mode: suspend() and resume() stop and continue the
// sound at the sample where it was.
class SoundCardOutput : public AudioOutput {
public:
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
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_io = m_sink->start();
    if (!m_io) {
      if (error) *error = QStringLiteral("声音输出设备“%1”无法打开").arg(device.description());
      m_sink.reset();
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
  std::unique_ptr<QAudioSink> m_sink;
  QIODevice *m_io = nullptr;
};

} // namespace

std::unique_ptr<AudioOutput> createSoundCardOutput() { return std::make_unique<SoundCardOutput>(); }

} // namespace speech
