#pragma once
// What the threads of one running capture pipeline report: pictures for the
// window, failures, the end of the stream, and whether each source still
// sends data. Shared by the capture and the pipeline's callbacks, it lives
// as long as either: a pipeline let go with its threads blocked (a sound
// service that stopped answering) still has it when they go on, and once
// detached it hands nothing to the window again.
#include "platform/video/Capture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

namespace video {

// Names of the elements whose failures say what failed.
extern const char *const FileSinkName;
extern const char *const VideoSourceName;
extern const char *const AudioSourceName;

class PipelineEvents : public std::enable_shared_from_this<PipelineEvents> {
public:
  enum Source { Video, Audio };
  using Clock = std::chrono::steady_clock;

  // recording: the file written ("" for a preview); the device names as
  // the user reads them.
  PipelineEvents(QString recording, QString videoDevice, QString audioDevice, Capture::FrameSink frames,
                 Capture::ErrorSink errors);
  ~PipelineEvents();

  // Wiring, before the pipeline starts; each callback keeps these events.
  void hearBus(GstElement *pipeline);
  void takePictures(GstElement *appSink);
  void watchSource(GstElement *source, Source which);

  // On the capture's thread.
  const QString &recording() const { return m_recording; }
  QString deviceName(Source which) const { return which == Video ? m_videoDevice : m_audioDevice; }
  // Failures are reported to the window only between these two: while the
  // pipeline starts or stops they are returned by the call. False when the
  // pipeline failed before (its failure is then returned instead).
  bool startReporting();
  void stopReporting();
  // From now on, a source that sends nothing for `limit` stops the
  // recording: reported as a failure, naming the device and the file.
  void watchDataFlow(std::chrono::milliseconds limit);
  void stopWatching();
  // Waits until the stream ended, something failed, the deadline passed or
  // a source has sent nothing (no data, no end) for `silence`.
  void waitForEnd(Clock::time_point deadline, std::chrono::milliseconds silence);
  bool ended() const;
  QString cause() const;  // why the pipeline failed, in Chinese; empty when it did not
  // The device whose source has sent nothing for `silence` and has not
  // ended ("" when every source sends).
  QString silentDevice(std::chrono::milliseconds silence) const;
  GstSample *lastSample() const;  // a new reference, or null
  // The window's sinks are dropped; when this returns, none runs any more.
  void detach();

  // On GStreamer's threads.
  void picture(GstSample *sample);
  // from: the element that failed; cause: what failed, in Chinese; detail:
  // the system's own text; fileProblem: set when the recording file could
  // not be written.
  void failure(const QString &from, const QString &cause, const QString &detail, bool fileProblem);
  void endOfStream();
  void dataFrom(Source which, bool end);

private:
  void report(const QString &message);  // m_mutex held
  void watch(std::chrono::milliseconds limit);
  // The source silent for that long and not ended, -1 for none; m_mutex held.
  int silentSource(std::chrono::milliseconds silence, Clock::time_point now) const;
  QString deviceLabel(Source which) const;  // "音频设备“…”", "视频设备“…”"

  const QString m_recording, m_videoDevice, m_audioDevice;
  mutable std::mutex m_mutex;  // guards what follows; held while a sink runs
  std::condition_variable m_changed;
  Capture::FrameSink m_frames;
  Capture::ErrorSink m_errors;
  GstSample *m_lastSample = nullptr;
  QString m_cause;   // the first failure's cause
  QString m_failure; // the first failure as the user reads it
  bool m_ended = false;
  bool m_quiet = true;
  bool m_watched[2] = {false, false};     // the source is in the pipeline
  bool m_sourceEnded[2] = {false, false};
  Clock::time_point m_lastData[2];
  bool m_watching = false;
  std::thread m_watch;
};

} // namespace video
