/*
 * Picks the camera mode and the sound source a capture starts with. cameraMode splits the offered
 * caps into single structures and fixes each raw or JPEG one to the size and rate nearest 640x480
 * at 30. It returns the lowest-ranked complete one as a caps string.
 */
#include "platform/video/DeviceChoice.h"

#include <gst/gst.h>

#include <cstdlib>
#include <cstring>

namespace video {
namespace {

constexpr int WantedWidth = 640, WantedHeight = 480, WantedRate = 30;

struct Mode {
  QString name;
  int width = 0, height = 0, rateN = 0, rateD = 1;
};

// Lower is better: the wanted size, then the largest below it, then the
// smallest above it; raw before JPEG at the same size.
long long rank(const Mode &m) {
  // With a wanted area of 307200, 320x240 ranks 230401 and 800x600 ranks 787201, so any size below
  // beats any size above; doubling leaves room for the one added for JPEG.
  const long long area = (long long)m.width * m.height, wanted = (long long)WantedWidth * WantedHeight;
  long long sizeRank;
  if (m.width == WantedWidth && m.height == WantedHeight)
    sizeRank = 0;
  else if (m.width <= WantedWidth && m.height <= WantedHeight)
    sizeRank = 1 + (wanted - area);
  else
    sizeRank = 1 + wanted + area;
  return sizeRank * 2 + (m.name == QLatin1String("image/jpeg") ? 1 : 0);
}

} // namespace

QString cameraMode(const QString &offeredCaps) {
  gst_init(nullptr, nullptr);
  GstCaps *offered = gst_caps_from_string(offeredCaps.toUtf8().constData());
  if (!offered) return {};
  // Normalizing takes over offered, so only modes is released.
  GstCaps *modes = gst_caps_normalize(offered);  // one structure per size and format
  bool found = false;
  Mode best;
  for (guint i = 0; i < gst_caps_get_size(modes); ++i) {
    // Fixating changes a structure, so a copy is fixated and then freed each round.
    GstStructure *s = gst_structure_copy(gst_caps_get_structure(modes, i));
    const char *name = gst_structure_get_name(s);
    if (std::strcmp(name, "video/x-raw") == 0 || std::strcmp(name, "image/jpeg") == 0) {
      gst_structure_fixate_field_nearest_int(s, "width", WantedWidth);
      gst_structure_fixate_field_nearest_int(s, "height", WantedHeight);
      gst_structure_fixate_field_nearest_fraction(s, "framerate", WantedRate, 1);
      Mode m;
      m.name = QString::fromLatin1(name);
      const bool complete = gst_structure_get_int(s, "width", &m.width) &&
                            gst_structure_get_int(s, "height", &m.height) &&
                            gst_structure_get_fraction(s, "framerate", &m.rateN, &m.rateD);
      // A zero rate is skipped, and a tie keeps the earlier mode.
      if (complete && m.rateN > 0 && (!found || rank(m) < rank(best))) {
        best = m;
        found = true;
      }
    }
    gst_structure_free(s);
  }
  gst_caps_unref(modes);
  if (!found) return {};
  return QStringLiteral("%1,width=%2,height=%3,framerate=%4/%5")
      .arg(best.name)
      .arg(best.width)
      .arg(best.height)
      .arg(best.rateN)
      .arg(best.rateD);
}

// With a default monitor listed before a microphone, the first loop finds nothing and the second
// returns 1.
int preferredSoundSource(const std::vector<SoundSource> &sources) {
  if (sources.empty()) return -1;
  for (size_t i = 0; i < sources.size(); ++i)
    if (sources[i].isDefault && !sources[i].isMonitor) return int(i);
  for (size_t i = 0; i < sources.size(); ++i)
    if (!sources[i].isMonitor) return int(i);
  // When every source is a monitor, the first one is used.
  return 0;
}

} // namespace video
