#include "platform/video/GstCapture.h"

#include "platform/video/AsfCompletion.h"
#include "platform/video/DeviceChoice.h"
#include "platform/video/V4l2Controls.h"

#include <QFile>
#include <QHash>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <chrono>
#include <cstring>

namespace video {
namespace {

constexpr auto StopTimeout = std::chrono::seconds(5);
const char *const FileSinkName = "recording-file";
const char *const VideoSourceName = "video-source";
const char *const AudioSourceName = "audio-source";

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

GstFlowReturn newSample(GstAppSink *sink, gpointer self) {
  if (GstSample *sample = gst_app_sink_pull_sample(sink)) {
    static_cast<GstCapture *>(self)->onSample(sample);
    gst_sample_unref(sample);
  }
  return GST_FLOW_OK;
}

// Why a recording could not go on, as the user reads it: what the system
// said, after the reason in Chinese where there is one.
QString writeFailure(GError *err, const gchar *debug) {
  if (err && err->domain == GST_RESOURCE_ERROR && err->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT)
    return QStringLiteral("磁盘空间不足");
  QString detail = debug ? QString::fromUtf8(debug) : QString();
  detail = detail.mid(detail.lastIndexOf(QLatin1Char('\n')) + 1);  // the system's reason comes last
  const int colon = detail.lastIndexOf(QLatin1String(": "));
  if (colon >= 0) detail = detail.mid(colon + 2);
  static const QHash<QString, QString> known{
      {QStringLiteral("File too large"), QStringLiteral("文件超过了允许的大小")},
      {QStringLiteral("Disk quota exceeded"), QStringLiteral("超出了磁盘配额")},
      {QStringLiteral("Input/output error"), QStringLiteral("磁盘读写错误")},
      {QStringLiteral("Permission denied"), QStringLiteral("没有写入权限")},
      {QStringLiteral("Read-only file system"), QStringLiteral("磁盘只读")}};
  if (known.contains(detail)) return known.value(detail);
  return QStringLiteral("写入失败（%1）").arg(detail.isEmpty() && err ? QString::fromUtf8(err->message) : detail);
}

GstBusSyncReply busMessage(GstBus *, GstMessage *msg, gpointer self) {
  auto *capture = static_cast<GstCapture *>(self);
  if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
    GError *err = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(msg, &err, &debug);
    const QString from = GST_MESSAGE_SRC(msg) ? QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(msg))) : QString();
    const QString fileProblem = from == QLatin1String(FileSinkName) ? writeFailure(err, debug) : QString();
    g_free(debug);
    capture->onBusError(from, errorText(err), fileProblem);
  } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
    capture->onEndOfStream();
  }
  return GST_BUS_DROP;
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
  if (m_testPicture) {
    m_videoDevices.push_back({QStringLiteral("测试视频信号"), nullptr});
  } else {
    for (GstDevice *d : listDevices("Video/Source"))
      m_videoDevices.push_back({QString::fromUtf8(gst_device_get_display_name(d)), d});
  }
  if (m_testSource) {
    m_audioDevices.push_back({QStringLiteral("测试音频信号"), nullptr});
  } else {
    for (GstDevice *d : listDevices("Audio/Source"))
      m_audioDevices.push_back({QString::fromUtf8(gst_device_get_display_name(d)), d});
  }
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

void GstCapture::setFrameSink(FrameSink sink) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frameSink = std::move(sink);
}

void GstCapture::setErrorSink(ErrorSink sink) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_errorSink = std::move(sink);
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
  QString why;
  GstElement *pipeline = build(&why);
  if (!pipeline) {
    if (error) *error = why;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busError.clear();
    m_endOfStream = false;
    m_quiet = true;
    m_runningRecording = m_recordPath;
    m_runningVideo = m_videoIndex >= 0 ? m_videoDevices[size_t(m_videoIndex)].name : QString();
    m_runningAudio = m_audioIndex >= 0 ? m_audioDevices[size_t(m_audioIndex)].name : QString();
  }
  GstBus *bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, busMessage, this, nullptr);
  gst_object_unref(bus);
  m_pipeline = pipeline;

  bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
            gst_element_get_state(pipeline, nullptr, nullptr, 5 * GST_SECOND) != GST_STATE_CHANGE_FAILURE;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quiet = false;
    if (!m_busError.isEmpty()) ok = false;
    why = m_busError;
  }
  if (ok) return true;
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  m_pipeline = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_runningRecording.clear();
  }
  if (error) {
    const QString device = m_videoIndex >= 0 ? m_videoDevices[size_t(m_videoIndex)].name : QString();
    *error = m_recordPath.isEmpty()
                 ? QStringLiteral("视频设备“%1”无法启动：%2").arg(device, why)
                 : QStringLiteral("录像文件 %1 无法开始录制：%2").arg(m_recordPath, why);
  }
  return false;
}

bool GstCapture::teardown(QString *error) {
  if (!m_pipeline) return true;
  bool finished = true;
  const QString recorded = m_runningRecording;  // written on this thread only
  if (!recorded.isEmpty()) {
    // The muxer writes the file's length and index only when the stream
    // ends. After a failure the stream cannot end: the file is completed
    // below instead, and nothing waits for what will not come.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_endOfStream = false;
    m_quiet = true;
    const bool failed = !m_busError.isEmpty();
    lock.unlock();
    if (!failed) {
      gst_element_call_async(m_pipeline, sendEndOfStream, nullptr, nullptr);
      lock.lock();
      m_busEvent.wait_for(lock, StopTimeout, [this] { return m_endOfStream || !m_busError.isEmpty(); });
      lock.unlock();
    }
    lock.lock();
    finished = m_endOfStream;
    const QString why = m_busError.isEmpty() ? QStringLiteral("等待超时") : m_busError;
    lock.unlock();
    if (!finished && error) *error = QStringLiteral("录像文件 %1 未能正常结束：%2").arg(recorded, why);
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quiet = true;
  }
  // Stopping unblocks every thread of the pipeline (waits and pushes end)
  // and closes the file.
  gst_element_set_state(m_pipeline, GST_STATE_NULL);
  gst_object_unref(m_pipeline);
  m_pipeline = nullptr;
  if (!finished) completeInterruptedAsf(recorded);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_quiet = false;
  m_runningRecording.clear();
  if (m_lastSample) gst_sample_unref(m_lastSample);
  m_lastSample = nullptr;
  return finished;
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
  return gst_device_create_element(d.device, AudioSourceName);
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

GstElement *GstCapture::build(QString *error) {
  GstElement *source = videoSource(error);
  if (!source) return nullptr;
  GstElement *pipeline = gst_pipeline_new("capture");
  gst_bin_add(GST_BIN(pipeline), source);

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
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = newSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(viewSink), &callbacks, this, nullptr);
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
    ok = chain(pipeline, {queue, encConvert, encoder, mux, file}) && gst_element_link(tee, queue);
    if (ok) {
      if (GstElement *mic = audioSource()) {
        GstElement *aQueue = make("queue", error);
        GstElement *aConvert = make("audioconvert", error);
        GstElement *aResample = make("audioresample", error);
        GstElement *aEncoder = make("avenc_wmav2", error);
        // Sound the encoder cannot take in time is dropped too: a source
        // blocked in its push would hold its stream lock for good once the
        // muxer stops taking data (a write failed).
        if (aQueue)
          g_object_set(aQueue, "leaky", 2 /* downstream */, "max-size-buffers", 0u, "max-size-bytes", 0u,
                       "max-size-time", guint64(3 * GST_SECOND), nullptr);
        if (aEncoder) restateTimesAfter(aEncoder);
        ok = chain(pipeline, {mic, aQueue, aConvert, aResample, aEncoder}) && gst_element_link(aEncoder, mux);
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

// ---- what the threads report ----------------------------------------------------------

void GstCapture::onSample(GstSample *sample) {
  FrameSink sink;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lastSample) gst_sample_unref(m_lastSample);
    m_lastSample = gst_sample_ref(sample);
    sink = m_frameSink;
  }
  if (!sink) return;
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return;
  GstMapInfo map;
  GstBuffer *buffer = gst_sample_get_buffer(sample);
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  const QImage frame(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                     GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
  sink(frame.copy());
  gst_buffer_unmap(buffer, &map);
}

void GstCapture::onBusError(const QString &from, const QString &text, const QString &fileProblem) {
  ErrorSink sink;
  QString message;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first failure is the cause; the elements that stop because of it
    // report too, and say less.
    if (m_busError.isEmpty()) {
      const QString why = text.isEmpty() ? QStringLiteral("未知错误") : text;
      m_busError = fileProblem.isEmpty() ? why : fileProblem;
      QString failed = QStringLiteral("视频采集中断");
      if (from == QLatin1String(VideoSourceName))
        failed = QStringLiteral("视频设备“%1”中断").arg(m_runningVideo);
      else if (from == QLatin1String(AudioSourceName))
        failed = QStringLiteral("音频设备“%1”中断").arg(m_runningAudio);
      if (m_runningRecording.isEmpty())
        m_failure = QStringLiteral("%1：%2").arg(failed, why);
      else if (!fileProblem.isEmpty())
        m_failure = QStringLiteral("录像已停止：%1，录像文件 %2 无法继续写入。").arg(fileProblem, m_runningRecording);
      else
        m_failure = QStringLiteral("录像已停止：%1（%2）。已录下的部分保存在录像文件 %3 中。")
                        .arg(failed, why, m_runningRecording);
    }
    if (!m_quiet) sink = m_errorSink;
    message = m_failure;
  }
  m_busEvent.notify_all();
  if (sink) sink(message);
}

void GstCapture::onEndOfStream() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_endOfStream = true;
  }
  m_busEvent.notify_all();
}

// ---- snapshots and controls ------------------------------------------------------------

bool GstCapture::snapshot(const QString &jpegPath, QString *error) {
  GstSample *sample = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lastSample) sample = gst_sample_ref(m_lastSample);
  }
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
    QFile file(jpegPath);
    ok = file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char *>(map.data), qint64(map.size)) == qint64(map.size);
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
