/*
 * Searches the cells of a table view's model for a text and offers that search as a find dialog,
 * one per view. installFindDialog adds a Ctrl+F shortcut to the view once, and the shortcut calls
 * openFindDialog. openFindDialog reuses the dialog already parented to the view, or makes one, and
 * puts the focus in its text field. Each Find Next runs findCell from the view's current index and
 * then makes the hit current, so repeated presses step through the matches. When nothing matches,
 * a message goes out through the gate.
 */
#include "platform/gui/GridFind.h"

#include "platform/gui/MessageGate.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace grid {

QModelIndex findCell(const QAbstractItemModel *model, const QModelIndex &from, const QString &text,
                     Qt::CaseSensitivity cs) {
  if (!model || text.isEmpty()) return {};
  const int rows = model->rowCount(), cols = model->columnCount();
  const int cells = rows * cols;
  if (cells == 0) return {};
  // Linear cell number of the start; the search begins one past it.
  int start = from.isValid() && from.model() == model ? from.row() * cols + from.column() : -1;
  // Steps 1 to cells visit each cell once, with the start cell last; e.g. 3×4 cells with from at
  // (2,3) give start 11, so step 1 wraps to cell 0, which is (0,0).
  for (int step = 1; step <= cells; ++step) {
    int n = start + step;
    // Wraps a number past the last cell back to the first; an invalid from (start −1) therefore
    // begins at cell 0 and ends at the last cell.
    n = ((n % cells) + cells) % cells;
    const QModelIndex idx = model->index(n / cols, n % cols);
    if (model->data(idx, Qt::DisplayRole).toString().contains(text, cs)) return idx;
  }
  return {};
}

// The dialog is a child of the view: openFindDialog finds it again that way, and it goes when the
// view does; m_view is guarded, so findNext gives false once the view is gone.
GridFindDialog::GridFindDialog(QTableView *view) : QDialog(view), m_view(view) {
  setObjectName(QStringLiteral("GridFindDialog"));
  setWindowTitle(QStringLiteral("查找"));
  auto *label = new QLabel(QStringLiteral("查找内容(&N)："), this);
  edtFind = new QLineEdit(this);
  edtFind->setObjectName(QStringLiteral("edtFind"));
  label->setBuddy(edtFind);
  chkCase = new QCheckBox(QStringLiteral("区分大小写(&C)"), this);
  chkCase->setObjectName(QStringLiteral("chkCase"));
  btnFindNext = new QPushButton(QStringLiteral("查找下一个(&F)"), this);
  btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
  // Enter in the text field presses Find Next.
  btnFindNext->setDefault(true);
  btnClose = new QPushButton(QStringLiteral("关闭"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));

  auto *line = new QHBoxLayout;
  line->addWidget(label);
  line->addWidget(edtFind);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(chkCase);
  buttons->addStretch();
  buttons->addWidget(btnFindNext);
  buttons->addWidget(btnClose);
  auto *all = new QVBoxLayout(this);
  all->addLayout(line);
  all->addLayout(buttons);

  connect(btnFindNext, &QPushButton::clicked, this, &GridFindDialog::findNext);
  // Closing only hides the dialog, so openFindDialog shows the same one again with its text and
  // case choice kept.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

bool GridFindDialog::findNext() {
  if (!m_view || !m_view->model()) return false;
  const QString text = edtFind->text();
  if (text.isEmpty()) return false;
  // The search starts after the current cell, which findNext itself moves to each hit, so the next
  // press resumes past it.
  const QModelIndex hit = findCell(m_view->model(), m_view->currentIndex(), text,
                                   chkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
  if (!hit.isValid()) {
    gate::show(this, QStringLiteral("提示"), QStringLiteral("找不到“%1”").arg(text),
               QMessageBox::Information);
    return false;
  }
  m_view->setCurrentIndex(hit);
  m_view->scrollTo(hit);
  return true;
}

GridFindDialog *openFindDialog(QTableView *view) {
  if (!view) return nullptr;
  auto *dialog = view->findChild<GridFindDialog *>(QString(), Qt::FindDirectChildrenOnly);
  if (!dialog) dialog = new GridFindDialog(view);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  // The old text is selected, so typing replaces it at once.
  dialog->edtFind->setFocus();
  dialog->edtFind->selectAll();
  return dialog;
}

void installFindDialog(QTableView *view) {
  // The shortcut's object name marks a view that already has one, so a second call adds no second
  // shortcut.
  if (!view || view->findChild<QShortcut *>(QStringLiteral("GridFindShortcut"))) return;
  auto *shortcut = new QShortcut(QKeySequence::Find, view);
  shortcut->setObjectName(QStringLiteral("GridFindShortcut"));
  // Ctrl+F fires only while the focus is in this view or its children, so each grid in a window
  // opens its own dialog.
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(shortcut, &QShortcut::activated, view, [view] { openFindDialog(view); });
}

} // namespace grid
