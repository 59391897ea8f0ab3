#pragma once
// The editor's way to the camera window: "录像拍照" opens a new one (every
// press another; earlier ones stay), and "退出(&X)" frees the one opened last.
class QWidget;

class CameraLink {
public:
  void open(QWidget *editor);
  void closeLast();
};
