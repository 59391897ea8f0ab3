#pragma once
// The base maintenance window: a toolbar across the top, a data grid on the
// left and room for the record's fields on the right. It connects the shared
// connection when created, switches its toolbar by the data state, exports the
// grid to a spreadsheet file and centres itself in the main window's usable
// client area every time it becomes the active child window.
//
// A descendant (user management) binds its own handlers to the add, edit/save,
// delete, cancel and print buttons, puts its controls into fieldArea(), fills
// adoDataset, and keeps DataState up to date, calling UpdateButtons after each
// change.
#include "platform/core/RecordSetModel.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>

class QFileDialog;
class QFrame;
class QMdiSubWindow;
class QTableView;
class QToolButton;
namespace Ui { class frmBDic; }

// The window's record state; it decides which toolbar buttons work.
enum class DataState { Inactive, Browse, Edit, Insert, Other };
// The same type under a second name, for code inside the window where the
// field DataState hides the type's own name.
using TDataSetState = DataState;

class TfrmBDic : public QWidget {
  Q_OBJECT
public:
  explicit TfrmBDic(QWidget *parent = nullptr);
  ~TfrmBDic() override;

  // Inactive until the descendant has loaded its rows.
  TDataSetState DataState = TDataSetState::Inactive;

  // Sets the record buttons by DataState, then the edit button's caption and
  // image ("修改&E" / image 3, or "保存&S" / image 1 while editing or inserting).
  // "e&Xcel" and "退出&Q" are never touched.
  void UpdateButtons();

  // Connects the shared connection with ConnStr when it is not connected;
  // an empty ConnStr ends the application. Throws db::Error when the
  // connection cannot be made.
  void EnsureConnected();

  // True when the connection failed while the window was created: the failure
  // has been reported and a descendant should skip the rest of its creation,
  // leaving the window open and empty.
  bool createFailed() const { return m_createFailed; }

  // The toolbar picture of an image number (see ToolImages.h), and a button
  // given one; the button keeps the number in its property "imageIndex".
  static QIcon imageFor(int index);
  static void setButtonImage(QToolButton *button, int index);

  // The sub-window of the main frame that carries this form (null while none).
  QMdiSubWindow *subWindow() const;
  // The space to the right of the grid, with an empty vertical layout.
  QWidget *fieldArea() const;

  // The print preview of the grid (footer "共  N  页    第. n 页").
  void PrintGrid();

  // The form's components.
  QFrame *clbBase = nullptr;
  QWidget *tbBase = nullptr;
  QToolButton *TbtnAdd = nullptr, *TbtnEdit = nullptr, *TbtnDelete = nullptr, *TbtnCancel = nullptr,
              *TbtnPrint = nullptr, *TbtnExcel = nullptr, *TbtnExit = nullptr;
  QFrame *Panel1 = nullptr;
  QTableView *Dbgrid = nullptr;
  QFileDialog *SaveDialog1 = nullptr;      // kept, so a second export starts like the first
  db::RecordSetModel *adoDataset = nullptr;  // the rows the grid shows

public slots:
  void TbtnExcelClick();
  void TbtnExitClick();

protected:
  // Each time the window becomes the active child window, its first showing
  // included: centre it in the main window's usable client area.
  virtual void FormActivate();
  // Border icons of the carrying sub-window: the system menu only.
  virtual Qt::WindowFlags borderIcons() const;

  bool event(QEvent *event) override;

private:
  void FormCreate();
  void adoptSubWindow();

  std::unique_ptr<Ui::frmBDic> ui;
  QPointer<QMdiSubWindow> m_sub;
  bool m_createFailed = false;
};

// Never set (windows are always made as descendants); cleared when the window
// it names is destroyed.
extern TfrmBDic *frmBDic;
