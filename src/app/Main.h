#pragma once
// The multiple-document frame: menu, tool bar and status bar, the feature
// windows (one of each kind), logout, lock, backup, calculator and help.
#include "app/kit/FeatureWindows.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

namespace Ui { class TfrmMain; }
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class TfrmLogin;

class TfrmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmMain(TfrmLogin *login, QWidget *parent = nullptr);
  ~TfrmMain() override;

  QMdiArea *mdiArea() const;
  // Opens the feature window, or brings the open one forward. Returns the
  // child window (null for a dialog, which has run and gone, and for a window
  // no subsystem registered).
  QWidget *openFeature(features::Window window);
  QString statusPanel(int index) const;  // 1..4, as shown

  // How documents are opened with the desktop's default handler (tests
  // replace it; an empty one puts the desktop's back).
  static void setDocumentOpener(std::function<bool(const QUrl &)> opener);

public slots:
  void tbExitClick();
  void tbLogOutClick();
  void tbLockClick();
  void tbJSQClick();
  void N30Click();
  void A_SJBFExecute();

protected:
  void closeEvent(QCloseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void FormCreate();
  void FormActivate();
  void FormPaint();
  bool FormCloseQuery();
  void paintBackground();
  void bindCommands();

  std::unique_ptr<Ui::TfrmMain> ui;
  TfrmLogin *m_login;
  QLabel *m_panels[4] = {};
  QHash<features::Window, QPointer<QWidget>> m_features;
  QString TodayText;
  QStringList WeekdayNames;
};
