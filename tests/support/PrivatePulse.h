#pragma once
// A PulseAudio sound service of the test's own: a null sink "speakers" (what
// is played there can be recorded from its monitor) and a null source
// "microphone" as the default source. While it lives, this process's sound
// clients talk to it and to no other. Needs the pulseaudio and
// pulseaudio-utils packages; running() is false with the reason otherwise.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivatePulse {
public:
  PrivatePulse();
  ~PrivatePulse();
  bool running() const { return m_running; }
  QString whyNot() const { return m_whyNot; }

  // Records what reaches "speakers" as mono 16-bit samples at `rate`, from
  // now until stopListening().
  bool listen(int rate);
  QByteArray stopListening();

  // The service dies at once (killed), as when the sound hardware's
  // service crashes: its clients lose their devices.
  void crash();
  // The service stops answering (SIGSTOP), as a hung sound service or a
  // stalled USB device does, until it is resumed (SIGCONT). However the test
  // ends, the service is resumed and ended with this object.
  void freeze();
  void resume();

private:
  QTemporaryDir m_dir;
  QProcess m_daemon, m_recorder;
  bool m_running = false;
  QString m_whyNot;
  QByteArray m_oldServer;
};
