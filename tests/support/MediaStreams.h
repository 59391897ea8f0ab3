#pragma once
// What gst-discoverer-1.0 reads back from a recording: the container and one
// entry per stream ("audio", "video", sorted), and the length in seconds.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

struct MediaStreams {
  QString container;
  QStringList streams;
  double seconds = 0;
  QString report;  // the tool's whole output, for failure messages
};

inline MediaStreams discoverMedia(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("gst-discoverer-1.0"), {path});
  p.waitForFinished(30000);
  MediaStreams m;
  m.report = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpression stream(QStringLiteral("^\\s*(container|video|audio) #\\d+: (.*)$"));
  for (const QString &line : m.report.split(QLatin1Char('\n'))) {
    const auto hit = stream.match(line);
    if (!hit.hasMatch()) continue;
    if (hit.captured(1) == QLatin1String("container"))
      m.container = hit.captured(2);
    else
      m.streams << hit.captured(1);
  }
  m.streams.sort();
  const auto d = QRegularExpression(QStringLiteral("Duration: (\\d+):(\\d+):([\\d.]+)")).match(m.report);
  if (d.hasMatch()) m.seconds = d.captured(1).toInt() * 3600 + d.captured(2).toInt() * 60 + d.captured(3).toDouble();
  return m;
}
