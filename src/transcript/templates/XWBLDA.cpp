/*
 * The answer popup: a frameless list window built over the given entries and shown at a screen
 * point by showAt. A double-click writes the selected entry at the target editor's caret and
 * closes the popup, and WA_DeleteOnClose makes closing also free it.
 */
#include "transcript/templates/XWBLDA.h"
#include "ui_XWBLDA.h"

#include "transcript/core/PopupPlace.h"

#include <Qsci/qsciscintilla.h>

TfrmXWBLDA::TfrmXWBLDA(const QStringList &entries, QsciScintilla *target)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      ui(new Ui::TfrmXWBLDA), m_target(target) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // Together with the window flags and NoFocus, showing the popup leaves the keyboard focus in the
  // text.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // A fixed pixel size and item height keep the rows the same whatever the application font is.
  QFont f = ui->myListbox->font();
  f.setPixelSize(13);
  ui->myListbox->setFont(f);
  ui->myListbox->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
  ui->myListbox->addItems(entries);
  connect(ui->myListbox, &QListWidget::itemDoubleClicked, this, &TfrmXWBLDA::myListboxDblClick);
  resize(AnswerPopupWidth, AnswerPopupHeight);
}

TfrmXWBLDA::~TfrmXWBLDA() { delete ui; }

void TfrmXWBLDA::showAt(const QPoint &topLeft) {
  setGeometry(QRect(topLeft, QSize(AnswerPopupWidth, AnswerPopupHeight)));
  show();
  raise();
}

QStringList TfrmXWBLDA::entries() const {
  QStringList all;
  for (int i = 0; i < ui->myListbox->count(); ++i) all << ui->myListbox->item(i)->text();
  return all;
}

void TfrmXWBLDA::myListboxDblClick() {
  const QList<QListWidgetItem *> chosen = ui->myListbox->selectedItems();
  if (chosen.isEmpty()) return;  // nothing chosen: the popup stays
  // m_target is a QPointer: once the editor is gone, the popup only closes.
  if (m_target) {
    // Written as it stands: no line break, nothing trimmed.
    m_target->replaceSelectedText(chosen.first()->text());
    m_target->setFocus();
  }
  // WA_DeleteOnClose makes close() free the popup, so nothing may follow it here.
  close();
}
