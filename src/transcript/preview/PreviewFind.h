#pragma once
// The preview's find dialog: the text to look for and whether case matters.
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPreviewFind;
}

class TfrmPreviewFind : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPreviewFind(QWidget *parent = nullptr);
  ~TfrmPreviewFind() override;

  void setFindText(const QString &text);
  QString findText() const;
  Qt::CaseSensitivity caseSensitivity() const;

private:
  std::unique_ptr<Ui::TfrmPreviewFind> ui;
};
