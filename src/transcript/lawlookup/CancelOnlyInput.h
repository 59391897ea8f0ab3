#pragma once
// While a search waits for the office, the program goes on processing
// events so that it paints and its cancel button can be pressed; every other
// click, key, wheel turn and shortcut of the user is dropped meanwhile, as if
// the program were busy, so nothing starts a second search or acts on a
// half-built result.
#include <QObject>
#include <QPointer>

class QAbstractButton;

class CancelOnlyInput : public QObject {
public:
  // Active while it lives; cancel is the one control the user can still use.
  explicit CancelOnlyInput(QAbstractButton *cancel);
  ~CancelOnlyInput() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QAbstractButton> m_cancel;
};
