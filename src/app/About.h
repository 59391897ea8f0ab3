#pragma once
// The About window: product title, version text and the copyright warning.
#include <QDialog>
#include <memory>

namespace Ui { class TfrmAbout; }

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAbout(QWidget *parent = nullptr);
  ~TfrmAbout() override;

public slots:
  void btnOKClick();

private:
  void FormCreate();
  std::unique_ptr<Ui::TfrmAbout> ui;
};
