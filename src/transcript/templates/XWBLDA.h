#pragma once
// The answer popup: a small list without title bar right under the caret's
// line of the transcript text (above it near the bottom), offering answers to
// the question just inserted. It never takes the keyboard focus, so the user
// can type on and ignore it; a double-click writes the chosen entry at the
// caret and closes the popup, and Escape or a click into the text closes it.
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace Ui {
class TfrmXWBLDA;
}
class QsciScintilla;

class TfrmXWBLDA : public QWidget {
  Q_OBJECT
public:
  // target: the text the chosen entry is written into. The popup has no
  // owner and frees itself when it closes.
  TfrmXWBLDA(const QStringList &entries, QsciScintilla *target);
  ~TfrmXWBLDA() override;

  // Shows the popup with its top-left corner at topLeft (screen coordinates),
  // above all other windows and without activating it.
  void showAt(const QPoint &topLeft);

  QStringList entries() const;

public slots:
  void myListboxDblClick();

private:
  Ui::TfrmXWBLDA *ui;
  QPointer<QsciScintilla> m_target;
};
