#pragma once
// The password change: the logged-in user replaces their own password. The
// dialog works on a database connection of its own, freed with it.
#include "platform/core/Database.h"
#include <QDialog>
#include <memory>

namespace Ui { class TfrmEditPass; }

class TfrmEditPass : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditPass(QWidget *parent = nullptr);
  ~TfrmEditPass() override;

public slots:
  void btnOKClick();
  void btnCancelClick();

private:
  std::unique_ptr<Ui::TfrmEditPass> ui;
  db::Connection adocon;
};
