#pragma once
// The controls a V4L2 camera offers (brightness, contrast, exposure, ...),
// read and set through the device file.
#include "platform/video/Capture.h"

namespace video::v4l2 {

std::vector<Control> listControls(const QString &devicePath);
bool setControl(const QString &devicePath, unsigned id, int value);

} // namespace video::v4l2
