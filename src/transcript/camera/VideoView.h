#pragma once
// The camera's picture in the camera window, scaled to fit with its aspect
// kept; a text in its place while there is no picture (no camera found).
#include <QImage>
#include <QWidget>

#include <mutex>

class VideoView : public QWidget {
  Q_OBJECT
public:
  explicit VideoView(QWidget *parent = nullptr);
  void setFrame(const QImage &frame);
  // From any thread: the newest picture, shown when this view's thread gets
  // to it. A picture not yet shown is replaced, so a view that lags behind
  // holds one picture, not all that came meanwhile.
  void offerFrame(const QImage &frame);
  void clearFrame();
  void setNotice(const QString &text);  // shown while there is no picture
  QString notice() const { return m_notice; }
  bool hasFrame() const { return !m_frame.isNull(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void showOffered();

  QImage m_frame;
  std::mutex m_offerMutex;
  QImage m_offered;
  bool m_showPosted = false;
  QString m_notice;
};
