#include "platform/video/GstCapture.h"

#include "platform/video/AsfCompletion.h"
#include "platform/video/DeviceChoice.h"
#include "platform/core/LetGoCall.h"
#include "platform/video/PipelineEvents.h"
#include "platform/video/V4l2Controls.h"

#include <QFile>
#include <QSaveFile>

#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <chrono>
#include <cstring>

namespace video {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The limits that keep a device that stopped answering from holding the
// program: each way out of a recording returns within two seconds, and no
// single wait on the window's thread reaches a second and a half.
constexpr auto ListLimit = 1200ms;  // listing the devices
constexpr auto StartLimit = 1400ms; // the change to playing
constexpr auto EndLimit = 1200ms;   // the end of the stream to reach the file
constexpr auto DownLimit = 400ms;   // the change to stopped
// A source that sends nothing this long while the stream ends is not
// sending any more: the sound comes every few milliseconds, a camera's
// picture several times a second even in the dark.
constexpr auto Silence = 700ms;
// A source that sends nothing this long while recording has stopped
// answering: the recording is stopped and the user told.
constexpr auto StallLimit = 3s;

QString errorText(GError *err) {
  const QString text = err ? QString::fromUtf8(err->message) : QString();
  if (err) g_error_free(err);
  return text;
}

GstElement *make(const char *factory, QString *error) {
  GstElement *e = gst_element_factory_make(factory, nullptr);
  if (!e && error && error->isEmpty())
    *error = QStringLiteral("缺少 GStreamer 组件 %1（请安装 gstreamer1.0-plugins-good、"
                            "gstreamer1.0-plugins-bad 和 gstreamer1.0-libav 软件包）")
                 .arg(QString::fromLatin1(factory));
  return e;
}

// Adds the elements to the bin and links them in order; false when one is missing.
bool chain(GstElement *bin, std::initializer_list<GstElement *> elements) {
  GstElement *previous = nullptr;
  for (GstElement *e : elements) {
    if (!e) return false;
    gst_bin_add(GST_BIN(bin), e);
    if (previous && !gst_element_link(previous, e)) return false;
    previous = e;
  }
  return true;
}

std::vector<GstDevice *> listDevices(const char *klass) {
  std::vector<GstDevice *> out;
  GstDeviceMonitor *monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, klass, nullptr);
  if (gst_device_monitor_start(monitor)) {
    GList *devices = gst_device_monitor_get_devices(monitor);
    for (GList *l = devices; l; l = l->next) out.push_back(GST_DEVICE(l->data));  // keeps the ref
    g_list_free(devices);
    gst_device_monitor_stop(monitor);
  }
  gst_object_unref(monitor);
  return out;
}

// The devices of a class, listed on a thread of its own: a device service
// that stopped answering holds the listing until it answers again.
class DeviceListing {
public:
  explicit DeviceListing(const char *klass)
      : m_found(std::make_shared<std::vector<GstDevice *>>()),
        m_call([found = m_found, klass] { *found = listDevices(klass); }) {}
  // The devices, when the listing ends by the deadline; otherwise it is let
  // go (what it finds at last is dropped) and answered is false.
  std::vector<GstDevice *> take(Clock::time_point deadline, bool *answered) {
    *answered = m_call.waitUntil(deadline) || !m_call.letGo([found = m_found] {
      for (GstDevice *d : *found) gst_object_unref(d);
    });
    return *answered ? std::move(*m_found) : std::vector<GstDevice *>();
  }

private:
  std::shared_ptr<std::vector<GstDevice *>> m_found;
  bounded::LetGoCall m_call;
};

QString displayName(GstDevice *device) {
  gchar *name = gst_device_get_display_name(device);
  const QString text = QString::fromUtf8(name);
  g_free(name);
  return text;
}

// The source of the running pipeline that is still changing its state: the
// one whose device does not answer while the pipeline starts.
bool changingState(GstElement *pipeline, const char *name) {
  GstElement *element = gst_bin_get_by_name(GST_BIN(pipeline), name);
  if (!element) return false;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(element, nullptr, &pending, 0);
  gst_object_unref(element);
  return pending != GST_STATE_VOID_PENDING;
}

bool deviceFlag(GstDevice *device, const char *key) {
  GstStructure *props = gst_device_get_properties(device);
  gboolean value = FALSE;
  if (props) gst_structure_get_boolean(props, key, &value);
  if (props) gst_structure_free(props);
  return value;
}

bool isMonitor(GstDevice *device) {
  GstStructure *props = gst_device_get_properties(device);
  const char *klass = props ? gst_structure_get_string(props, "device.class") : nullptr;
  bool monitor = klass && std::strcmp(klass, "monitor") == 0;
  if (props) gst_structure_free(props);
  return monitor;
}

// The encoders hand their pictures and sound on in a time line of their own
// (the WMV encoder's starts at 1000 hours) and the ASF muxer writes the times
// as they come. Restating every time as the pipeline's running time puts
// picture and sound in step, both from zero.
struct RunningTime {
  GstSegment segment;
  bool known = false;
};

void toRunningTime(RunningTime *t, GstBuffer *buffer) {
  const GstClockTime pts = GST_BUFFER_PTS(buffer), dts = GST_BUFFER_DTS(buffer);
  if (GST_CLOCK_TIME_IS_VALID(pts)) {
    const GstClockTime rt = gst_segment_to_running_time(&t->segment, GST_FORMAT_TIME, pts);
    GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_IS_VALID(rt) ? rt : 0;
  }
  if (GST_CLOCK_TIME_IS_VALID(dts)) {
    guint64 rt = 0;
    GST_BUFFER_DTS(buffer) =
        gst_segment_to_running_time_full(&t->segment, GST_FORMAT_TIME, dts, &rt) > 0 ? rt : 0;
  }
}

GstPadProbeReturn restateTimes(GstPad *, GstPadProbeInfo *info, gpointer data) {
  auto *t = static_cast<RunningTime *>(data);
  if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) return GST_PAD_PROBE_OK;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    if (segment->format != GST_FORMAT_TIME) return GST_PAD_PROBE_OK;
    gst_segment_copy_into(segment, &t->segment);
    t->known = true;
    GstSegment fromZero;
    gst_segment_init(&fromZero, GST_FORMAT_TIME);
    GstEvent *replacement = gst_event_new_segment(&fromZero);
    gst_event_set_seqnum(replacement, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = replacement;
    return GST_PAD_PROBE_OK;
  }
  if (!t->known) return GST_PAD_PROBE_OK;
  if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    toRunningTime(t, buffer);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
  } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
    GstBufferList *list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
    for (guint i = 0; i < gst_buffer_list_length(list); ++i) {
      GstBuffer *buffer = gst_buffer_make_writable(gst_buffer_copy(gst_buffer_list_get(list, i)));
      toRunningTime(t, buffer);
      gst_buffer_list_remove(list, i, 1);
      gst_buffer_list_insert(list, gint(i), buffer);
    }
    GST_PAD_PROBE_INFO_DATA(info) = list;
  }
  return GST_PAD_PROBE_OK;
}

// What one stream encoded waits in while the muxer waits for the other (a
// sound service that stalls for a moment): longer than a source may stay
// silent before the recording stops, so the encoders go on meanwhile and no
// picture is lost. Encoded, those seconds are small.
GstElement *encodedQueue(QString *error) {
  GstElement *queue = make("queue", error);
  if (queue)
    g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
                 guint64(std::chrono::nanoseconds(StallLimit + 2s).count()), nullptr);
  return queue;
}

// A recording cut off is made to play; one that got nothing goes, so that
// no empty file is left among the recordings.
void settleRecording(const QString &path) {
  if (!completeInterruptedAsf(path) && recordedNothing(path)) QFile::remove(path);
}

// Sent from a thread of GStreamer's: sending takes each source's stream
// lock, which a source holds while it pushes.
void sendEndOfStream(GstElement *pipeline, gpointer) { gst_element_send_event(pipeline, gst_event_new_eos()); }

void restateTimesAfter(GstElement *encoder) {
  GstPad *pad = gst_element_get_static_pad(encoder, "src");
  gst_pad_add_probe(pad,
                    GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                    GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    restateTimes, new RunningTime, [](gpointer t) { delete static_cast<RunningTime *>(t); });
  gst_object_unref(pad);
}

} // namespace

GstCapture::GstCapture() {
  gst_init(nullptr, nullptr);
  const QString testSource = qEnvironmentVariable("TARVELON_CAPTURE_TEST_SOURCE");
  m_testSource = testSource == QLatin1String("1");
  m_testPicture = m_testSource || testSource == QLatin1String("picture");
}

GstCapture::~GstCapture() {
  teardown(nullptr);
  for (auto *list : {&m_videoDevices, &m_audioDevices})
    for (Device &d : *list)
      if (d.device) gst_object_unref(d.device);
}

void GstCapture::ensureDevices() const {
  if (m_devicesListed) return;
  m_devicesListed = true;
  // Both lists are read at once, each with the same limit.
  std::unique_ptr<DeviceListing> cameras, microphones;
  if (!m_testPicture) cameras = std::make_unique<DeviceListing>("Video/Source");
  if (!m_testSource) microphones = std::make_unique<DeviceListing>("Audio/Source");
  const Clock::time_point deadline = Clock::now() + ListLimit;
  QStringList silent;
  bool answered = true;
  if (m_testPicture) {
    m_videoDevices.push_back({QStringLiteral("测试视频信号"), nullptr});
  } else {
    for (GstDevice *d : cameras->take(deadline, &answered)) m_videoDevices.push_back({displayName(d), d});
    if (!answered) silent << QStringLiteral("视频设备没有响应，无法列出摄像头。");
  }
  if (m_testSource) {
    m_audioDevices.push_back({QStringLiteral("测试音频信号"), nullptr});
  } else {
    for (GstDevice *d : microphones->take(deadline, &answered)) m_audioDevices.push_back({displayName(d), d});
    if (!answered) silent << QStringLiteral("音频设备没有响应，无法列出音频设备，录像将没有声音。");
  }
  if (!silent.isEmpty())
    m_devicesProblem = silent.join(QString()) + QStringLiteral("请检查设备后重新打开本窗口。");
  m_videoIndex = m_videoDevices.empty() ? -1 : 0;
  // The first sound source listed is often the monitor of the speakers,
  // which records what the computer plays, not the interviewee.
  std::vector<SoundSource> sources;
  for (const Device &d : m_audioDevices)
    sources.push_back({d.device && deviceFlag(d.device, "is-default"), d.device && isMonitor(d.device)});
  m_audioIndex = preferredSoundSource(sources);
}

int GstCapture::videoDevice() const {
  ensureDevices();
  return m_videoIndex;
}

int GstCapture::audioDevice() const {
  ensureDevices();
  return m_audioIndex;
}

QString GstCapture::devicesProblem() {
  ensureDevices();
  return m_devicesProblem;
}

QStringList GstCapture::videoDevices() {
  ensureDevices();
  QStringList names;
  for (const Device &d : m_videoDevices) names << d.name;
  return names;
}

QStringList GstCapture::audioDevices() {
  ensureDevices();
  QStringList names;
  for (const Device &d : m_audioDevices) names << d.name;
  return names;
}

void GstCapture::setVideoDevice(int index) {
  ensureDevices();
  m_videoIndex = index >= 0 && index < int(m_videoDevices.size()) ? index : -1;
}

void GstCapture::setAudioDevice(int index) {
  ensureDevices();
  m_audioIndex = index >= 0 && index < int(m_audioDevices.size()) ? index : -1;
}

// ---- starting and stopping -----------------------------------------------------

bool GstCapture::startPreview(QString *error) {
  if (previewing()) return true;
  m_previewWanted = true;
  if (recording()) return true;  // the running recording already shows the picture
  if (run(error)) return true;
  m_previewWanted = false;
  return false;
}

void GstCapture::stopPreview() {
  if (!m_previewWanted) return;
  m_previewWanted = false;
  if (m_recordPath.isEmpty()) teardown(nullptr);
}

bool GstCapture::startRecording(const QString &path, QString *error) {
  if (recording()) return true;
  m_recordPath = path;
  if (run(error)) return true;
  m_recordPath.clear();
  if (m_previewWanted) run(nullptr);  // the preview goes on as before
  return false;
}

bool GstCapture::stopRecording(QString *error) {
  if (m_recordPath.isEmpty()) return true;
  QString why;
  bool ok = teardown(&why);
  m_recordPath.clear();
  if (m_previewWanted) {
    QString previewWhy;
    if (!run(&previewWhy)) {
      // Nothing runs now: the window must not claim a preview.
      m_previewWanted = false;
      why = why.isEmpty() ? QStringLiteral("录像已停止，但预览无法重新开始：%1").arg(previewWhy)
                          : why + QLatin1Char('\n') + QStringLiteral("预览无法重新开始：%1").arg(previewWhy);
      ok = false;
    }
  }
  if (error) *error = why;
  return ok;
}

bool GstCapture::run(QString *error) {
  teardown(nullptr);
  ensureDevices();
  const QString video = m_videoIndex >= 0 ? m_videoDevices[size_t(m_videoIndex)].name : QString();
  const QString audio = m_audioIndex >= 0 ? m_audioDevices[size_t(m_audioIndex)].name : QString();
  auto events = std::make_shared<PipelineEvents>(m_recordPath, video, audio, m_frameSink, m_errorSink);
  QString why;
  GstElement *pipeline = build(*events, &why);
  if (!pipeline) {
    if (error) *error = why;
    return false;
  }
  events->hearBus(pipeline);

  // The change to playing opens the devices; one that does not answer
  // holds it until it answers again.
  auto playing = std::make_shared<std::atomic<bool>>(false);
  bounded::LetGoCall start([pipeline, playing] {
    *playing = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
               gst_element_get_state(pipeline, nullptr, nullptr, 5 * GST_SECOND) != GST_STATE_CHANGE_FAILURE;
  });
  if (!start.waitFor(StartLimit)) {
    const QString silent = changingState(pipeline, AudioSourceName)   ? QStringLiteral("音频设备“%1”").arg(audio)
                           : changingState(pipeline, VideoSourceName) ? QStringLiteral("视频设备“%1”").arg(video)
                                                                      : QStringLiteral("设备");
    if (start.letGo([pipeline] {
          gst_element_set_state(pipeline, GST_STATE_NULL);
          gst_object_unref(pipeline);
        })) {
      events->detach();
      // Nothing was recorded: the file the muxer opened goes (its writes, if
      // the device answers later, go nowhere).
      if (!m_recordPath.isEmpty()) settleRecording(m_recordPath);
      if (error)
        *error = m_recordPath.isEmpty()
                     ? QStringLiteral("视频设备“%1”无法启动：设备没有响应").arg(video)
                     : QStringLiteral("录像文件 %1 无法开始录制：%2没有响应").arg(m_recordPath, silent);
      return false;
    }
  }
  if (*playing && events->startReporting()) {
    m_pipeline = pipeline;
    m_events = events;
    if (!m_recordPath.isEmpty()) events->watchDataFlow(StallLimit);
    return true;
  }
  why = events->cause();
  bringDown(pipeline, m_recordPath);
  events->detach();
  if (!m_recordPath.isEmpty()) settleRecording(m_recordPath);
  if (error)
    *error = m_recordPath.isEmpty() ? QStringLiteral("视频设备“%1”无法启动：%2").arg(video, why)
                                    : QStringLiteral("录像文件 %1 无法开始录制：%2").arg(m_recordPath, why);
  return false;
}

bool GstCapture::teardown(QString *error) {
  if (!m_pipeline) return true;
  GstElement *pipeline = std::exchange(m_pipeline, nullptr);
  const std::shared_ptr<PipelineEvents> events = std::exchange(m_events, nullptr);
  events->stopWatching();
  events->stopReporting();
  const QString recorded = events->recording();
  bool finished = true;
  if (!recorded.isEmpty()) {
    // The muxer writes the file's length and index only when the stream
    // ends. After a failure, or with a source that sends nothing, the
    // stream cannot end: the file is completed below instead, and nothing
    // waits for what will not come.
    if (events->cause().isEmpty()) {
      gst_element_call_async(pipeline, sendEndOfStream, nullptr, nullptr);
      events->waitForEnd(Clock::now() + EndLimit, Silence);
    }
    finished = events->ended();
  }
  // Stopping unblocks every thread of the pipeline and closes the file.
  const bool down = bringDown(pipeline, finished ? QString() : recorded);
  events->detach();
  if (finished) return true;
  QString why = events->cause();
  if (why.isEmpty()) {
    const QString silent = events->silentDevice(Silence);
    why = silent.isEmpty() ? QStringLiteral("等待超时") : silent + QStringLiteral("没有响应");
  }
  // The muxer of a pipeline let go waits for the source that does not
  // answer and writes nothing meanwhile: what it wrote is made to play now.
  settleRecording(recorded);
  if (error)
    *error = down ? QStringLiteral("录像文件 %1 未能正常结束：%2").arg(recorded, why)
                  : QStringLiteral("录像文件 %1 未能正常结束：%2。文件无法关闭，录像到此截断。").arg(recorded, why);
  return false;
}

bool GstCapture::bringDown(GstElement *pipeline, const QString &completeAfterwards) {
  bounded::LetGoCall stop([pipeline] { gst_element_set_state(pipeline, GST_STATE_NULL); });
  if (!stop.waitFor(DownLimit) && stop.letGo([pipeline, completeAfterwards] {
        gst_object_unref(pipeline);
        if (!completeAfterwards.isEmpty()) settleRecording(completeAfterwards);
      }))
    return false;
  gst_object_unref(pipeline);
  return true;
}

// ---- the pipeline ------------------------------------------------------------------

GstElement *GstCapture::videoSource(QString *error) {
  ensureDevices();
  if (m_videoIndex < 0) {
    if (error) *error = QStringLiteral("没有找到摄像头（视频设备），请连接摄像头后重新打开本窗口");
    return nullptr;
  }
  const Device &d = m_videoDevices[size_t(m_videoIndex)];
  if (!d.device) {
    GstElement *src = make("videotestsrc", error);
    if (src) g_object_set(src, "name", VideoSourceName, "is-live", TRUE, nullptr);
    return src;
  }
  GstElement *src = gst_device_create_element(d.device, VideoSourceName);
  if (!src && error) *error = QStringLiteral("视频设备“%1”无法打开").arg(d.name);
  return src;
}

GstElement *GstCapture::audioSource() {
  if (m_audioIndex < 0) return nullptr;
  const Device &d = m_audioDevices[size_t(m_audioIndex)];
  if (!d.device) {
    GstElement *src = gst_element_factory_make("audiotestsrc", AudioSourceName);
    if (src) g_object_set(src, "is-live", TRUE, "volume", 0.2, nullptr);
    return src;
  }
  GstElement *src = gst_device_create_element(d.device, AudioSourceName);
  // After a sound service that stalled, the sound it sends is stamped with
  // the time it arrives: spreading the stall's gap over the next seconds
  // would put the sound behind the picture for as long.
  if (src && g_object_class_find_property(G_OBJECT_GET_CLASS(src), "slave-method"))
    gst_util_set_object_arg(G_OBJECT(src), "slave-method", "re-timestamp");
  return src;
}

bool GstCapture::linkCamera(GstElement *pipeline, GstElement *source, GstElement *next, QString *error) {
  const Device &d = m_videoDevices[size_t(m_videoIndex)];
  QString mode;
  if (!d.device) {
    mode = QStringLiteral("video/x-raw,width=640,height=480,framerate=25/1");  // a camera's usual size
  } else if (GstCaps *offered = gst_device_get_caps(d.device)) {
    gchar *text = gst_caps_to_string(offered);
    mode = cameraMode(QString::fromUtf8(text));
    g_free(text);
    gst_caps_unref(offered);
  }
  if (mode.isEmpty()) return gst_element_link(source, next);
  GstCaps *caps = gst_caps_from_string(mode.toUtf8().constData());
  bool ok;
  if (mode.startsWith(QLatin1String("image/jpeg"))) {
    GstElement *decoder = make("jpegdec", error);
    ok = decoder && chain(pipeline, {decoder}) && gst_element_link_filtered(source, decoder, caps) &&
         gst_element_link(decoder, next);
  } else {
    ok = gst_element_link_filtered(source, next, caps);
  }
  gst_caps_unref(caps);
  return ok;
}

GstElement *GstCapture::build(PipelineEvents &events, QString *error) {
  GstElement *source = videoSource(error);
  if (!source) return nullptr;
  GstElement *pipeline = gst_pipeline_new("capture");
  // A sound source would be the pipeline's clock, and a sound service that
  // stops answering for a moment would stop that clock, the camera's
  // pictures with it. The system's clock runs on whatever a device does.
  GstClock *systemClock = gst_system_clock_obtain();
  gst_pipeline_use_clock(GST_PIPELINE(pipeline), systemClock);
  gst_object_unref(systemClock);
  gst_bin_add(GST_BIN(pipeline), source);
  events.watchSource(source, PipelineEvents::Video);

  GstElement *convert = make("videoconvert", error);
  GstElement *clock = make("clockoverlay", error);
  GstElement *tee = make("tee", error);
  if (clock) {
    // The overlay reads its text as markup: a name with "&" or "<" is escaped
    // so that it shows as typed (and the clock with it).
    gchar *text = g_markup_escape_text((m_overlayText + QLatin1Char(' ')).toUtf8().constData(), -1);
    g_object_set(clock, "text", text, "time-format", "%Y/%m/%d %H:%M:%S",
                 "font-desc", "Sans Bold 11", "shaded-background", FALSE, "draw-shadow", FALSE, nullptr);
    g_free(text);
    gst_util_set_object_arg(G_OBJECT(clock), "halignment", "left");
    gst_util_set_object_arg(G_OBJECT(clock), "valignment", "top");
  }
  bool ok = convert && clock && tee;
  if (ok) {
    gst_bin_add_many(GST_BIN(pipeline), convert, clock, tee, nullptr);
    ok = linkCamera(pipeline, source, convert, error) && gst_element_link_many(convert, clock, tee, nullptr);
  }

  // The picture for the window (and for snapshots): 32-bit RGB frames.
  GstElement *viewQueue = make("queue", error);
  GstElement *viewConvert = make("videoconvert", error);
  GstElement *viewSink = make("appsink", error);
  if (viewQueue) g_object_set(viewQueue, "leaky", 2 /* downstream */, "max-size-buffers", 2u, nullptr);
  if (viewSink) {
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(viewSink, "caps", caps, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    events.takePictures(viewSink);
  }
  ok = ok && chain(pipeline, {viewQueue, viewConvert, viewSink}) && gst_element_link(tee, viewQueue);

  if (ok && !m_recordPath.isEmpty()) {
    // Pictures the encoder cannot take in time are dropped here, before it,
    // so the tee never waits and the window keeps its picture.
    GstElement *queue = make("queue", error);
    GstElement *encConvert = make("videoconvert", error);
    GstElement *encoder = make("avenc_wmv2", error);
    GstElement *mux = make("asfmux", error);
    GstElement *file = gst_element_factory_make("filesink", FileSinkName);
    if (queue)
      g_object_set(queue, "leaky", 2 /* downstream */, "max-size-buffers", 0u, "max-size-bytes", 0u,
                   "max-size-time", guint64(2 * GST_SECOND), nullptr);
    if (encoder) {
      g_object_set(encoder, "bitrate", 2000000, nullptr);
      restateTimesAfter(encoder);
    }
    if (mux) g_object_set(mux, "preroll", guint64(0), nullptr);  // short recordings keep their length
    if (file) g_object_set(file, "location", m_recordPath.toLocal8Bit().constData(), nullptr);
    ok = chain(pipeline, {queue, encConvert, encoder, encodedQueue(error), mux, file}) && gst_element_link(tee, queue);
    if (ok) {
      if (GstElement *mic = audioSource()) {
        events.watchSource(mic, PipelineEvents::Audio);
        GstElement *aQueue = make("queue", error);
        GstElement *aConvert = make("audioconvert", error);
        GstElement *aResample = make("audioresample", error);
        // Sound a stalled sound service never sent becomes silence of the
        // same length, so the sound after it stays in step with the picture.
        GstElement *aRate = make("audiorate", error);
        GstElement *aEncoder = make("avenc_wmav2", error);
        // Sound the encoder cannot take in time is dropped too: a source
        // blocked in its push would hold its stream lock for good once the
        // muxer stops taking data (a write failed).
        if (aQueue)
          g_object_set(aQueue, "leaky", 2 /* downstream */, "max-size-buffers", 0u, "max-size-bytes", 0u,
                       "max-size-time", guint64(3 * GST_SECOND), nullptr);
        if (aEncoder) restateTimesAfter(aEncoder);
        GstElement *aHeld = encodedQueue(error);
        ok = chain(pipeline, {mic, aQueue, aConvert, aResample, aRate, aEncoder, aHeld}) && gst_element_link(aHeld, mux);
      }
    }
  }
  if (!ok) {
    if (error && error->isEmpty()) *error = QStringLiteral("视频处理流程无法建立");
    gst_object_unref(pipeline);
    return nullptr;
  }
  return pipeline;
}

// ---- snapshots and controls ------------------------------------------------------------

bool GstCapture::snapshot(const QString &jpegPath, QString *error) {
  GstSample *sample = m_events ? m_events->lastSample() : nullptr;
  if (!sample) {
    if (error) *error = QStringLiteral("还没有画面");
    return false;
  }
  GstCaps *jpeg = gst_caps_from_string("image/jpeg");
  GError *err = nullptr;
  GstSample *converted = gst_video_convert_sample(sample, jpeg, 3 * GST_SECOND, &err);
  gst_caps_unref(jpeg);
  gst_sample_unref(sample);
  if (!converted) {
    if (error) *error = QStringLiteral("画面无法转成 JPEG：%1").arg(errorText(err));
    return false;
  }
  GstMapInfo map;
  GstBuffer *buffer = gst_sample_get_buffer(converted);
  bool ok = gst_buffer_map(buffer, &map, GST_MAP_READ);
  if (!ok && error) *error = QStringLiteral("截图文件 %1 无法写入：读不到转换后的画面").arg(jpegPath);
  if (ok) {
    // Written whole or not at all: a full disk leaves no empty picture.
    QSaveFile file(jpegPath);
    ok = file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char *>(map.data), qint64(map.size)) == qint64(map.size) && file.commit();
    if (!ok && error) *error = QStringLiteral("截图文件 %1 无法写入：%2").arg(jpegPath, file.errorString());
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(converted);
  return ok;
}

QString GstCapture::videoDevicePath() const {
  if (m_videoIndex < 0 || !m_videoDevices[size_t(m_videoIndex)].device) return {};
  GstStructure *props = gst_device_get_properties(m_videoDevices[size_t(m_videoIndex)].device);
  if (!props) return {};
  QString path;
  for (const char *key : {"api.v4l2.path", "device.path"})
    if (const char *value = gst_structure_get_string(props, key)) {
      path = QString::fromUtf8(value);
      break;
    }
  gst_structure_free(props);
  return path;
}

std::vector<Control> GstCapture::controls() { return v4l2::listControls(videoDevicePath()); }

bool GstCapture::setControl(unsigned id, int value) { return v4l2::setControl(videoDevicePath(), id, value); }

} // namespace video
