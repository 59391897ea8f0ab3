#pragma once
// User management: lists the accounts of table sysuser, adds a user, changes
// a user's name and valid flag, deletes a user who has never logged in,
// resets a password to the initial one, and prints or exports the list.
#include "app/BDic.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui { class TfrmUser; }

class TfrmUser : public TfrmBDic {
  Q_OBJECT
public:
  explicit TfrmUser(QWidget *parent = nullptr);
  ~TfrmUser() override;

public slots:
  void TbtnAddClick();
  void TbtnEditClick();  // edit in browse state, save in edit or insert state
  void TbtnDeleteClick();
  void TbtnCancelClick();
  void TbtnPrintClick();
  void btnRePassClick();
  void cbDeptChange(const QString &text);

protected:
  Qt::WindowFlags borderIcons() const override;  // with the minimise box

private:
  void FormCreate();
  // Re-reads the list and makes its first row current. False when the list
  // could not be read: the failure has been shown and the window closes.
  bool LoadUsers();
  void ShowCurrentUser();
  void adoDatasetAfterScroll(int row);
  void saveUser();
  void setFieldsLocked(bool userNo, bool userName, bool active, bool memo);
  QString trimmedUserNo() const;
  // Closes the window once the current event is done with it.
  void closeLater();
  // True when a valid account other than userNo exists; otherwise the
  // refusal is shown (with why) and false returned.
  bool keepsAValidUser(const QString &refusal, const QString &userNo);
  // A yes/no question to the database; when it cannot be asked the failure
  // is shown, the window closes and no answer is given.
  std::optional<bool> askDatabase(const std::function<bool(db::Connection &)> &question);

  std::unique_ptr<Ui::TfrmUser> ui;
  bool m_listOpen = false;
  int m_currentRow = -1;
  bool m_rowShown = false;
};

// The open user window, null when there is none.
extern TfrmUser *frmUser;
