#pragma once
// The unit settings: section "UnitInfo" of sys/dwsz.ini. Saving ends the
// program, since the settings are read at start-up; the user logs in again.
#include <QWidget>
#include <memory>

namespace Ui { class TfrmSysDWSZ; }

class TfrmSysDWSZ : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSysDWSZ(QWidget *parent = nullptr);
  ~TfrmSysDWSZ() override;

public slots:
  void btnSaveClick();
  void btnCancelClick();

protected:
  bool event(QEvent *event) override;

private:
  void FormCreate();
  std::unique_ptr<Ui::TfrmSysDWSZ> ui;
  bool m_placed = false;
};

// The open unit-settings window, null when there is none.
extern TfrmSysDWSZ *frmSysDWSZ;
