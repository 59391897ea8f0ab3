#pragma once
// The transcript list "询问笔录": search filters over table THXX, the result
// grid, and the record actions that hand a transcript to the editor or show
// it read-only. A child window of the main frame, one at a time.
#include "app/kit/Template.h"
#include "app/core/EditorRequest.h"
#include "platform/core/Database.h"

#include <memory>

namespace Ui {
class TfrmSearchTHDX;
}
namespace db {
class RecordSetModel;
}
namespace records {
class SearchResult;
struct FilterBoxes;
}
class QFileDialog;

class TfrmSearchTHDX : public TfrmTemplate {
  Q_OBJECT
public:
  explicit TfrmSearchTHDX(QWidget *parent = nullptr);
  ~TfrmSearchTHDX() override;

  // The current result and the row the record actions act on (-1: none).
  const db::RecordSet &result() const;
  int chosenRow() const;
  bool gridBound() const;

  // False while the editor is showing (after telling the user so).
  bool FormCloseQuery() override;

public slots:
  void btnSearchClick();
  void btnCancelClick();
  void btnExportClick();
  void Button3Click();
  // Record actions.
  void btnNewClick();
  void btnViewVehClick();
  void Button2Click();
  void btnDeleteClick();
  void DBGridDblClick();
  // The chosen transcript as a word-processor document.
  void btnWORDClick();

private:
  records::FilterBoxes filterBoxes() const;
  void ShowResults();
  void openInEditor(OpenMode mode);
  QFileDialog *saveDialog();

  Ui::TfrmSearchTHDX *ui;
  db::RecordSetModel *m_ds;
  std::unique_ptr<records::SearchResult> m_result;
  QFileDialog *SaveDialog1 = nullptr;
};

// The open list window, null while none is open.
extern TfrmSearchTHDX *frmSearchTHDX;
