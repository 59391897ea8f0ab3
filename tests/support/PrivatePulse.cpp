/*
 * Runs a pulseaudio daemon of the test's own whose files and socket live in a temporary folder,
 * and points PULSE_SERVER at that socket once it exists. listen() starts parec on the monitor of
 * the "speakers" sink and stopListening() ends it and hands back the samples. crash(), freeze()
 * and resume() act on the daemon with signals. The destructor ends any recording, resumes the
 * daemon, puts PULSE_SERVER back and ends the daemon.
 */
#include "support/PrivatePulse.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>

PrivatePulse::PrivatePulse() {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
    m_whyNot = QStringLiteral("pulseaudio or parec not installed (packages pulseaudio, pulseaudio-utils)");
    return;
  }
  // HOME and the runtime and state paths all point into the temporary folder, so the daemon keeps
  // its files there.
  const QString socket = m_dir.filePath(QStringLiteral("native"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), m_dir.path());
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
  env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.path());
  m_daemon.setProcessEnvironment(env);
  m_daemon.setProcessChannelMode(QProcess::MergedChannels);
  // With -n only the modules named by -L are loaded; auth-anonymous lets clients connect without a
  // cookie, and an exit-idle-time of -1 keeps the daemon up while no client is connected.
  m_daemon.start(daemon, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=false"),
                          QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=true"),
                          QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket),
                          QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers"),
                          QStringLiteral("-L"), QStringLiteral("module-null-source source_name=microphone")});
  m_daemon.waitForStarted(3000);
  QElapsedTimer waited;
  waited.start();
  // The socket file appears once the native protocol module listens; the wait ends early if the
  // daemon exits, and after 5 seconds at most.
  while (!QFile::exists(socket) && m_daemon.state() == QProcess::Running && waited.elapsed() < 5000)
    QThread::msleep(20);
  if (!QFile::exists(socket)) {
    m_daemon.kill();
    m_daemon.waitForFinished(2000);
    // The daemon is ended first, so its merged output up to then gives the reason.
    m_whyNot = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(m_daemon.readAll());
    return;
  }
  // An empty PULSE_SERVER before is unset, not set empty, afterwards.
  m_oldServer = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
  m_running = true;
}

PrivatePulse::~PrivatePulse() {
  stopListening();
  if (!m_running) return;
  resume();  // a stopped process would not take the signal to end
  if (m_oldServer.isEmpty())
    qunsetenv("PULSE_SERVER");
  else
    qputenv("PULSE_SERVER", m_oldServer);
  // Asked to end first, then killed if it is still there after 3 seconds.
  m_daemon.terminate();
  if (!m_daemon.waitForFinished(3000)) {
    m_daemon.kill();
    m_daemon.waitForFinished(2000);
  }
}

bool PrivatePulse::listen(int rate) {
  if (!m_running) return false;
  // Raw mono s16le is 2 bytes a sample: at a rate of 48000, one second is 96000 bytes. The output
  // gathers in the process's buffer until stopListening() reads it.
  m_recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=speakers.monitor"), QStringLiteral("--raw"),
                                             QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                             QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--latency-msec=20")});
  return m_recorder.waitForStarted(3000);
}

QByteArray PrivatePulse::stopListening() {
  // Empty when nothing is being recorded.
  if (m_recorder.state() == QProcess::NotRunning) return {};
  m_recorder.terminate();
  m_recorder.waitForFinished(3000);
  return m_recorder.readAllStandardOutput();
}

void PrivatePulse::crash() {
  if (m_daemon.state() == QProcess::NotRunning) return;
  m_daemon.kill();
  m_daemon.waitForFinished(3000);
}

void PrivatePulse::freeze() {
  if (m_daemon.state() == QProcess::Running) ::kill(pid_t(m_daemon.processId()), SIGSTOP);
}

void PrivatePulse::resume() {
  if (m_daemon.state() == QProcess::Running) ::kill(pid_t(m_daemon.processId()), SIGCONT);
}
