#pragma once
// The camera window "同步录音录像": the camera's picture, a recording of
// picture and sound with the interviewee's name and a running clock written
// over it, and JPEG snapshots, all in folder "视频照片" named by the local
// time and the interviewee's name. A top-level window of its own; closing
// hides it (a running preview or recording is stopped first).
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfVideoGrabber;
}
namespace video {
class Capture;
}

class TfVideoGrabber : public QWidget {
  Q_OBJECT
public:
  // intervieweeName gives the editor's name field as it stands ("" when no
  // editor is open); it is asked at creation and at each recording or snapshot.
  explicit TfVideoGrabber(std::function<QString()> intervieweeName);
  ~TfVideoGrabber() override;

  const Ui::TfVideoGrabber &form() const { return *ui; }
  // Folder "视频照片" of the program's folder.
  static QString captureFolder();

public slots:
  void cboVideoDevicesChange();
  void cboAudioDevicesChange();
  void btnViewClick();
  void btnStartClick();
  void btnJTClick();
  void btnSetClick();
  void btinsClick();
  void btncloseClick();

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void FormCreate();
  bool previewRunning() const;
  bool recordingRunning() const;
  // Stops what the captions say runs and sets the captions back; false with
  // the reason when a recording could not be finished.
  bool stopRunning(QString *error);
  void failAndClose(const QString &error);
  bool makeCaptureFolder(QString *error) const;

  Ui::TfVideoGrabber *ui;
  std::function<QString()> m_intervieweeName;
  std::unique_ptr<video::Capture> m_capture;
  QString m_devicesProblem;  // why a device list is short, said when first shown
  bool m_placed = false;
  bool m_failing = false;
};

// The camera window opened last; empty once that window is destroyed.
extern QPointer<TfVideoGrabber> fVideoGrabber;
