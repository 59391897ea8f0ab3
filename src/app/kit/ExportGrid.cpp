#include "app/kit/ExportGrid.h"

#include "app/kit/PubTool.h"
#include "platform/core/XlsWriter.h"
#include "platform/core/WholeFile.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <memory>

namespace {
std::function<QString(QFileDialog *)> &dialogAnswer() {
  static std::function<QString(QFileDialog *)> answer;
  return answer;
}

} // namespace

QString AskSaveFileName(QFileDialog *dialog) {
  if (dialogAnswer()) {
    QString name = dialogAnswer()(dialog);
    // As the dialog does: a name without any dot gets the default suffix.
    if (!name.isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')) &&
        !dialog->defaultSuffix().isEmpty())
      name += QLatin1Char('.') + dialog->defaultSuffix();
    return name;
  }
  if (dialog->exec() != QDialog::Accepted) return {};
  return dialog->selectedFiles().value(0);
}

namespace {

// The extension as typed, with its dot ("" when the name has none).
QString extensionOf(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}
// The shown text, except that a number stored as a number (the record-set
// grids keep the stored value under Qt::UserRole) goes out as a number.
QVariant cellValue(const QAbstractItemModel *model, const QModelIndex &index) {
  const QVariant shown = model->data(index, Qt::DisplayRole);
  const QVariant stored = model->data(index, Qt::UserRole);
  switch (stored.metaType().id()) {
  case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
  case QMetaType::Double:
    if (stored.toString() == shown.toString()) return stored;
    break;
  default:
    break;
  }
  return shown;
}
} // namespace

void SetSaveDialogAnswer(std::function<QString(QFileDialog *)> answer) {
  dialogAnswer() = std::move(answer);
}

void ExportGridRows(QTableView *grid, const QString &path) {
  QAbstractItemModel *model = grid->model();
  QHeaderView *header = grid->horizontalHeader();
  QVector<int> columns;
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (!grid->isColumnHidden(logical)) columns << logical;
  }
  xls::Sheet sheet;
  for (int c : columns) sheet.titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  sheet.rows.reserve(model->rowCount());
  for (int r = 0; r < model->rowCount(); ++r) {
    QVector<QVariant> row;
    row.reserve(columns.size());
    for (int c : columns) row << cellValue(model, model->index(r, c));
    sheet.rows << row;
  }
  xls::writeXls(path, sheet);
}

void ExportGridToXls(QTableView *grid, QFileDialog *dialog) {
  if (!grid || !grid->model()) return;
  if (grid->model()->rowCount() == 0) {
    ShowMsg(24, QStringLiteral("数据为空不能导出！"));
    return;
  }

  const QString target = ProgramPath(QStringLiteral("Exports"));
  // Owner-only: the rows hold names, identity numbers and addresses.
  if (!FolderExists(target) && !fsys::makeOwnerOnlyFolder(target)) {
    // The user would otherwise press the button and see nothing happen.
    ShowMsg(24, QStringLiteral("无法创建导出文件夹：") + QDir::toNativeSeparators(target));
    return;
  }

  // A dialog made here is this call's own; one passed in stays the caller's.
  std::unique_ptr<QFileDialog> own;
  if (!dialog) {
    own = std::make_unique<QFileDialog>(grid->window());
    dialog = own.get();
  }
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // No overwrite question, as the save dialog has always behaved here.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog->setNameFilter(QStringLiteral("*.xls"));
  dialog->setDefaultSuffix(QStringLiteral("xls"));
  dialog->setDirectory(target);

  const QString fileName = AskSaveFileName(dialog);
  if (fileName.isEmpty()) return;
  const QString extension = extensionOf(fileName);
  if (extension.toUpper() != QLatin1String(".XLS")) return;

  try {
    ExportGridRows(grid, fileName);
  } catch (const xls::XlsError &e) {
    ShowMsg(24, QStringLiteral("导出失败：") + e.message());
    return;
  }
  ShowMsg(24, QStringLiteral("成功导出到") + extension);
}
