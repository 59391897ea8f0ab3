#pragma once
// The replace dialog of the transcript editor: what to replace by what and
// how. It ends with Accepted for "替换(&R)" and for "全部替换(&A)";
// replaceAllChosen() tells which. The replacing itself is TranscriptEdit's.
#include "transcript/textedit/TranscriptEdit.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class ReplaceDialog;
}

class ReplaceDialog : public QDialog {
  Q_OBJECT
public:
  explicit ReplaceDialog(QWidget *parent = nullptr);
  ~ReplaceDialog() override;

  void setOptions(const SearchOptions &options);
  SearchOptions options() const;
  void setHistory(const QStringList &searchTexts, const QStringList &replaceTexts);
  bool replaceAllChosen() const { return m_all; }

private slots:
  void btnReplaceClick();
  void btnReplaceAllClick();

private:
  bool haveSearchText();
  Ui::ReplaceDialog *ui;
  bool m_all = false;
};
