#pragma once
// While a search waits for the office, the program goes on processing
// events so that it paints and its cancel button can be pressed; every other
// click, key, wheel turn and shortcut of the user is dropped meanwhile, as if
// the program were busy, so nothing starts a second search or acts on a
// half-built result. A window the window system asks to close (its close
// box; the main window's ends the program) stays open likewise, and the
// caller is told so that it can say why. A window that opens meanwhile and
// takes all input (a question) is the user's to answer.
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

class CancelOnlyInput : public QObject {
public:
  // Active while it lives; cancel is the one control the user can still use.
  // closeRefused is called for each window kept open.
  explicit CancelOnlyInput(QAbstractButton *cancel, std::function<void()> closeRefused = {});
  ~CancelOnlyInput() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Whether the object belongs to a window that takes all input and opened
  // after the wait began.
  bool inQuestionOpenedMeanwhile(QObject *watched) const;

  QPointer<QAbstractButton> m_cancel;
  std::function<void()> m_closeRefused;
  QPointer<QWidget> m_modalBefore;
};
