#pragma once
// The find dialog of the transcript editor: what to look for and how. The
// search itself is TranscriptEdit's; the dialog only collects the choices.
#include "transcript/textedit/TranscriptEdit.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class FindDialog;
}

class FindDialog : public QDialog {
  Q_OBJECT
public:
  explicit FindDialog(QWidget *parent = nullptr);
  ~FindDialog() override;

  void setOptions(const SearchOptions &options);
  SearchOptions options() const;
  // Earlier search texts, newest first, offered in the drop-down list.
  void setHistory(const QStringList &texts);

private slots:
  void btnOKClick();

private:
  Ui::FindDialog *ui;
};

// Puts text in front of the history list (once) and keeps at most 20 entries.
QStringList AddToSearchHistory(QStringList history, const QString &text);
