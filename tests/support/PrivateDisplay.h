#pragma once
// An X server of the test's own (Xvfb on a free display), for an office that
// shows its documents as it does on the user's screen; DISPLAY points at it
// while the object lives, so processes started meanwhile use it.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

class PrivateDisplay {
public:
  PrivateDisplay() {
    m_oldDisplay = qgetenv("DISPLAY");
    // Displays far above those people and other tests use, from a random
    // place so that tests running at once rarely try the same one.
    const int first = 400 + int(QRandomGenerator::global()->bounded(500));
    for (int n = first; n < first + 20 && !m_ok; ++n) {
      const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      m_server.setProgram(QStringLiteral("Xvfb"));
      m_server.setArguments({QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                             QStringLiteral("-noreset")});
      m_server.setStandardOutputFile(QProcess::nullDevice());
      m_server.setStandardErrorFile(QProcess::nullDevice());
      m_server.start();
      if (!m_server.waitForStarted(5000)) return;
      // Ready once it listens; a display taken meanwhile ends it.
      QElapsedTimer clock;
      clock.start();
      while (!QFileInfo::exists(socket) && !m_server.waitForFinished(50) && clock.elapsed() < 10000) {
      }
      if (m_server.state() == QProcess::Running && QFileInfo::exists(socket)) {
        qputenv("DISPLAY", QByteArray(":") + QByteArray::number(n));
        m_ok = true;
      } else {
        m_server.kill();
        m_server.waitForFinished(1000);
      }
    }
  }
  ~PrivateDisplay() {
    if (m_oldDisplay.isNull())
      qunsetenv("DISPLAY");
    else
      qputenv("DISPLAY", m_oldDisplay);
    if (m_server.state() != QProcess::NotRunning) {
      m_server.terminate();
      m_server.waitForFinished(5000);
    }
  }
  bool ok() const { return m_ok; }

private:
  QProcess m_server;
  QByteArray m_oldDisplay;
  bool m_ok = false;
};

// The main function of a test whose windows the program shows on an X server
// of the test's own (the file includes QApplication and QtTest).
#define TARVELON_TEST_MAIN_ON_PRIVATE_DISPLAY(TestObject)           \
  int main(int argc, char **argv) {                                 \
    PrivateDisplay display;                                         \
    if (!display.ok()) {                                            \
      fprintf(stderr, "no X server could be started\n");           \
      return 1;                                                     \
    }                                                               \
    qputenv("QT_QPA_PLATFORM", "xcb");                              \
    QApplication app(argc, argv);                                   \
    TestObject test;                                                \
    QTEST_SET_MAIN_SOURCE_PATH                                      \
    return QTest::qExec(&test, argc, argv);                         \
  }
