/*
 * Opens the device file afresh for each call and closes it on return; listControls walks the
 * device's controls with VIDIOC_QUERYCTRL, and setControl writes one value with VIDIOC_S_CTRL. An
 * empty or unopenable path yields an empty list or false.
 */
#include "platform/video/V4l2Controls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace video::v4l2 {
namespace {

int xioctl(int fd, unsigned long request, void *arg) {
  int r;
  // Retries calls interrupted by a signal, so EINTR is never taken for the end of the controls or
  // for a failed set.
  do r = ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

struct Fd {
  explicit Fd(const QString &path) : fd(path.isEmpty() ? -1 : ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

} // namespace

std::vector<Control> listControls(const QString &devicePath) {
  std::vector<Control> out;
  Fd dev(devicePath);
  if (dev.fd < 0) return out;
  v4l2_queryctrl q{};
  // The NEXT_CTRL flag asks the driver for the first control whose id follows the one given; the
  // loop ends when the driver reports none left.
  q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (xioctl(dev.fd, VIDIOC_QUERYCTRL, &q) == 0) {
    const unsigned id = q.id;
    q.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    if (q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) continue;
    Control c;
    switch (q.type) {
    case V4L2_CTRL_TYPE_INTEGER: c.kind = Control::Integer; break;
    case V4L2_CTRL_TYPE_BOOLEAN: c.kind = Control::Boolean; break;
    case V4L2_CTRL_TYPE_MENU: c.kind = Control::Menu; break;
    default: continue;  // buttons, strings and compound controls are not offered
    }
    c.id = id;
    c.name = QString::fromUtf8(reinterpret_cast<const char *>(q.name));
    c.minimum = q.minimum;
    c.maximum = q.maximum;
    // A step of zero becomes one, so a control is never offered with a zero step.
    c.step = q.step > 0 ? q.step : 1;
    c.defaultValue = q.default_value;
    v4l2_control value{};
    value.id = id;
    c.value = xioctl(dev.fd, VIDIOC_G_CTRL, &value) == 0 ? value.value : q.default_value;
    if (c.kind == Control::Menu) {
      for (int i = q.minimum; i <= q.maximum; ++i) {
        v4l2_querymenu m{};
        m.id = id;
        m.index = unsigned(i);
        if (xioctl(dev.fd, VIDIOC_QUERYMENU, &m) == 0)
          c.menu.emplace_back(i, QString::fromUtf8(reinterpret_cast<const char *>(m.name)));
      }
    }
    out.push_back(c);
  }
  return out;
}

bool setControl(const QString &devicePath, unsigned id, int value) {
  Fd dev(devicePath);
  if (dev.fd < 0) return false;
  v4l2_control c{};
  c.id = id;
  c.value = value;
  return xioctl(dev.fd, VIDIOC_S_CTRL, &c) == 0;
}

} // namespace video::v4l2
