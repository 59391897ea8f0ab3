#pragma once
// The transcript list "询问笔录": search filters over table THXX, the result
// grid, and the record actions that hand a transcript to the editor or show
// it read-only. A child window of the main frame, one at a time.
#include "app/Template.h"
#include "platform/core/Database.h"

namespace Ui {
class TfrmSearchTHDX;
}
namespace db {
class RecordSetModel;
}
class QFileDialog;

class TfrmSearchTHDX : public TfrmTemplate {
  Q_OBJECT
public:
  explicit TfrmSearchTHDX(QWidget *parent = nullptr);
  ~TfrmSearchTHDX() override;

  // The current result and the row the record actions act on (-1: none).
  const db::RecordSet &result() const { return m_adoRs; }
  int chosenRow() const;
  bool gridBound() const { return m_bound; }

  // Asked by the main window before it closes: false while the editor is
  // showing (after telling the user so).
  Q_INVOKABLE bool FormCloseQuery();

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

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void ShowResults();
  void openInEditor(const QString &mode);
  void failAndClose(const QString &message);
  void closeWindow();
  QFileDialog *saveDialog();

  Ui::TfrmSearchTHDX *ui;
  db::RecordSet m_adoRs;
  bool m_bound = false;   // the grid shows the current result
  db::RecordSetModel *m_ds;
  QFileDialog *SaveDialog1 = nullptr;
};

// The open list window, null while none is open.
extern TfrmSearchTHDX *frmSearchTHDX;
