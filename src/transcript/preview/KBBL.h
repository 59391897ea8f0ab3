#pragma once
// The blank transcript "空白笔录": ruled empty forms for writing by hand, as
// many pages as asked (within a bound), shown in the print preview from which
// they are printed or exported. A child window of the main frame.
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmKBBL;
}

class TfrmKBBL : public QWidget {
  Q_OBJECT
public:
  explicit TfrmKBBL(QWidget *parent = nullptr);
  ~TfrmKBBL() override;

public slots:
  void btnPrintClick();
  void btnExitClick();

protected:
  bool event(QEvent *event) override;

private:
  void FormCreate();
  std::unique_ptr<Ui::TfrmKBBL> ui;
  bool m_placed = false;
};

// The open blank-transcript window, null when there is none.
extern TfrmKBBL *frmKBBL;
