/*
 * Shows the program's numbered messages. A fixed table pairs each format with a box type. MsgText
 * splices a caller's text into the format, and ShowMsg picks the icon and buttons from the type,
 * then passes them to gate::show with a fixed caption and no parent. RequireFilled and
 * ReportEmptyField build the empty-field check on entry 1.
 */
#include "app/kit/PubTool.h"

#include "platform/gui/MessageGate.h"

#include <QWidget>

namespace {

enum class BoxType { Information, Question, Error, RetryQuestion };

struct MsgEntry {
  const char *format;
  BoxType type;
};

// The fixed message table, entries 1..29 (index 0 unused).
const MsgEntry MsgTable[30] = {
    {"", BoxType::Information},
    {"%s不允许为空，请输入!", BoxType::Information},
    {"%s数据项已经存在，请重新输入!", BoxType::Information},
    {"%s数据项已经存在，请重新选择!", BoxType::Information},
    {"%s重复，请重新输入", BoxType::Information},
    {"是否保存当前输入的数据?", BoxType::Question},
    {"是否确信作废%s", BoxType::Question},
    {"是否确信删除%s", BoxType::Question},
    {"%s不存在，请重新输入", BoxType::Information},
    {"%s客户不存在，请重新输入", BoxType::Information},
    {"%s供应商不存在，请重新输入", BoxType::Information},
    {"%s分类不存在，请重新输入", BoxType::Information},
    {"%s不合法，请重新输入", BoxType::Information},
    {"%s数据项已经被使用，不能被删除", BoxType::Information},
    {"%s不能打开，请退出重试", BoxType::Information},
    {"%s用户不存在或口令不正确，请重新输入", BoxType::Information},
    {"非法用户，退出系统", BoxType::Error},
    {"您没有该模块的操作权限", BoxType::Information},
    {"是否确信注销%s用户吗？", BoxType::Question},
    {"没有选择%s，请选择", BoxType::Information},
    {"%s保存成功", BoxType::Information},
    {"没有定义分类级别，退出重新安装系统", BoxType::Information},
    {"%s必须大于零", BoxType::Information},
    {"%s保存不成功，请重新检查数据是否正确", BoxType::Information},
    {"%s", BoxType::Information},
    {"%s", BoxType::Question},
    {"连接服务器失败，错误原因：%s", BoxType::Information},
    {"请输入数字！", BoxType::Error},
    {"%s初始化成功！", BoxType::Information},
    {"%s", BoxType::RetryQuestion},
};

// The last valid index of MsgTable, whose 30 slots hold the unused 0 and entries 1 to 29.
constexpr int MsgCount = 29;

// Entry 24 ("%s", information) stands in for an index outside the table, so
// a caller's text is never lost.
int checkedIndex(int index) { return index >= 1 && index <= MsgCount ? index : 24; }

} // namespace

QString MsgText(int index, const QString &text) {
  const QString format = QString::fromUtf8(MsgTable[checkedIndex(index)].format);
  const qsizetype at = format.indexOf(QLatin1String("%s"));
  // Only the first %s is replaced, and by splicing rather than printf formatting, so a % in text
  // stays as typed. A format without %s, like entry 16, drops text.
  if (at < 0) return format;
  // Index 1 with the label Name gives Name followed by the rest of entry 1's format.
  return format.left(at) + text + format.mid(at + 2);
}

QMessageBox::StandardButton ShowMsg(int index, const QString &text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  // Index 7 is a Question and gets Yes and No. Index 29 gets Retry and Cancel. Index 16 gets a
  // Critical icon with Ok alone. Index 0 or 30 maps to 24, an information box.
  switch (MsgTable[checkedIndex(index)].type) {
  case BoxType::Information:
    break;
  case BoxType::Question:
    icon = QMessageBox::Question;
    buttons = QMessageBox::Yes | QMessageBox::No;
    break;
  case BoxType::Error:
    icon = QMessageBox::Critical;
    break;
  case BoxType::RetryQuestion:
    icon = QMessageBox::Question;
    buttons = QMessageBox::Retry | QMessageBox::Cancel;
    break;
  }
  return gate::show(nullptr, QStringLiteral("提示"), MsgText(index, text), icon, buttons);
}

QMessageBox::StandardButton ShowHint(const QString &text, QMessageBox::Icon icon,
                                     QMessageBox::StandardButtons buttons) {
  return gate::show(nullptr, QStringLiteral("提示"), text, icon, buttons);
}

void ReportEmptyField(const QString &label, QWidget *control, const std::function<void()> &reveal) {
  ShowMsg(1, label);
  // reveal runs before setFocus, so whatever it makes visible is already there when the focus
  // moves to control.
  if (reveal) reveal();
  if (control) control->setFocus();
}

bool RequireFilled(const QString &text, const QString &label, QWidget *control,
                   const std::function<void()> &reveal) {
  // A text that TrimText leaves empty counts as missing. A filled field returns true without any
  // message.
  if (!TrimText(text).isEmpty()) return true;
  ReportEmptyField(label, control, reveal);
  return false;
}
