#pragma once
// What the user does and sees on the test's own X server: a click of the
// server's pointer (xdotool) and the map state the server gives a window.
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

// "IsViewable", "IsUnMapped", ...
inline QString MapState(WId window) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
  info.waitForFinished(10000);
  static const QRegularExpression state(QStringLiteral("Map State:\\s*(\\w+)"));
  return state.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1);
}

// A click of the X server's pointer at the middle of a widget.
inline void ClickOn(const QWidget *w) {
  const QPoint at = w->mapToGlobal(w->rect().center());
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}
