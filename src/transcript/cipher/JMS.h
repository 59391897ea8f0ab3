#pragma once
// The content-password dialog "内容加(解)密": the password typed twice. The
// caller sets the prompt line, runs the dialog and reads Password, which is
// empty unless "确定" found two equal, non-empty passwords.
#include <QDialog>
#include <QString>
#include <memory>

namespace Ui { class TfrmJMS; }

class TfrmJMS : public QDialog {
  Q_OBJECT
public:
  explicit TfrmJMS(QWidget *parent = nullptr);
  ~TfrmJMS() override;

  void setPrompt(const QString &text);  // the prompt line Label1

  QString Password;  // the confirmed password, trimmed; empty until confirmed

public slots:
  void btnQuitClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  std::unique_ptr<Ui::TfrmJMS> ui;
};
