#pragma once
// The editor's law lookup: the same window as TfrmFLCX, but a top-level
// window of its own (own task-bar button, minimise box), owned by neither the
// main window nor the editor, so it stays open when the editor closes.
#include "transcript/lawlookup/FLCX.h"

class TfrmFLCXN : public TfrmFLCX {
  Q_OBJECT
public:
  // Shows the one editor lookup window, creating it when none is open. The
  // editor is taken out of the topmost band first, so the lookup can come
  // in front of it.
  static TfrmFLCXN *showLookup(QWidget *editor);
  static TfrmFLCXN *window();  // the open one, null when none

  ~TfrmFLCXN() override;

private:
  TfrmFLCXN();
};
