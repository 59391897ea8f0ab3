#pragma once
// The camera's picture in the camera window, scaled to fit with its aspect
// kept; a text in its place while there is no picture (no camera found).
#include <QImage>
#include <QWidget>

class VideoView : public QWidget {
  Q_OBJECT
public:
  explicit VideoView(QWidget *parent = nullptr);
  void setFrame(const QImage &frame);
  void clearFrame();
  void setNotice(const QString &text);  // shown while there is no picture
  QString notice() const { return m_notice; }
  bool hasFrame() const { return !m_frame.isNull(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage m_frame;
  QString m_notice;
};
