/*
 * Manages user accounts in a child window built on TfrmBDic: a grid lists the users and fields
 * show or edit one account. DataState moves between Browse, Edit and Insert. The Edit button
 * enters Edit from Browse, and pressed again in Edit or Insert it saves. Database reads go through
 * askDatabase, which on an error reports it and closes the window later. Writes go through
 * writeUser, which reports a failure and leaves the fields as typed. After each successful write,
 * and on cancel, LoadUsers reloads the whole list and shows its first row.
 */
#include "app/User.h"
#include "ui_User.h"

#include "app/kit/EnterAsTab.h"
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "app/core/Utils.h"
#include "app/core/UserStore.h"
#include "platform/gui/GridLook.h"

#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QTableView>
#include <QToolButton>

#include <functional>

// Points at the open window; the destructor clears it only if it still points at that window.
TfrmUser *frmUser = nullptr;

namespace {

// The number of the account that can never be deleted.
const char *const kAdminNo = "admin";

// Runs one write of the account userNo on the shared connection. A failure,
// or a write that found no row of that number, is shown under what and gives false.
bool writeUser(const QString &what, const QString &userNo,
               const std::function<bool(db::Connection &)> &write) {
  QString reason;
  try {
    // A write that returns false touched no row, so the number is given as the reason.
    if (write(SharedConnection())) return true;
    reason = QStringLiteral("用户编号") + userNo + QStringLiteral("不存在");
  } catch (const db::Error &e) {
    reason = e.message();
  }
  ShowHint(what + QStringLiteral("失败，错误原因：") + reason, QMessageBox::Critical);
  return false;
}

} // namespace

TfrmUser::TfrmUser(QWidget *parent) : TfrmBDic(parent), ui(new Ui::TfrmUser) {
  frmUser = this;
  setWindowTitle(QStringLiteral("用户管理"));
  setObjectName(QStringLiteral("frmUser"));
  setFixedSize(675, 447);
  Panel1->setFixedWidth(389);

  auto fields = new QWidget(fieldArea());
  ui->setupUi(fields);
  fieldArea()->layout()->addWidget(fields);
  // The limits are in GBK bytes: a six-byte number holds six Latin characters or three Chinese
  // ones.
  SetGbkMaxLength(ui->edtUserNo, 6);
  SetGbkMaxLength(ui->edtUserName, 20);
  SetGbkMaxLength(ui->mMemo, 20);

  connect(TbtnAdd, &QToolButton::clicked, this, &TfrmUser::TbtnAddClick);
  connect(TbtnEdit, &QToolButton::clicked, this, &TfrmUser::TbtnEditClick);
  connect(TbtnDelete, &QToolButton::clicked, this, &TfrmUser::TbtnDeleteClick);
  connect(TbtnCancel, &QToolButton::clicked, this, &TfrmUser::TbtnCancelClick);
  connect(TbtnPrint, &QToolButton::clicked, this, &TfrmUser::TbtnPrintClick);
  connect(ui->btnRePass, &QPushButton::clicked, this, &TfrmUser::btnRePassClick);
  connect(ui->cbDept, &QComboBox::currentTextChanged, this, &TfrmUser::cbDeptChange);
  // Moving the grid's current row shows that user in the fields.
  connect(Dbgrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) { adoDatasetAfterScroll(current.row()); });
  InstallEnterAsTab(this);
  FormCreate();
}

TfrmUser::~TfrmUser() {
  if (frmUser == this) frmUser = nullptr;
}

void TfrmUser::FormCreate() {
  // The base creation (connection, grid bound to its rows) has run.
  adoDataset->setColumns({{QStringLiteral("YHBH"), QStringLiteral("用户编号")},
                          {QStringLiteral("YHMC"), QStringLiteral("用户名称")},
                          {QStringLiteral("Active"), QStringLiteral("是否有效")}});
  grid::setColumnWeights(Dbgrid, {60, 80, 60});
  // The columns come after the base creation: their titles keep the grid's
  // default alignment, not the base's centring.
  Dbgrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  adoDataset->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ui->mMemo->clear();
  ui->edtUserNo->clear();
  ui->edtUserName->clear();
  // A failed connection has been reported by the base creation: the window
  // stays open with an empty list.
  if (createFailed()) return;
  LoadUsers();
}

Qt::WindowFlags TfrmUser::borderIcons() const {
  return TfrmBDic::borderIcons() | Qt::WindowMinimizeButtonHint;
}

// The close is queued, so the window closes after the current handler and any box it showed have
// returned, not while one of its methods is still running.
void TfrmUser::closeLater() {
  QMetaObject::invokeMethod(this, &TfrmBDic::TbtnExitClick, Qt::QueuedConnection);
}

// Returns the answer, or no value once a database error has been shown and the close queued;
// callers stop on an empty result.
std::optional<bool> TfrmUser::askDatabase(const std::function<bool(db::Connection &)> &question) {
  try {
    return question(SharedConnection());
  } catch (const db::Error &e) {
    ShowMsg(26, e.message());
    closeLater();
    return std::nullopt;
  }
}

bool TfrmUser::LoadUsers() {
  db::RecordSet rows;
  try {
    rows = loadUserList(SharedConnection());
  } catch (const db::Error &e) {
    ShowMsg(26, e.message());
    closeLater();
    return false;
  }
  adoDataset->setRecordSet(rows);
  m_listOpen = true;
  // The current row is forgotten before the grid moves, so a row index from the old list is never
  // read against the new one.
  m_currentRow = -1;
  if (rows.count() > 0) {
    // setCurrentIndex signals only when the row actually changes. If row 0 was already current,
    // m_rowShown stays false and the row is shown directly.
    m_rowShown = false;
    Dbgrid->setCurrentIndex(adoDataset->index(0, 0));
    if (!m_rowShown) adoDatasetAfterScroll(0);
  }
  return true;
}

void TfrmUser::adoDatasetAfterScroll(int row) {
  m_currentRow = row;
  m_rowShown = true;
  ShowCurrentUser();
}

void TfrmUser::setFieldsLocked(bool userNo, bool userName, bool active, bool memo) {
  const auto apply = [](QWidget *w, bool locked) {
    if (locked) DisableEditControl(w);
    else EnableEditControl(w);
  };
  apply(ui->edtUserNo, userNo);
  apply(ui->edtUserName, userName);
  apply(ui->chkActive, active);
  apply(ui->mMemo, memo);
}

void TfrmUser::ShowCurrentUser() {
  // Out-of-range rows do nothing; after a reload m_currentRow is -1 until a row is shown.
  if (adoDataset->rowCount() == 0 || m_currentRow < 0 || m_currentRow >= adoDataset->rowCount())
    return;
  DataState = TDataSetState::Browse;
  UpdateButtons();
  setFieldsLocked(true, true, true, true);
  ui->btnRePass->setEnabled(true);
  const auto text = [this](const char *field) {
    return adoDataset->fieldValue(m_currentRow, QString::fromLatin1(field)).toString();
  };
  ui->edtUserNo->setText(text("YHBH"));
  ui->edtUserName->setText(text("YHMC"));
  ui->mMemo->setPlainText(LfBreaks(text("BZ")));
  const QVariant valid = adoDataset->fieldValue(m_currentRow, QStringLiteral("SFYX"));
  // A null SFYX counts as invalid, as does zero; any other number checks the box.
  ui->chkActive->setChecked(!valid.isNull() && valid.toInt() != 0);
}

QString TfrmUser::trimmedUserNo() const { return TrimText(ui->edtUserNo->text()); }

void TfrmUser::TbtnAddClick() {
  DataState = TDataSetState::Insert;
  UpdateButtons();
  ui->edtUserNo->clear();
  ui->edtUserName->clear();
  ui->mMemo->clear();
  ui->chkActive->setChecked(true);
  // A new account starts valid with every field open; the password reset stays off until it
  // exists.
  setFieldsLocked(false, false, false, false);
  ui->btnRePass->setEnabled(false);
  ui->edtUserNo->setFocus();
}

void TfrmUser::TbtnEditClick() {
  switch (DataState) {
  case TDataSetState::Browse:
    DataState = TDataSetState::Edit;
    UpdateButtons();
    // The number identifies the account and the remark is kept as it is:
    // only the name and the valid flag change.
    setFieldsLocked(true, false, false, true);
    ui->btnRePass->setEnabled(false);
    ui->edtUserName->setFocus();
    break;
  case TDataSetState::Edit:
  case TDataSetState::Insert:
    // A second press of the same button saves.
    saveUser();
    break;
  default:
    break;
  }
}

void TfrmUser::saveUser() {
  const QString userNo = trimmedUserNo();
  const QString userName = TrimText(ui->edtUserName->text());
  if (!RequireFilled(userNo, QStringLiteral("用户编号"), ui->edtUserNo) ||
      !RequireFilled(userName, QStringLiteral("用户名称"), ui->edtUserName))
    return;
  const bool active = ui->chkActive->isChecked();
  // The remark is stored with CrLfBreaks and turned back with LfBreaks when shown.
  const QString memo = CrLfBreaks(ui->mMemo->toPlainText());

  // Only an edit that clears the valid flag asks whether another valid user remains; inserting an
  // inactive account takes no valid user away.
  if (DataState == TDataSetState::Edit && !active &&
      !keepsAValidUser(QStringLiteral("不能将用户“%1”设为无效").arg(userNo), userNo))
    return;

  if (DataState == TDataSetState::Insert) {
    const auto taken = askDatabase([&](db::Connection &c) { return userNumberTaken(c, userNo); });
    // No value means a database error was already shown and the window is closing.
    if (!taken) return;
    if (*taken) {
      ShowHint(QStringLiteral("用户编号重复，请重新输入!"), QMessageBox::Critical);
      ui->edtUserNo->setFocus();
      return;
    }
  }

  // A failed write keeps the window in its state with the fields as typed,
  // and says so.
  const bool inserting = DataState == TDataSetState::Insert;
  if (!writeUser(QStringLiteral("用户保存"), userNo, [&](db::Connection &c) {
        // An update reports whether a row of that number was found; an insert that does not throw
        // counts as written.
        if (!inserting) return updateUser(c, userNo, userName, memo, active);
        insertUser(c, userNo, userName, memo, active);
        return true;
      }))
    return;
  LoadUsers();
}

bool TfrmUser::keepsAValidUser(const QString &refusal, const QString &userNo) {
  const auto others = askDatabase([&](db::Connection &c) { return otherValidUserExists(c, userNo); });
  // A failed query counts as a refusal, with the error already shown.
  if (!others) return false;
  if (!*others)
    ShowHint(refusal + QStringLiteral("：系统中至少要保留一个有效用户，否则无人能够登录！"),
             QMessageBox::Critical);
  return *others;
}

void TfrmUser::TbtnDeleteClick() {
  const QString userNo = trimmedUserNo();
  // Nothing is deleted when the number field is empty.
  if (userNo.isEmpty()) return;
  // The comparison with the admin number is exact, so case matters.
  if (userNo == QLatin1String(kAdminNo)) {
    ShowHint(QStringLiteral("管理员不能删除!"), QMessageBox::Information);
    return;
  }
  if (ShowHint(QStringLiteral("真的要删除吗？"), QMessageBox::Information,
               QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // A user who has logged in is kept; only accounts never used can be deleted.
  const auto used = askDatabase([&](db::Connection &c) { return userHasLoggedIn(c, userNo); });
  if (!used) return;
  if (*used) {
    ShowHint(QStringLiteral("该用户已使用,不能删除!"), QMessageBox::Critical);
    return;
  }
  // Deleting an account whose box is unchecked removes no valid user, so only a checked account
  // needs the valid-user test.
  if (ui->chkActive->isChecked() &&
      !keepsAValidUser(QStringLiteral("不能删除用户“%1”").arg(userNo), userNo))
    return;
  if (!writeUser(QStringLiteral("用户删除"), userNo,
                 [&](db::Connection &c) { return deleteUser(c, userNo); }))
    return;
  LoadUsers();
}

// Cancel drops the typed values by reloading the list; when it has rows, the first is shown in
// Browse.
void TfrmUser::TbtnCancelClick() { LoadUsers(); }

void TfrmUser::TbtnPrintClick() {
  // Only a loaded, non-empty list is printed.
  if (m_listOpen && adoDataset->rowCount() > 0) PrintGrid();
}

void TfrmUser::btnRePassClick() {
  const QString userNo = trimmedUserNo();
  if (userNo.isEmpty()) return;
  if (!writeUser(QStringLiteral("密码重置"), userNo,
                 [&](db::Connection &c) { return resetUserPassword(c, userNo); }))
    return;
  // The list is reloaded before the success box, so the grid shows the stored state while the user
  // reads it.
  LoadUsers();
  ShowHint(QStringLiteral("密码重置成功!"), QMessageBox::Information);
}

// The box's tooltip follows its current text.
void TfrmUser::cbDeptChange(const QString &text) { ui->cbDept->setToolTip(text); }
