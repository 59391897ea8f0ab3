#pragma once
// The base child window of the main frame: fixed size, centred in the frame's
// usable client area when it first shows, and Enter moves the focus to the next
// control. The transcript list and the petition window derive from it: they
// set their own caption and size and build their controls on this form.
#include <QWidget>
#include <memory>

class QMdiSubWindow;
namespace Ui { class frmTemplate; }

class TfrmTemplate : public QWidget {
  Q_OBJECT
public:
  explicit TfrmTemplate(QWidget *parent = nullptr);
  ~TfrmTemplate() override;

  // The sub-window of the main frame that carries this form (null while none).
  QMdiSubWindow *subWindow() const;

  // Asked before the window, or the main window with it, closes: false keeps
  // it open (after telling the user why). Every window may close by default.
  virtual bool FormCloseQuery();

protected:
  // Closes the window: inside the frame its sub-window, which asks this form
  // first and goes away with it, leaving no empty frame behind; else the form.
  void closeWindow();
  // A failure the window cannot go on from: its message, then the window is
  // closed (a window that refuses to close, as the list does while the editor
  // shows, stays open after the message).
  void failAndClose(const QString &message);

  // Centres the window once, when it is first shown inside the frame (the
  // moment the window is created and placed there).
  virtual void FormCreate();
  // Border icons of the carrying sub-window: the system menu only.
  virtual Qt::WindowFlags borderIcons() const;

  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;  // closes only when FormCloseQuery agrees

private:
  std::unique_ptr<Ui::frmTemplate> ui;
  bool m_centred = false;
};
