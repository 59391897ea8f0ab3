#pragma once
// Capture through GStreamer. One pipeline runs while a preview or a recording
// is wanted: source, clock overlay, then a tee to the picture handed to the
// window and, while recording, through queues that drop what the encoders
// cannot take (so no source ever waits on them) to the WMV/WMA encoders and
// the ASF muxer. It runs on the system's clock, so a sound device that stalls
// for a moment stops no picture: the gap in the sound is filled with silence
// and what was encoded meanwhile waits for the muxer.
// Starting or stopping a recording rebuilds the pipeline; a recording ends
// with an end-of-stream so the muxer completes the file. One that failed
// (disk full, device gone) cannot end that way: it is stopped at once and
// its file completed afterwards (AsfCompletion.h).
// A device that stops answering (a stalled camera, a sound service that
// hangs) blocks GStreamer's calls for as long as it is stopped. Every such
// call has a limit: listing the devices, starting, stopping. A pipeline that
// does not come down in time is let go and comes down by itself once its
// device answers again; nothing waits for it, the program's end included.
#include "platform/video/Capture.h"

#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstDevice GstDevice;

namespace video {

class PipelineEvents;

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

  void setFrameSink(FrameSink sink) override { m_frameSink = std::move(sink); }
  void setErrorSink(ErrorSink sink) override { m_errorSink = std::move(sink); }

  // Why the device lists may be incomplete (a device service that did not
  // answer), in Chinese; empty when every list was read.
  QString devicesProblem() override;

private:
  struct Device {
    QString name;
    GstDevice *device = nullptr;  // null: the generated test source
  };
  void ensureDevices() const;  // lists the devices at first need
  bool run(QString *error);             // (re)builds the pipeline for what is wanted
  GstElement *build(PipelineEvents &events, QString *error);
  // Finishes a recording (completes its file when it cannot be finished),
  // stops the pipeline. Every wait has a limit.
  bool teardown(QString *error);
  // Stops the pipeline and drops it; false when it did not stop in time and
  // was let go (then a recording not finished is completed once it is down).
  static bool bringDown(GstElement *pipeline, const QString &completeAfterwards);
  GstElement *videoSource(QString *error);
  // Source to `next` in the camera's mode that suits recording (see cameraMode).
  bool linkCamera(GstElement *pipeline, GstElement *source, GstElement *next, QString *error);
  GstElement *audioSource();
  QString videoDevicePath() const;

  mutable bool m_devicesListed = false;
  mutable QString m_devicesProblem;
  bool m_testSource = false;   // generated picture and tone
  bool m_testPicture = false;  // generated picture, the real sound devices
  mutable std::vector<Device> m_videoDevices, m_audioDevices;
  mutable int m_videoIndex = -1, m_audioIndex = -1;
  QString m_overlayText;
  bool m_previewWanted = false;
  QString m_recordPath;
  GstElement *m_pipeline = nullptr;
  std::shared_ptr<PipelineEvents> m_events;  // what the running pipeline reports
  FrameSink m_frameSink;
  ErrorSink m_errorSink;
};

} // namespace video
