#pragma once
// Capture through GStreamer. One pipeline runs while a preview or a recording
// is wanted: source, clock overlay, then a tee to the picture handed to the
// window and, while recording, through queues that drop what the encoders
// cannot take (so no source ever waits on them) to the WMV/WMA encoders and
// the ASF muxer.
// Starting or stopping a recording rebuilds the pipeline; a recording ends
// with an end-of-stream so the muxer completes the file. One that failed
// (disk full, device gone) cannot end that way: it is stopped at once and
// its file completed afterwards (AsfCompletion.h).
#include "platform/video/Capture.h"

#include <condition_variable>
#include <mutex>

typedef struct _GstElement GstElement;
typedef struct _GstDevice GstDevice;
typedef struct _GstSample GstSample;

namespace video {

class GstCapture : public Capture {
public:
  GstCapture();
  ~GstCapture() override;

  QStringList videoDevices() override;
  QStringList audioDevices() override;
  int videoDevice() const override;
  int audioDevice() const override;
  void setVideoDevice(int index) override;
  void setAudioDevice(int index) override;
  void setOverlayText(const QString &text) override { m_overlayText = text; }

  bool startPreview(QString *error) override;
  void stopPreview() override;
  bool startRecording(const QString &path, QString *error) override;
  bool stopRecording(QString *error) override;
  bool previewing() const override { return m_previewWanted && m_pipeline; }
  bool recording() const override { return !m_recordPath.isEmpty() && m_pipeline; }

  bool snapshot(const QString &jpegPath, QString *error) override;
  std::vector<Control> controls() override;
  bool setControl(unsigned id, int value) override;

  void setFrameSink(FrameSink sink) override;
  void setErrorSink(ErrorSink sink) override;

  // Called by GStreamer's threads.
  void onSample(GstSample *sample);
  // from: the element that failed; fileProblem: why the recording file could
  // not be written (empty when the failure lies elsewhere).
  void onBusError(const QString &from, const QString &text, const QString &fileProblem);
  void onEndOfStream();

private:
  struct Device {
    QString name;
    GstDevice *device = nullptr;  // null: the generated test source
  };
  void ensureDevices() const;  // lists the devices at first need
  bool run(QString *error);             // (re)builds the pipeline for what is wanted
  GstElement *build(QString *error);
  // Finishes a recording (completes its file when it cannot be finished),
  // stops the pipeline. Every wait has a limit.
  bool teardown(QString *error);
  GstElement *videoSource(QString *error);
  // Source to `next` in the camera's mode that suits recording (see cameraMode).
  bool linkCamera(GstElement *pipeline, GstElement *source, GstElement *next, QString *error);
  GstElement *audioSource();
  QString videoDevicePath() const;

  mutable bool m_devicesListed = false;
  bool m_testSource = false;   // generated picture and tone
  bool m_testPicture = false;  // generated picture, the real sound devices
  mutable std::vector<Device> m_videoDevices, m_audioDevices;
  mutable int m_videoIndex = -1, m_audioIndex = -1;
  QString m_overlayText;
  bool m_previewWanted = false;
  QString m_recordPath;
  GstElement *m_pipeline = nullptr;

  std::mutex m_mutex;  // guards what GStreamer's threads touch below
  std::condition_variable m_busEvent;
  FrameSink m_frameSink;
  ErrorSink m_errorSink;
  GstSample *m_lastSample = nullptr;
  QString m_busError;
  QString m_failure;           // the first failure as the user reads it
  QString m_runningRecording;  // the file the running pipeline writes
  QString m_runningVideo, m_runningAudio;  // the devices it runs with
  bool m_endOfStream = false;
  bool m_quiet = false;  // starting or stopping: errors are returned, not reported
};

} // namespace video
