/*
 * Makes the program's capture: a non-empty factory set by tests supplies it, otherwise a
 * GstCapture does.
 */
#include "platform/video/Capture.h"

#include "platform/video/GstCapture.h"

namespace video {
namespace {
CaptureFactory &factory() {
  static CaptureFactory f;
  return f;
}
} // namespace

std::unique_ptr<Capture> createCapture() {
  if (factory()) return factory()();
  return std::make_unique<GstCapture>();
}

void setCaptureFactory(CaptureFactory f) { factory() = std::move(f); }

} // namespace video
