#pragma once
// The login window: checks a user against the database, opens the shared
// connection and fills the logged-in user's values. It lives for the whole
// run and is shown again for a logout.
#include <QDialog>
#include <memory>

namespace Ui { class TfrmLogin; }

class TfrmLogin : public QDialog {
  Q_OBJECT
public:
  // Results of exec(): the login succeeded, or the window was closed otherwise.
  enum { LoginOk = 1, LoginClosed = 3 };

  explicit TfrmLogin(QWidget *parent = nullptr);
  ~TfrmLogin() override;

  // Shown again by the main window's logout.
  void prepareForLogout();

public slots:
  void btnLoginClick();
  void btnQuitClick();

protected:
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void FormCreate();
  std::unique_ptr<Ui::TfrmLogin> ui;
};
