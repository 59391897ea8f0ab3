/*
 * Collects what one running pipeline reports and turns it into the program's messages. Bus errors
 * and end-of-stream arrive through a sync handler, pictures through the appsink callback, and
 * buffers and end-of-stream from each source through pad probes. Each callback keeps a shared_ptr
 * copy, so the object must already be owned by a shared_ptr when hearBus, takePictures or
 * watchSource is called. All state is guarded by m_mutex, and m_changed wakes whoever waits on it.
 * A watcher thread and waitForEnd both use silentSource to find a watched source that has sent
 * nothing for too long; the first failure found becomes the cause.
 */
#include "platform/video/PipelineEvents.h"

#include "platform/video/AsfCompletion.h"

#include <QHash>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace video {

// Bus messages are sorted by the name of the element that sent them, so the file sink and the
// sources must carry exactly these names for their failures to be told apart.
const char *const FileSinkName = "recording-file";
const char *const VideoSourceName = "video-source";
const char *const AudioSourceName = "audio-source";

namespace {

using Events = std::shared_ptr<PipelineEvents>;

// Each callback holds the events as long as its element or bus lives.
gpointer hold(const Events &events) { return new Events(events); }
// Passed to GStreamer as the destroy notify: deleting the heap copy drops that element's, bus's or
// probe's reference to the events.
void release(gpointer held) { delete static_cast<Events *>(held); }
PipelineEvents *eventsOf(gpointer held) { return static_cast<Events *>(held)->get(); }

// Why a recording could not go on, as the user reads it: the reason in
// Chinese, with what the system said where there is no known reason.
QString writeFailure(GError *err, const gchar *debug) {
  // A full disk is recognised by its code alone; every other write failure is read from the debug
  // text.
  if (err && err->domain == GST_RESOURCE_ERROR && err->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT)
    return QStringLiteral("磁盘空间不足");
  QString detail = debug ? QString::fromUtf8(debug) : QString();
  // Example: a debug text whose last line is "system error: Permission denied" keeps that line,
  // then the part after the last ": ", leaving "Permission denied".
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
  // A reason with no translation is shown as it came; when the debug text gave nothing, the
  // error's own message is shown instead.
  return QStringLiteral("写入失败（%1）").arg(detail.isEmpty() && err ? QString::fromUtf8(err->message) : detail);
}

// What became of a device, in Chinese; the system's own text follows it as
// a detail.
QString deviceFailure(GError *err) {
  // A missing error, or one outside the resource domain, gets only the general text.
  if (!err || err->domain != GST_RESOURCE_ERROR) return QStringLiteral("设备出错");
  switch (err->code) {
  case GST_RESOURCE_ERROR_NOT_FOUND: return QStringLiteral("设备已不存在");
  case GST_RESOURCE_ERROR_BUSY: return QStringLiteral("设备正被别的程序使用");
  case GST_RESOURCE_ERROR_OPEN_READ:
  case GST_RESOURCE_ERROR_OPEN_WRITE:
  case GST_RESOURCE_ERROR_OPEN_READ_WRITE: return QStringLiteral("设备无法打开");
  case GST_RESOURCE_ERROR_READ: return QStringLiteral("读不到设备的数据");
  case GST_RESOURCE_ERROR_SETTINGS: return QStringLiteral("设备不支持所需的设置");
  default:
    // A sound service that ended says so in these words.
    if (g_str_has_prefix(err->message, "Disconnected")) return QStringLiteral("与设备的连接断开了");
    return QStringLiteral("设备出错");
  }
}

// Runs on whichever thread posts the message, not in a main loop. Returning GST_BUS_DROP keeps the
// message out of the bus queue.
GstBusSyncReply busMessage(GstBus *, GstMessage *msg, gpointer held) {
  PipelineEvents *events = eventsOf(held);
  if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
    GError *err = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(msg, &err, &debug);
    const QString from = GST_MESSAGE_SRC(msg) ? QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(msg))) : QString();
    const bool fileProblem = from == QLatin1String(FileSinkName);
    const bool device = from == QLatin1String(VideoSourceName) || from == QLatin1String(AudioSourceName);
    const QString cause = fileProblem ? writeFailure(err, debug)
                          : device    ? deviceFailure(err)
                                      : QStringLiteral("处理出错");
    // A file problem gets no separate detail: writeFailure already puts the system's text into the
    // cause when it has no translation.
    const QString detail = err && !fileProblem ? QString::fromUtf8(err->message) : QString();
    g_free(debug);
    if (err) g_error_free(err);
    events->failure(from, cause, detail, fileProblem);
  } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
    events->endOfStream();
  }
  // Dropped here, so ours to free: a message kept holds the element that
  // sent it, and with it the whole pipeline.
  gst_message_unref(msg);
  return GST_BUS_DROP;
}

// The pulled sample is ours to release. GST_FLOW_OK is returned even when no sample came, so the
// picture branch never stops the pipeline.
GstFlowReturn newSample(GstAppSink *sink, gpointer held) {
  if (GstSample *sample = gst_app_sink_pull_sample(sink)) {
    eventsOf(held)->picture(sample);
    gst_sample_unref(sample);
  }
  return GST_FLOW_OK;
}

// Owned by the pad probe and deleted by its destroy notify, so the events live as long as the
// probe does.
struct SourceWatch {
  Events events;
  PipelineEvents::Source which;
};

// Buffers and buffer lists count as data. Of the events, only end-of-stream counts: it refreshes
// the time and marks the source ended. Other events change nothing.
GstPadProbeReturn sourceSent(GstPad *, GstPadProbeInfo *info, gpointer data) {
  auto *watch = static_cast<SourceWatch *>(data);
  if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) watch->events->dataFrom(watch->which, true);
  } else {
    watch->events->dataFrom(watch->which, false);
  }
  return GST_PAD_PROBE_OK;
}

} // namespace

PipelineEvents::PipelineEvents(QString recording, QString videoDevice, QString audioDevice, Capture::FrameSink frames,
                               Capture::ErrorSink errors)
    : m_recording(std::move(recording)), m_videoDevice(std::move(videoDevice)),
      m_audioDevice(std::move(audioDevice)), m_frames(std::move(frames)), m_errors(std::move(errors)) {
  // Sources count as heard from at construction, so one that never sends is silent only once the
  // limit passes.
  for (Clock::time_point &t : m_lastData) t = Clock::now();
}

// The watcher thread is joined before any member it reads is destroyed.
PipelineEvents::~PipelineEvents() {
  stopWatching();
  if (m_lastSample) gst_sample_unref(m_lastSample);
}

void PipelineEvents::hearBus(GstElement *pipeline) {
  GstBus *bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, busMessage, hold(shared_from_this()), release);
  gst_object_unref(bus);
}

void PipelineEvents::takePictures(GstElement *appSink) {
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = newSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(appSink), &callbacks, hold(shared_from_this()), release);
}

void PipelineEvents::watchSource(GstElement *source, Source which) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The source is marked watched before its probe exists, so it is checked for silence even
    // before its first buffer.
    m_watched[which] = true;
  }
  GstPad *pad = gst_element_get_static_pad(source, "src");
  if (!pad) return;
  gst_pad_add_probe(pad,
                    GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                    GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    sourceSent, new SourceWatch{shared_from_this(), which},
                    [](gpointer w) { delete static_cast<SourceWatch *>(w); });
  gst_object_unref(pad);
}

// Failures found while quiet are recorded but not reported. The return value tells the caller
// whether one came before reporting began.
bool PipelineEvents::startReporting() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_quiet = false;
  return m_cause.isEmpty();
}

void PipelineEvents::stopReporting() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_quiet = true;
}

// Calling this again while the thread runs changes nothing. The times are reset so that building
// and starting the pipeline do not count as silence. The thread captures this, so stopWatching
// must run before the object goes.
void PipelineEvents::watchDataFlow(std::chrono::milliseconds limit) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_watching) return;
  m_watching = true;
  const Clock::time_point now = Clock::now();
  for (Clock::time_point &t : m_lastData) t = now;  // from the start on
  m_watch = std::thread([this, limit] { watch(limit); });
}

// The join happens outside the lock, because watch needs the lock to see m_watching and leave.
void PipelineEvents::stopWatching() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watching = false;
  }
  m_changed.notify_all();
  if (m_watch.joinable()) m_watch.join();
}

// Wakes every 200 ms, or when notified, and stops at the first cause. Only one silence is ever
// reported. A limit of 1500 ms is shown as 1 second, because the cast truncates.
void PipelineEvents::watch(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_watching && m_cause.isEmpty()) {
    m_changed.wait_for(lock, std::chrono::milliseconds(200));
    if (!m_watching || !m_cause.isEmpty()) break;
    const int silent = silentSource(limit, Clock::now());
    if (silent < 0) continue;
    const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    m_cause = QStringLiteral("%1没有响应，%2 秒没有送来%3")
                  .arg(deviceLabel(Source(silent)))
                  .arg(seconds)
                  .arg(silent == Audio ? QStringLiteral("声音") : QStringLiteral("画面"));
    m_failure = QStringLiteral("录像已停止：%1。已录下的部分保存在录像文件 %2 中。").arg(m_cause, m_recording);
    report(m_failure);
  }
}

// Waits in 50 ms slices because dataFrom does not notify, so growing silence is only seen by
// checking again. Returns on end-of-stream, on a failure, on a source silent for `silence`, or at
// the deadline.
void PipelineEvents::waitForEnd(Clock::time_point deadline, std::chrono::milliseconds silence) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_ended && m_cause.isEmpty() && silentSource(silence, Clock::now()) < 0) {
    const Clock::time_point next = std::min(deadline, Clock::now() + std::chrono::milliseconds(50));
    m_changed.wait_until(lock, next);
    if (Clock::now() >= deadline) break;
  }
}

bool PipelineEvents::ended() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ended;
}

QString PipelineEvents::cause() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cause;
}

QString PipelineEvents::silentDevice(std::chrono::milliseconds silence) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const int which = silentSource(silence, Clock::now());
  return which < 0 ? QString() : deviceLabel(Source(which));
}

// Ended and unwatched sources never count. Example: with a 5 s limit, sound last heard 6 s ago and
// picture 7 s ago, Audio is returned.
int PipelineEvents::silentSource(std::chrono::milliseconds silence, Clock::time_point now) const {
  // The sound first: a camera's picture waits for nothing else, a sound
  // service can stop answering on its own.
  for (Source which : {Audio, Video})
    if (m_watched[which] && !m_sourceEnded[which] && now - m_lastData[which] >= silence) return which;
  return -1;
}

QString PipelineEvents::deviceLabel(Source which) const {
  return which == Audio ? QStringLiteral("音频设备“%1”").arg(m_audioDevice)
                        : QStringLiteral("视频设备“%1”").arg(m_videoDevice);
}

// The caller gets its own reference and must unref it.
GstSample *PipelineEvents::lastSample() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastSample ? gst_sample_ref(m_lastSample) : nullptr;
}

// Because m_mutex is held while a sink runs, a sink call already in progress completes before this
// returns. After that, neither sink is called again.
void PipelineEvents::detach() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frames = nullptr;
  m_errors = nullptr;
}

// The newest sample is kept for lastSample even when no frame sink is set.
void PipelineEvents::picture(GstSample *sample) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_lastSample) gst_sample_unref(m_lastSample);
  m_lastSample = gst_sample_ref(sample);
  if (!m_frames) return;
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return;
  GstMapInfo map;
  GstBuffer *buffer = gst_sample_get_buffer(sample);
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  // The QImage wraps the mapped memory without copying, using plane 0's stride. copy() must come
  // before the unmap so the frame handed on outlives the buffer.
  const QImage frame(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                     GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
  m_frames(frame.copy());
  gst_buffer_unmap(buffer, &map);
}

// The notify comes after the lock is released, waking waitForEnd and the watcher.
void PipelineEvents::failure(const QString &from, const QString &cause, const QString &detail, bool fileProblem) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first failure is the cause; the elements that stop because of it
    // report too, and say less.
    if (!m_cause.isEmpty()) return;
    QString failed = QStringLiteral("视频采集中断，%1").arg(cause);
    if (fileProblem)
      failed = cause;
    else if (from == QLatin1String(VideoSourceName))
      failed = QStringLiteral("视频设备“%1”中断，%2").arg(m_videoDevice, cause);
    else if (from == QLatin1String(AudioSourceName))
      failed = QStringLiteral("音频设备“%1”中断，%2").arg(m_audioDevice, cause);
    const QString detailText = detail.isEmpty() ? QString() : QStringLiteral("（详细信息：%1）").arg(detail);
    m_cause = failed + detailText;
    // Without a recording, the message is the cause alone.
    if (m_recording.isEmpty())
      m_failure = m_cause;
    else if (fileProblem && recordedNothing(m_recording))
      // Nothing to keep: the file goes as the recording comes down.
      m_failure = QStringLiteral("录像已停止：%1，录像文件 %2 无法写入，没有录下任何内容。").arg(cause, m_recording);
    else if (fileProblem)
      m_failure = QStringLiteral("录像已停止：%1，录像文件 %2 无法继续写入。").arg(cause, m_recording);
    else
      m_failure = QStringLiteral("录像已停止：%1。已录下的部分保存在录像文件 %2 中。%3").arg(failed, m_recording, detailText);
    report(m_failure);
  }
  m_changed.notify_all();
}

// The error sink runs with m_mutex held, so it must not call this object's locking methods, or it
// blocks on itself.
void PipelineEvents::report(const QString &message) {
  // Held while the sink runs: detach() returns only once it is done.
  if (!m_quiet && m_errors) m_errors(message);
}

void PipelineEvents::endOfStream() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
  }
  m_changed.notify_all();
}

// Called from streaming threads through the probes. It takes the lock but notifies no one.
void PipelineEvents::dataFrom(Source which, bool end) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lastData[which] = Clock::now();
  if (end) m_sourceEnded[which] = true;
}

} // namespace video
