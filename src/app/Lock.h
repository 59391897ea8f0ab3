#pragma once
// The lock screen: a modal dialog that hides the work until the logged-in user
// types the password again, or ends the program.
#include <QDialog>
#include <QPointer>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
namespace Ui { class TfrmLock; }

class TfrmLock : public QDialog {
  Q_OBJECT
public:
  // children: the main window's child-window area. Its child windows are
  // minimised when the screen shows, and the one that was active is restored
  // when it closes. May be null.
  explicit TfrmLock(QMdiArea *children = nullptr, QWidget *parent = nullptr);
  ~TfrmLock() override;

public slots:
  void btnLoginClick();
  void btnQuitClick();

protected:
  void showEvent(QShowEvent *event) override;
  // Every way of closing the dialog (close box, Escape) passes through here.
  void reject() override;
  void done(int result) override;

private:
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void leaveProgram();

  std::unique_ptr<Ui::TfrmLock> ui;
  QPointer<QMdiArea> m_children;
  QPointer<QMdiSubWindow> m_activeChild;
};
