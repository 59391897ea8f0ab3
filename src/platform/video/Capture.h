#pragma once
// Camera and microphone capture for the camera window: device lists, a live
// picture, recording picture and sound into an ASF file (WMV picture, WMA
// sound) with a text and a running clock written over the picture, JPEG
// snapshots of the current picture, and the camera's own controls.
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace video {

// One adjustable setting of a camera (brightness, exposure, ...).
struct Control {
  enum Kind { Integer, Boolean, Menu };
  unsigned id = 0;
  QString name;
  Kind kind = Integer;
  int minimum = 0, maximum = 0, step = 1, defaultValue = 0, value = 0;
  std::vector<std::pair<int, QString>> menu;  // Menu: value and its name
};

class Capture {
public:
  virtual ~Capture() = default;

  // Device names, one per index. The current devices start at the first
  // entry (-1 when there is none) and are used from the next start on.
  virtual QStringList videoDevices() = 0;
  virtual QStringList audioDevices() = 0;
  virtual int videoDevice() const = 0;
  virtual int audioDevice() const = 0;
  virtual void setVideoDevice(int index) = 0;  // -1: none
  virtual void setAudioDevice(int index) = 0;
  // Why a list may lack devices (a device that does not answer), in
  // Chinese; empty when the lists are complete.
  virtual QString devicesProblem() = 0;

  // Written over the picture, followed by one blank and the running date and
  // time ("yyyy/MM/dd HH:mm:ss").
  virtual void setOverlayText(const QString &text) = 0;

  // Each start returns false with a Chinese reason when nothing runs. A
  // device that does not answer makes no call wait for long: a start gives
  // up with the reason, a stop returns within two seconds.
  virtual bool startPreview(QString *error) = 0;
  virtual void stopPreview() = 0;
  // Records picture (and sound of the audio device, when one is chosen) into
  // `path`. Stopping ends the stream so that the file is complete and
  // playable, within seconds whatever happened. It returns false with the
  // reason when the recording could not be ended normally (what was written
  // still plays) or when the preview that ran before could not go on
  // (previewing() is then false).
  virtual bool startRecording(const QString &path, QString *error) = 0;
  virtual bool stopRecording(QString *error) = 0;
  virtual bool previewing() const = 0;
  virtual bool recording() const = 0;

  // Writes the current picture as a JPEG file; false when there is no picture
  // yet or the file cannot be written.
  virtual bool snapshot(const QString &jpegPath, QString *error) = 0;

  // The current video device's own controls (none for devices without any).
  virtual std::vector<Control> controls() = 0;
  virtual bool setControl(unsigned id, int value) = 0;

  // Called from the capture's own threads: each new picture while running,
  // and a failure while running (a write error, a device gone) with a
  // Chinese message; the owner then stops what runs. Set them before starting.
  using FrameSink = std::function<void(const QImage &)>;
  using ErrorSink = std::function<void(const QString &)>;
  virtual void setFrameSink(FrameSink sink) = 0;
  virtual void setErrorSink(ErrorSink sink) = 0;
};

// The capture the program uses (GStreamer), or what a test put in its place.
// With TARVELON_CAPTURE_TEST_SOURCE=1 in the environment the device lists hold
// only a generated test picture and test tone, for tests on machines without
// a camera; with TARVELON_CAPTURE_TEST_SOURCE=picture only the picture is
// generated and the sound comes from the real sound devices.
std::unique_ptr<Capture> createCapture();
using CaptureFactory = std::function<std::unique_ptr<Capture>()>;
void setCaptureFactory(CaptureFactory factory);  // empty: the real capture

} // namespace video
