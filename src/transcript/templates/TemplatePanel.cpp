#include "transcript/templates/TemplatePanel.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "transcript/core/ContentSeal.h"
#include "transcript/core/PopupPlace.h"
#include "transcript/core/QuestionTemplate.h"
#include "transcript/core/TemplateFile.h"
#include "transcript/templates/XWBLDA.h"

#include <QComboBox>
#include <QFileDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

#include <Qsci/qsciscintilla.h>

namespace {

QStandardItemModel *rowsOf(QTableView *grid) {
  return qobject_cast<QStandardItemModel *>(grid->model());
}

// Replaces the grid's rows, keeping its column title; the first row becomes current.
void fillGrid(QTableView *grid, const QStringList &rows) {
  QStandardItemModel *model = rowsOf(grid);
  if (!model) return;
  model->removeRows(0, model->rowCount());
  for (const QString &row : rows) {
    auto *item = new QStandardItem(row);
    item->setEditable(false);
    model->appendRow(item);
  }
  if (!rows.isEmpty()) grid->setCurrentIndex(model->index(0, 0));
  grid->scrollToTop();
}

// The current row's text; false when the grid shows no row.
bool currentRow(QTableView *grid, QString &text) {
  const QModelIndex index = grid->currentIndex();
  if (!index.isValid()) return false;
  text = index.sibling(index.row(), 0).data().toString();
  return true;
}

// Starts a line at the caret as the user would: when the caret line holds
// anything (blanks too), one Enter key press breaks it at the caret first.
void writeLine(QsciScintilla *ed, const QString &text) {
  const long line = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                      ed->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
  if (ed->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line) !=
      ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line)) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(ed, &press);
  }
  ed->replaceSelectedText(text);
}

void reportUnread(const TemplateFile &file, const QString &path) {
  ShowHint(TemplateFileProblem(file.state, path), QMessageBox::Critical);
}

} // namespace

TemplatePanel::TemplatePanel(const TemplateControls &controls,
                             std::function<TranscriptRecord()> particulars,
                             std::function<bool()> writeRefused, QObject *parent)
    : QObject(parent), m_c(controls), m_particulars(std::move(particulars)),
      m_writeRefused(std::move(writeRefused)) {
  m_c.editor->installEventFilter(this);
  m_c.editor->viewport()->installEventFilter(this);
  // Escape is seen wherever in the editor window the focus is, before the
  // focused control takes it.
  qApp->installEventFilter(this);
  // The popup belongs to the text: once the user goes on in another field
  // it would only float over the text.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
    if (!m_popup.isNull() && old == m_c.editor && now && now != m_c.editor && now->window() == m_c.editor->window())
      CloseAnswerPopup();
  });
  connect(m_c.chooseButton, &QPushButton::clicked, this, &TemplatePanel::btnAskClick);
  connect(m_c.applyButton, &QPushButton::clicked, this, &TemplatePanel::btnsltClick);
  connect(m_c.questionGrid, &QTableView::doubleClicked, this, &TemplatePanel::dbgridDblClick);
  connect(m_c.answerGrid, &QTableView::doubleClicked, this, &TemplatePanel::dbgridansDblClick);
}

TemplatePanel::~TemplatePanel() { CloseAnswerPopup(); }

// ---- loading ------------------------------------------------------------------

void TemplatePanel::loadQuestionTemplate(bool atOpening) {
  const QString path = QuestionTemplatePath(m_c.typeList->currentText());
  const TemplateFile file = ReadTemplateFile(path);
  if (file.state != TemplateFile::Read) {
    // The grid must not go on showing another type's questions under this type.
    showTemplate({});
    if (!(atOpening && file.state == TemplateFile::Missing)) reportUnread(file, path);
    return;
  }
  showTemplate(file.lines);
}

void TemplatePanel::loadAnswerList() {
  const QString path = CommonAnswerPath();
  const TemplateFile file = ReadTemplateFile(path);
  fillGrid(m_c.answerGrid, CommonAnswerRows(file.lines));
  if (file.state != TemplateFile::Read) reportUnread(file, path);
}

void TemplatePanel::emptyLists() {
  m_templateLines.clear();
  fillGrid(m_c.questionGrid, {});
  fillGrid(m_c.answerGrid, {});
}

void TemplatePanel::showTemplate(const QStringList &lines) {
  m_templateLines = lines;
  fillGrid(m_c.questionGrid, QuestionRows(lines));
}

void TemplatePanel::btnAskClick() {
  CloseAnswerPopup();
  QFileDialog dialog(m_c.editor->window(), QStringLiteral("打开文件"), TemplateFolder(),
                     QStringLiteral("文本文档  (*.txt)"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  const TemplateFile file = ReadTemplateFile(path);
  // A file that cannot be read leaves the template shown as it was.
  if (file.state != TemplateFile::Read) {
    reportUnread(file, path);
    return;
  }
  showTemplate(file.lines);
}

// ---- writing into the text ------------------------------------------------------

void TemplatePanel::dbgridDblClick() {
  CloseAnswerPopup();
  QString question;
  if (!currentRow(m_c.questionGrid, question) || m_writeRefused()) return;
  QsciScintilla *ed = m_c.editor;
  writeLine(ed, QStringLiteral("问：") + QuestionWithUnit(question, UnitName));
  writeLine(ed, QStringLiteral("答："));
  offerAnswers(question);
  ed->setFocus(Qt::OtherFocusReason);
}

void TemplatePanel::dbgridansDblClick() {
  CloseAnswerPopup();
  QString answer;
  if (!currentRow(m_c.answerGrid, answer) || m_writeRefused()) return;
  m_c.editor->replaceSelectedText(answer);
  m_c.editor->setFocus(Qt::OtherFocusReason);
}

void TemplatePanel::btnsltClick() {
  CloseAnswerPopup();
  // Setting the text would lift the editor's read-only state for the call.
  if (m_writeRefused()) return;
  // A text of line breaks alone is replaced without asking.
  if (!contentIsEmpty(m_c.editor->text())) {
    const auto answer = ShowHint(QStringLiteral("真的要套用模板吗？套用后，当前输入的询问内容将会被清除！"),
                                 QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) return;
  }
  ApplyWholeTemplate();
}

void TemplatePanel::ApplyWholeTemplate() {
  QString text;
  if (QStandardItemModel *model = rowsOf(m_c.questionGrid)) {
    for (int row = 0; row < model->rowCount(); ++row)
      text += QStringLiteral("问：") + QuestionWithUnit(model->item(row)->text(), UnitName) +
              QStringLiteral("\r\n答：\r\n");
    if (model->rowCount() > 0) m_c.questionGrid->setCurrentIndex(model->index(0, 0));
    m_c.questionGrid->scrollToTop();
  }
  // The old text goes with its bookmarks and its undo and redo history.
  QsciScintilla *ed = m_c.editor;
  ed->setText(text);
  ed->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  ed->setFocus(Qt::OtherFocusReason);
}

// ---- the answer popup --------------------------------------------------------------

void TemplatePanel::offerAnswers(const QString &questionRow) {
  m_answerSuggestions = AnswerSuggestionsFor(questionRow, m_templateLines, m_particulars());
  if (m_answerSuggestions.isEmpty()) return;
  QsciScintilla *ed = m_c.editor;
  // The caret's line as it lies on the screen, at every font size and line
  // spacing: the popup opens under it, or above it near the bottom.
  const long pos = ed->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long line = ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, pos);
  const int lineHeight = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line));
  const QPoint caret(static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)),
                     static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)));
  const QRect caretLine(ed->viewport()->mapToGlobal(caret), QSize(1, lineHeight));
  // Under the text the editor's buttons lie: the popup stays above them.
  QRect area = popupArea();
  const int textBottom = ed->viewport()->mapToGlobal(QPoint(0, ed->viewport()->height())).y();
  area.setBottom(std::min(area.bottom(), textBottom - 1));
  CloseAnswerPopup();
  m_popup = new TfrmXWBLDA(m_answerSuggestions, ed);
  m_popup->showAt(AnswerPopupPosition(caretLine, area));
}

// While the popup is open, Escape anywhere in the editor window closes it,
// and so does a click into the text (the click then places the caret as usual).
bool TemplatePanel::eventFilter(QObject *watched, QEvent *event) {
  // isNull(), not the pointer: the popup's own last events come while it is
  // being destroyed, when it is no longer a TfrmXWBLDA.
  if (!m_popup.isNull()) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        watched == QApplication::focusWidget() && static_cast<QWidget *>(watched)->window() == m_c.editor->window()) {
      CloseAnswerPopup();
      return true;
    }
    // The event's type first: the viewport's last events come while the
    // editor is being destroyed.
    if (event->type() == QEvent::MouseButtonPress && watched == m_c.editor->viewport()) CloseAnswerPopup();
  }
  return QObject::eventFilter(watched, event);
}

// The main window's usable client area on the screen; without a main window
// (the editor alone) the editor's screen.
QRect TemplatePanel::popupArea() const {
  if (MainClientWidth > 0 && MainClientHeight > 0)
    return QRect(MainClientLeft, MainClientTop, MainClientWidth, MainClientHeight);
  QScreen *screen = m_c.editor->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

TfrmXWBLDA *TemplatePanel::answerPopup() const { return m_popup.data(); }

void TemplatePanel::CloseAnswerPopup() {
  if (!m_popup) return;
  TfrmXWBLDA *popup = m_popup;
  m_popup = nullptr;
  popup->hide();
  delete popup;
}
