#pragma once
// The camera's own controls (brightness, contrast, exposure, ...), one row
// each; a change is applied to the camera at once.
#include "platform/video/Capture.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TfrmCameraSettings;
}

class TfrmCameraSettings : public QDialog {
  Q_OBJECT
public:
  using Apply = std::function<bool(unsigned id, int value)>;
  TfrmCameraSettings(const std::vector<video::Control> &controls, Apply apply, QWidget *parent = nullptr);
  ~TfrmCameraSettings() override;

public slots:
  void btnDefaultClick();  // every control back to the camera's default

private:
  Ui::TfrmCameraSettings *ui;
  Apply m_apply;
  std::vector<std::function<void()>> m_resetters;
};
