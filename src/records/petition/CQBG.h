#pragma once
// The petition window "呈请报告书": the transcript search of the list with its
// own date rules, the choice of a petition kind, and "确定", which fills the
// kind's template with the chosen interviewee's particulars. A child window of
// the main frame, one at a time.
#include "app/kit/Template.h"
#include "platform/core/Database.h"

#include <memory>

namespace Ui {
class TfrmCQBG;
}
namespace db {
class RecordSetModel;
}
namespace records {
class SearchResult;
struct FilterBoxes;
}
class QPushButton;

class TfrmCQBG : public TfrmTemplate {
  Q_OBJECT
public:
  explicit TfrmCQBG(QWidget *parent = nullptr);
  ~TfrmCQBG() override;

  const db::RecordSet &result() const;
  int chosenRow() const;  // -1: none
  // The petition written by the last "确定" (empty before one succeeded).
  QString lastPetition() const { return m_lastPetition; }

public slots:
  void btnSearchClick();
  void btnCancelClick();
  void DBGridDblClick();
  void btnokClick();
  void btnexitClick();
  void Button3Click();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  records::FilterBoxes filterBoxes() const;
  void ShowResults();
  void GeneratePetition();

  Ui::TfrmCQBG *ui;
  QPushButton *Button3;  // "退出(&Q)", lying under the radio group
  db::RecordSetModel *m_ds;
  std::unique_ptr<records::SearchResult> m_result;
  QString m_lastPetition;
};

// The open petition window, null while none is open.
extern TfrmCQBG *frmCQBG;
