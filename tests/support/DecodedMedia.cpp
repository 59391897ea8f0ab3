/*
 * Decodes a file through filesrc into decodebin, whose pad-added handler gives each new stream a
 * converter and an app sink of its own. The sinks' callbacks fill one shared Decoding record under
 * its mutex while decodeMedia blocks on the bus until end of stream, an error or 120 s. Afterwards
 * decodeMedia reads the stated duration and the type finder's caps, stops the pipeline and turns
 * the counted sound frames into seconds. recordingFault then judges that result against the
 * expected length and picture rate.
 */
#include "support/DecodedMedia.h"

#include <QStringList>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Shared by decodeMedia and the sink callbacks, which run on streaming threads; the mutex guards
// media, soundSamples and soundRate.
struct Decoding {
  GstElement *pipeline = nullptr;
  std::mutex mutex;
  DecodedMedia media;
  qint64 soundSamples = 0;
  int soundRate = 0;
};

// Nanoseconds to seconds, e.g. 1500000000 becomes 1.5; a buffer without a timestamp gives -1.
double seconds(GstClockTime t) { return GST_CLOCK_TIME_IS_VALID(t) ? double(t) / GST_SECOND : -1; }

// Called once per decoded picture: the size is rewritten from every picture's caps, so the last
// one's wins, and each timestamp is appended in arrival order.
GstFlowReturn pictureArrived(GstAppSink *sink, gpointer data) {
  auto *d = static_cast<Decoding *>(data);
  GstSample *sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_ERROR;
  const GstStructure *s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
  std::lock_guard<std::mutex> lock(d->mutex);
  gst_structure_get_int(s, "width", &d->media.pictureWidth);
  gst_structure_get_int(s, "height", &d->media.pictureHeight);
  d->media.pictureTimes << seconds(GST_BUFFER_PTS(gst_sample_get_buffer(sample)));
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstFlowReturn soundArrived(GstAppSink *sink, gpointer data) {
  auto *d = static_cast<Decoding *>(data);
  GstSample *sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_ERROR;
  GstBuffer *buffer = gst_sample_get_buffer(sample);
  const GstStructure *s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
  int rate = 0, channels = 1;
  gst_structure_get_int(s, "rate", &rate);
  gst_structure_get_int(s, "channels", &channels);
  GstMapInfo map;
  std::lock_guard<std::mutex> lock(d->mutex);
  // Only the first sound buffer's timestamp sets the start; -1 means none has arrived yet.
  if (d->media.soundStart < 0) d->media.soundStart = seconds(GST_BUFFER_PTS(buffer));
  d->soundRate = rate;
  if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    // Read as 16-bit values because the sink's caps ask for S16LE; the peak is the largest
    // magnitude over 32768, so -16384 gives 0.5.
    const auto *samples = reinterpret_cast<const qint16 *>(map.data);
    const qsizetype count = qsizetype(map.size / 2);
    for (qsizetype i = 0; i < count; ++i)
      d->media.soundPeak = std::max(d->media.soundPeak, std::abs(samples[i]) / 32768.0);
    // count covers every channel's interleaved values, so dividing by channels gives frames: 4800
    // values in stereo are 2400 frames, 0.05 s at 48000.
    d->soundSamples += count / std::max(channels, 1);
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

// Each stream decodebin finds ends in an app sink of its own.
void padAdded(GstElement *, GstPad *pad, gpointer data) {
  auto *d = static_cast<Decoding *>(data);
  GstCaps *caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  // Any stream whose caps name does not start with "video/" is handled as sound.
  const bool picture = std::strncmp(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/", 6) == 0;
  gst_caps_unref(caps);
  GstElement *convert = gst_element_factory_make(picture ? "videoconvert" : "audioconvert", nullptr);
  GstElement *sink = gst_element_factory_make("appsink", nullptr);
  GstCaps *want = gst_caps_from_string(picture ? "video/x-raw" : "audio/x-raw,format=S16LE");
  // sync off lets the sinks take buffers as fast as they decode instead of at playback speed.
  g_object_set(sink, "caps", want, "sync", FALSE, nullptr);
  gst_caps_unref(want);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = picture ? pictureArrived : soundArrived;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, d, nullptr);
  gst_bin_add_many(GST_BIN(d->pipeline), convert, sink, nullptr);
  gst_element_link(convert, sink);
  // Both elements join the pipeline's running state before the decoder's pad is linked, so the
  // first data finds them ready.
  gst_element_sync_state_with_parent(sink);
  gst_element_sync_state_with_parent(convert);
  GstPad *in = gst_element_get_static_pad(convert, "sink");
  gst_pad_link(pad, in);
  gst_object_unref(in);
}

} // namespace

QString DecodedMedia::summary() const {
  return QStringLiteral("%1 of %11 s: %2 pictures %3x%4 from %5 s to %6 s; sound from %7 s for %8 s, peak %9%10")
      .arg(container)
      .arg(pictures())
      .arg(pictureWidth)
      .arg(pictureHeight)
      .arg(firstPicture())
      .arg(lastPicture())
      .arg(soundStart)
      .arg(soundSeconds)
      .arg(soundPeak)
      .arg(error.isEmpty() ? QString() : QStringLiteral("; ") + error)
      .arg(statedSeconds);
}

DecodedMedia decodeMedia(const QString &path) {
  gst_init(nullptr, nullptr);
  Decoding d;
  d.pipeline = gst_pipeline_new("decode");
  GstElement *file = gst_element_factory_make("filesrc", nullptr);
  GstElement *decode = gst_element_factory_make("decodebin", nullptr);
  g_object_set(file, "location", path.toLocal8Bit().constData(), nullptr);
  gst_bin_add_many(GST_BIN(d.pipeline), file, decode, nullptr);
  gst_element_link(file, decode);
  // &d stays valid because the pipeline is stopped and released before this function returns.
  g_signal_connect(decode, "pad-added", G_CALLBACK(padAdded), &d);

  gst_element_set_state(d.pipeline, GST_STATE_PLAYING);
  GstBus *bus = gst_element_get_bus(d.pipeline);
  GstMessage *msg = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  // A null message means neither end of stream nor an error came within the wait.
  if (!msg) {
    d.media.error = QStringLiteral("decoding took longer than 120 s");
  } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
    GError *err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    d.media.error = QString::fromUtf8(err ? err->message : "error");
    if (err) g_error_free(err);
  }
  if (msg) gst_message_unref(msg);
  gst_object_unref(bus);
  gint64 stated = -1;
  // Queried after the wait; a failed or negative answer leaves statedSeconds at -1.
  if (gst_element_query_duration(d.pipeline, GST_FORMAT_TIME, &stated) && stated >= 0)
    d.media.statedSeconds = double(stated) / GST_SECOND;
  // decodebin's own type finder names what the file is.
  GstCaps *type = nullptr;
  // Without an element of that name inside decodebin, container stays empty and recordingFault
  // reports "not ASF".
  if (GstElement *typefind = gst_bin_get_by_name(GST_BIN(decode), "typefind")) {
    g_object_get(typefind, "caps", &type, nullptr);
    gst_object_unref(typefind);
  }
  if (type) {
    d.media.container = QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(type, 0)));
    gst_caps_unref(type);
  }
  // Going to the NULL state stops the streaming threads, so no callback touches d once it leaves
  // scope.
  gst_element_set_state(d.pipeline, GST_STATE_NULL);
  gst_object_unref(d.pipeline);
  // soundRate stays 0 when no sound arrived, leaving soundSeconds at 0 rather than dividing by
  // zero; 240000 frames at 48000 give 5 s.
  if (d.soundRate > 0) d.media.soundSeconds = double(d.soundSamples) / d.soundRate;
  return d.media;
}

QString recordingFault(const DecodedMedia &m, double seconds, int rate) {
  QStringList faults;
  if (!m.error.isEmpty()) faults << QStringLiteral("does not decode to the end");
  if (m.container != QLatin1String("video/x-ms-asf")) faults << QStringLiteral("not ASF");
  // The window is uneven: for 10 s at 25 pictures a second, counts from 235 to 255 pass.
  if (m.pictures() < (seconds - 0.6) * rate || m.pictures() > (seconds + 0.2) * rate)
    faults << QStringLiteral("%1 pictures where about %2 belong").arg(m.pictures()).arg(seconds * rate);
  if (m.firstPicture() < 0 || m.firstPicture() >= 0.5) faults << QStringLiteral("late first picture");
  if (m.soundStart < 0 || m.soundStart >= 0.5) faults << QStringLiteral("late or no sound");
  if (qAbs(m.soundSeconds - seconds) >= 0.6) faults << QStringLiteral("sound of the wrong length");
  if (m.soundPeak < 0.05) faults << QStringLiteral("silent");
  if (qAbs(m.lastPicture() - m.soundEnd()) >= 0.5) faults << QStringLiteral("picture and sound end apart");
  if (faults.isEmpty()) return {};
  // Faults are joined in the order checked, followed by the full summary for diagnosis.
  return faults.join(QStringLiteral(", ")) + QStringLiteral(" (recorded for %1 s; ").arg(seconds) + m.summary() +
         QLatin1Char(')');
}
