/*
 * Shows the camera pictures. offerFrame may be called from the capture threads: it keeps the
 * newest image under a mutex and posts at most one queued showOffered. showOffered moves that
 * image into m_frame on the view's thread. paintEvent draws the frame centred on black, or the
 * notice when there is no frame.
 */
#include "transcript/camera/VideoView.h"

#include <QPainter>

// The opaque paint flag spares Qt from clearing the background, because paintEvent fills every
// pixel itself.
VideoView::VideoView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void VideoView::setFrame(const QImage &frame) {
  m_frame = frame;
  update();
}

void VideoView::offerFrame(const QImage &frame) {
  std::lock_guard<std::mutex> lock(m_offerMutex);
  m_offered = frame;
  // A show is already queued, and it will take this newer image.
  if (m_showPosted) return;
  m_showPosted = true;
  QMetaObject::invokeMethod(this, &VideoView::showOffered, Qt::QueuedConnection);
}

void VideoView::showOffered() {
  QImage frame;
  {
    std::lock_guard<std::mutex> lock(m_offerMutex);
    frame = std::move(m_offered);
    m_offered = QImage();
    m_showPosted = false;
  }
  if (!frame.isNull()) setFrame(frame);
}

void VideoView::clearFrame() {
  {
    // A picture handed over just before the capture stopped is not shown.
    std::lock_guard<std::mutex> lock(m_offerMutex);
    m_offered = QImage();
  }
  m_frame = QImage();
  update();
}

void VideoView::setNotice(const QString &text) {
  m_notice = text;
  update();
}

void VideoView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!m_frame.isNull()) {
    const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
    // Example: a 640x480 frame in a 400x400 view is scaled to 400x300 and drawn at (0,50).
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
  } else if (!m_notice.isEmpty()) {
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
  }
}
