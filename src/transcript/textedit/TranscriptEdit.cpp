#include "transcript/textedit/TranscriptEdit.h"

#include "app/kit/PubTool.h"
#include "platform/core/Utf8Text.h"
#include "platform/gui/Fonts.h"
#include "transcript/textedit/FindDialog.h"
#include "transcript/textedit/ReplaceDialog.h"
#include "transcript/textedit/RuleLexer.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Marker and indicator numbers of this editor.
constexpr int BookmarkMarkerBase = 1;  // bookmarks 0-9 are markers 1-10
constexpr int DividerMarker = 11;
constexpr int CurrentLineIndicator = QsciScintillaBase::INDIC_CONTAINER;

const QColor SkyBlue(135, 206, 235);

} // namespace

TranscriptEdit::TranscriptEdit(QWidget *parent) : QsciScintilla(parent) {
  for (int n = 0; n < 10; ++n) {
    m_bookmarkHandle[n] = -1;
    m_bookmarkColumn[n] = 0;
  }
  setUtf8(true);
  setEolMode(EolWindows);
  setEolVisibility(false);
  setWrapMode(WrapCharacter);
  setAutoIndent(true);
  setIndentationsUseTabs(false);
  setTabWidth(4);
  setFolding(NoFoldStyle);
  for (int m = 0; m < 5; ++m) setMarginWidth(m, 0);
  setMarginLineNumbers(0, false);
  setEdgeMode(EdgeNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SendScintilla(SCI_SETHSCROLLBAR, 0UL);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  markerDefine(Underline, DividerMarker);
  setMarkerBackgroundColor(SkyBlue, DividerMarker);
  for (int n = 0; n < 10; ++n) markerDefine(Invisible, BookmarkMarkerBase + n);

  indicatorDefine(TextColorIndicator, CurrentLineIndicator);
  setIndicatorForegroundColor(m_currentLineColour, CurrentLineIndicator);

  m_font = QFont(QStringLiteral("Courier New"), 10);
  m_lexer = new RuleLexer(this);
  m_lexer->setTextColour(m_textColour);
  setLexer(m_lexer);
  applyFont();
  refreshDividers();

  connect(this, &QsciScintilla::linesChanged, this, &TranscriptEdit::refreshDividers);
  // The current line's colour follows the caret once the change is complete
  // (the caret is not yet moved while a change is being reported).
  auto later = [this] { QTimer::singleShot(0, this, &TranscriptEdit::refreshCurrentLine); };
  connect(this, &QsciScintilla::cursorPositionChanged, this, later);
  connect(this, &QsciScintilla::textChanged, this, later);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
            if (type & SC_MOD_INSERTTEXT)
              m_lastChange = position + length;
            else if (type & SC_MOD_DELETETEXT)
              m_lastChange = position;
          });

  createActions();
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

TranscriptEdit::~TranscriptEdit() {
  // The lexer is our child; detach it before QObject deletes it under us.
  setLexer(nullptr);
}

// ---- actions ------------------------------------------------------------------

QAction *TranscriptEdit::makeAction(const char *name, const QString &caption,
                                    const QKeySequence &key) {
  auto *a = new QAction(caption, this);
  a->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) a->setShortcut(key);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(a);
  return a;
}

void TranscriptEdit::createActions() {
  struct Def {
    Act id;
    const char *name;
    const char *caption;
    QKeySequence key;
  };
  const Def defs[] = {
      {ActUndo, "actUndo", "撒消(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {ActRedo, "actRedo", "重做(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {ActCut, "actCut", "剪切(&X)", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {ActCutAppend, "actCutAppend", "剪切并附加", QKeySequence()},
      {ActCopy, "actCopy", "复制(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {ActPaste, "actPaste", "粘贴(&P)", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {ActDelete, "actDelete", "删除(&D)", QKeySequence(Qt::Key_Delete)},
      {ActSelectAll, "actSelectAll", "全部选择(&A)", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {ActFind, "actFind", "查找(&F)...", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {ActFindNext, "actFindNext", "查找下一个", QKeySequence(Qt::Key_F3)},
      {ActReplace, "actReplace", "替换(&R)...", QKeySequence(Qt::CTRL | Qt::Key_R)},
      {ActReplaceNext, "actReplaceNext", "替换下一个", QKeySequence(Qt::Key_F4)},
      {ActGoToLine, "actGoToLine", "跳转(&G)...", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {ActLastChange, "actLastChange", "跳转到上次修改处",
       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G)},
      {ActSelectNextWord, "actSelectNextWord", "选择下一词",
       QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Right)},
      {ActSelectPrevWord, "actSelectPrevWord", "选择上一词",
       QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Left)},
      {ActDividers, "actDividers", "下划线", QKeySequence()},
      {ActColouring, "actColouring", "颜色区分", QKeySequence()},
  };
  for (const Def &d : defs)
    m_actions[d.id] = makeAction(d.name, QString::fromUtf8(d.caption), d.key);

  connect(m_actions[ActUndo], &QAction::triggered, this, &QsciScintilla::undo);
  connect(m_actions[ActRedo], &QAction::triggered, this, &QsciScintilla::redo);
  connect(m_actions[ActCut], &QAction::triggered, this, [this] {
    if (!refuseWrite()) cut();
  });
  connect(m_actions[ActCutAppend], &QAction::triggered, this, [this] {
    if (!refuseWrite()) cutAppend();
  });
  connect(m_actions[ActCopy], &QAction::triggered, this, &QsciScintilla::copy);
  connect(m_actions[ActPaste], &QAction::triggered, this, [this] {
    if (!refuseWrite()) paste();
  });
  connect(m_actions[ActDelete], &QAction::triggered, this, [this] {
    if (!refuseWrite()) deleteForward();
  });
  connect(m_actions[ActSelectAll], &QAction::triggered, this, [this] { selectAll(true); });
  connect(m_actions[ActFind], &QAction::triggered, this, &TranscriptEdit::showFindDialog);
  connect(m_actions[ActFindNext], &QAction::triggered, this, &TranscriptEdit::findNextAgain);
  connect(m_actions[ActReplace], &QAction::triggered, this, &TranscriptEdit::showReplaceDialog);
  connect(m_actions[ActReplaceNext], &QAction::triggered, this,
          &TranscriptEdit::replaceNextAgain);
  connect(m_actions[ActGoToLine], &QAction::triggered, this, &TranscriptEdit::goToLineDialog);
  connect(m_actions[ActLastChange], &QAction::triggered, this, [this] { gotoLastChange(); });
  connect(m_actions[ActSelectNextWord], &QAction::triggered, this,
          [this] { SendScintilla(SCI_WORDRIGHTEXTEND); });
  connect(m_actions[ActSelectPrevWord], &QAction::triggered, this,
          [this] { SendScintilla(SCI_WORDLEFTEXTEND); });

  QAction *dividers = m_actions[ActDividers];
  dividers->setCheckable(true);
  dividers->setChecked(m_dividers);
  connect(dividers, &QAction::triggered, this, &TranscriptEdit::setDividersVisible);
  QAction *colourAct = m_actions[ActColouring];
  colourAct->setCheckable(true);
  colourAct->setChecked(colouring());
  connect(colourAct, &QAction::triggered, this, &TranscriptEdit::setColouring);

  for (int n = 0; n < 10; ++n) {
    const QString digit = QString::number(n);
    const auto key = Qt::Key(Qt::Key_0 + n);
    m_goBookmark[n] = makeAction(QString("actGoBookmark%1").arg(n).toLatin1().constData(),
                                 QStringLiteral("书签") + digit, QKeySequence(Qt::CTRL | key));
    m_setBookmark[n] =
        makeAction(QString("actSetBookmark%1").arg(n).toLatin1().constData(),
                   QStringLiteral("设置书签") + digit, QKeySequence(Qt::CTRL | Qt::SHIFT | key));
    connect(m_goBookmark[n], &QAction::triggered, this, [this, n] { gotoBookmark(n); });
    connect(m_setBookmark[n], &QAction::triggered, this, [this, n] { toggleBookmark(n); });
  }
}

QAction *TranscriptEdit::goBookmarkAction(int n) const {
  return n >= 0 && n < 10 ? m_goBookmark[n] : nullptr;
}

QAction *TranscriptEdit::setBookmarkAction(int n) const {
  return n >= 0 && n < 10 ? m_setBookmark[n] : nullptr;
}

QList<QAction *> TranscriptEdit::editActions() const {
  QList<QAction *> all;
  for (QAction *a : m_actions) all.append(a);
  for (QAction *a : m_goBookmark) all.append(a);
  for (QAction *a : m_setBookmark) all.append(a);
  return all;
}

QMenu *TranscriptEdit::createContextMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  menu->addAction(m_actions[ActUndo]);
  menu->addSeparator();
  menu->addAction(m_actions[ActCut]);
  menu->addAction(m_actions[ActCopy]);
  menu->addAction(m_actions[ActPaste]);
  menu->addAction(m_actions[ActDelete]);
  menu->addSeparator();
  menu->addAction(m_actions[ActSelectAll]);
  return menu;
}

void TranscriptEdit::contextMenuEvent(QContextMenuEvent *e) {
  m_actions[ActUndo]->setEnabled(isUndoAvailable());
  const bool sel = hasSelectedText();
  m_actions[ActCut]->setEnabled(sel && !isReadOnly());
  m_actions[ActCopy]->setEnabled(sel);
  QMenu *menu = createContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
  // Shortcuts must keep working once the menu is gone.
  connect(menu, &QMenu::aboutToHide, this, [this] {
    m_actions[ActUndo]->setEnabled(true);
    m_actions[ActCut]->setEnabled(true);
    m_actions[ActCopy]->setEnabled(true);
  });
}

namespace {

// The editor's own commands that write into the text. Undo and redo are not
// among them: the history is emptied whenever the text turns read-only, so
// there is nothing they could write.
bool commandWrites(QsciCommand::Command command) {
  switch (command) {
  case QsciCommand::Delete:
  case QsciCommand::DeleteBack:
  case QsciCommand::DeleteBackNotLine:
  case QsciCommand::DeleteWordLeft:
  case QsciCommand::DeleteWordRight:
  case QsciCommand::DeleteWordRightEnd:
  case QsciCommand::DeleteLineLeft:
  case QsciCommand::DeleteLineRight:
  case QsciCommand::LineDelete:
  case QsciCommand::LineCut:
  case QsciCommand::LineTranspose:
  case QsciCommand::LineDuplicate:
  case QsciCommand::MoveSelectedLinesUp:
  case QsciCommand::MoveSelectedLinesDown:
  case QsciCommand::SelectionDuplicate:
  case QsciCommand::SelectionLowerCase:
  case QsciCommand::SelectionUpperCase:
  case QsciCommand::SelectionCut:
  case QsciCommand::Paste:
  case QsciCommand::Newline:
  case QsciCommand::Formfeed:
  case QsciCommand::Tab:
  case QsciCommand::Backtab:
  case QsciCommand::ReverseLines:
    return true;
  default:
    return false;
  }
}

// The key as the editor's key map names it: the key code with its Shift,
// Ctrl, Alt and Meta. Shift+Tab arrives as Backtab, and the keypad's Enter
// acts as Return, as the editor itself takes them.
int keyMapEntry(const QKeyEvent *e) {
  int key = e->key();
  Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    mods |= Qt::ShiftModifier;
  } else if (key == Qt::Key_Enter) {
    key = Qt::Key_Return;
  }
  return key | int(mods);
}

// The editor's command the key calls, if any. A key event carrying only text
// (the input method's, or compressed typing) has no key code, and unbound
// commands are listed with none: such a key calls nothing.
QsciCommand *commandOf(const QsciScintilla *editor, const QKeyEvent *e) {
  const int entry = keyMapEntry(e);
  if (e->key() == 0 || e->key() == Qt::Key_unknown || !QsciCommand::validKey(entry)) return nullptr;
  return editor->standardCommands()->boundTo(entry);
}

// Typed text a line field takes as well (the same rule): printable
// characters, a character outside the basic plane, those of the private-use
// area (offices keep home-made characters of rare names there) and the
// joiners of the format category; Ctrl and Ctrl+Shift type nothing.
bool typesText(const QKeyEvent *e) {
  const QString text = e->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format) return true;
  if (e->modifiers() == Qt::ControlModifier || e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
    return false;
  return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

} // namespace

// Scintilla claims every plain key and each key it has a command for before
// shortcuts are looked at. Function keys belong to the window (F1 question,
// F2 answer, F5 full screen) and to our actions (F3, F4); keys of our own
// actions go to the actions.
bool TranscriptEdit::event(QEvent *e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto *ke = static_cast<QKeyEvent *>(e);
    const int key = ke->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
      e->ignore();
      return false;
    }
    const QKeySequence seq(ke->keyCombination());
    // The window's own keys (save, print, ...) win over the text control's
    // built-in bindings such as Ctrl+T.
    for (QAction *a : editActions() + window()->actions()) {
      if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == seq) {
        e->ignore();
        return false;
      }
    }
    // A read-only text claims no keys of its own. Those a writable one
    // claims to write with (its commands, plain and shifted typing) are
    // claimed all the same, to say why they write nothing; the others (an
    // access key) stay the window's.
    const Qt::KeyboardModifiers typing = Qt::ShiftModifier | Qt::KeypadModifier;
    if (isReadOnly() && keyWrites(ke) &&
        (commandOf(this, ke) || !(ke->modifiers() & ~typing))) {
      e->accept();
      return true;
    }
  }
  return QsciScintilla::event(e);
}

bool TranscriptEdit::keyWrites(const QKeyEvent *e) {
  if (QsciCommand *command = commandOf(this, e)) return commandWrites(command->command());
  // Scintilla itself types any key whose text starts printable.
  const QString text = e->text();
  return typesText(e) || (!text.isEmpty() && text.at(0).isPrint());
}

// Scintilla types one printable character of the basic plane at a time. Key
// compression can hand over several in one event, which it takes for a
// single character (and fails on), and it drops a character outside the
// basic plane, of the private-use area or a joiner: such text is inserted
// as typed.
void TranscriptEdit::keyPressEvent(QKeyEvent *e) {
  if (isReadOnly() && keyWrites(e)) {
    refuseWrite();
    e->accept();
    return;
  }
  const QString text = e->text();
  const bool scintillaTypes = text.size() == 1 && text.at(0).isPrint();
  if (!isReadOnly() && !scintillaTypes && typesText(e) && !commandOf(this, e)) {
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_REPLACESEL, bytes.constData());
    e->accept();
    return;
  }
  QsciScintilla::keyPressEvent(e);
}

// Text the input method hands over (Chinese typed through it) is typing too.
void TranscriptEdit::inputMethodEvent(QInputMethodEvent *e) {
  if (isReadOnly() && !e->commitString().isEmpty()) {
    refuseWrite();
    e->accept();
    return;
  }
  QsciScintilla::inputMethodEvent(e);
}

// Tab writes blanks into the text, also while it is read-only, where it says
// why it writes nothing rather than moving the focus on.
bool TranscriptEdit::focusNextPrevChild(bool) { return false; }

// A middle click pastes the selection where the window system keeps one.
void TranscriptEdit::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::MiddleButton && isReadOnly() && QApplication::clipboard()->supportsSelection() &&
      !QApplication::clipboard()->text(QClipboard::Selection).isEmpty()) {
    setFocus(Qt::MouseFocusReason);
    refuseWrite();
    e->accept();
    return;
  }
  QsciScintilla::mousePressEvent(e);
}

// Text dragged over the read-only text is let in, so that its drop can say
// why the text takes nothing; turned away at once it would only show a
// forbidden cursor. Dropped files keep the editor's own handling.
bool TranscriptEdit::takesDropToRefuse(const QMimeData *data) const {
  return isReadOnly() && data && !data->hasUrls() && data->hasText();
}

void TranscriptEdit::dragEnterEvent(QDragEnterEvent *e) {
  if (takesDropToRefuse(e->mimeData())) {
    e->acceptProposedAction();
    return;
  }
  QsciScintilla::dragEnterEvent(e);
}

void TranscriptEdit::dragMoveEvent(QDragMoveEvent *e) {
  if (takesDropToRefuse(e->mimeData())) {
    e->acceptProposedAction();
    return;
  }
  QsciScintilla::dragMoveEvent(e);
}

// The drop is refused (a dragged selection stays where it came from), and
// the message comes once the drag is over.
void TranscriptEdit::dropEvent(QDropEvent *e) {
  if (takesDropToRefuse(e->mimeData())) {
    e->ignore();
    QTimer::singleShot(0, this, [this] { refuseWrite(); });
    return;
  }
  QsciScintilla::dropEvent(e);
}

bool TranscriptEdit::refuseWrite() {
  if (!isReadOnly()) return false;
  emit writeRefused();
  return true;
}

// ---- question and answer lines -------------------------------------------------

void TranscriptEdit::startPrefixedLine(const QString &prefix) {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
  const bool lineEmpty = SendScintilla(SCI_GETLINEENDPOSITION, line) ==
                         SendScintilla(SCI_POSITIONFROMLINE, line);
  beginUndoAction();
  if (!lineEmpty) SendScintilla(SCI_NEWLINE);  // as the Enter key: auto-indent included
  const QByteArray bytes = prefix.toUtf8();
  SendScintilla(SCI_REPLACESEL, bytes.constData());
  endUndoAction();
}

void TranscriptEdit::startQuestionLine() { startPrefixedLine(QStringLiteral("问：")); }

void TranscriptEdit::startAnswerLine() { startPrefixedLine(QStringLiteral("答：")); }

// ---- look ------------------------------------------------------------------------

void TranscriptEdit::setTextFont(const QFont &font) {
  m_font = font;
  m_font.setFamily(MapChineseFamily(font.family()));
  applyFont();
}

void TranscriptEdit::setTextFamily(const QString &family) {
  if (TrimText(family).isEmpty()) return;
  QFont f = m_font;
  f.setFamily(TrimText(family));
  setTextFont(f);
}

void TranscriptEdit::setTextPointSize(int points) {
  if (points <= 0) return;
  QFont f = m_font;
  f.setPointSize(points);
  setTextFont(f);
}

void TranscriptEdit::setLineSpacing(double factor) {
  m_spacing = factor < 1.0 ? 1.0 : factor;
  applyLineSpacing();
}

void TranscriptEdit::applyFont() {
  m_lexer->setBaseFont(m_font);
  if (!colouring()) applyPlainStyles();
  QWidget::setFont(m_font);
  applyLineSpacing();
}

// Without a lexer every style shows the text font in the text colour; styles
// left in the document by the colouring are cleared.
void TranscriptEdit::applyPlainStyles() {
  const QByteArray family = m_font.family().toLatin1();
  SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, family.constData());
  SendScintilla(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT,
                long(m_font.pointSizeF() * SC_FONT_SIZE_MULTIPLIER));
  SendScintilla(SCI_STYLESETWEIGHT, STYLE_DEFAULT, long(-m_font.weight()));
  SendScintilla(SCI_STYLESETITALIC, STYLE_DEFAULT, long(m_font.italic()));
  SendScintilla(SCI_STYLESETUNDERLINE, STYLE_DEFAULT, long(m_font.underline()));
  SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, m_textColour);
  SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, QColor(Qt::white));
  SendScintilla(SCI_STYLECLEARALL);
  SendScintilla(SCI_CLEARDOCUMENTSTYLE);
}

void TranscriptEdit::applyLineSpacing() {
  SendScintilla(SCI_SETEXTRAASCENT, 0UL);
  SendScintilla(SCI_SETEXTRADESCENT, 0UL);
  const long height = SendScintilla(SCI_TEXTHEIGHT, 0UL);
  const long extra = long(height * (m_spacing - 1.0) + 0.5);
  const long above = extra * 3 / 5;  // text sits a little above the divider, as on ruled paper
  SendScintilla(SCI_SETEXTRAASCENT, static_cast<unsigned long>(above));
  SendScintilla(SCI_SETEXTRADESCENT, static_cast<unsigned long>(extra - above));
}

void TranscriptEdit::setDividersVisible(bool on) {
  const bool changed = on != m_dividers;
  m_dividers = on;
  if (!on) markerDeleteAll(DividerMarker);
  refreshDividers();
  if (m_actions[ActDividers]) m_actions[ActDividers]->setChecked(on);
  if (changed) emit dividersChanged(on);
}

bool TranscriptEdit::lineHasDivider(int line) const {
  return line >= 0 && line < lines() && (markersAtLine(line) & (1u << DividerMarker));
}

// A divider is a line marker; new lines carry none, so each change of the
// line count marks the lines that lack one.
void TranscriptEdit::refreshDividers() {
  const int count = lines();
  if (m_dividers) {
    for (int l = 0; l < count; ++l)
      if (!(markersAtLine(l) & (1u << DividerMarker))) markerAdd(l, DividerMarker);
  }
}

void TranscriptEdit::refreshCurrentLine() {
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(CurrentLineIndicator));
  SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, length);
  const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
  const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
  if (end > start)
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
}

void TranscriptEdit::setColouring(bool on) {
  const bool was = colouring();
  if (on && !was) {
    setLexer(m_lexer);
    applyFont();
  } else if (!on && was) {
    setLexer(nullptr);
    applyFont();
  }
  if (m_actions[ActColouring]) m_actions[ActColouring]->setChecked(on);
  if (on != was) emit colouringChanged(on);
}

bool TranscriptEdit::colouring() const { return lexer() != nullptr; }

bool TranscriptEdit::loadRuleFile(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile() || IsFileInUse(path)) {
    m_lexer->setRules({});
    return false;
  }
  return m_lexer->loadFile(path);
}

QString TranscriptEdit::defaultRuleFile() { return ProgramPath(QStringLiteral("sys/ini.hgl")); }

void TranscriptEdit::setText(const QString &text) {
  clearBookmarks();
  QsciScintilla::setText(text);
  m_lastChange = -1;
  refreshDividers();
  refreshCurrentLine();
}

QString TranscriptEdit::text() const {
  const long length = SendScintilla(SCI_GETTEXTLENGTH);
  QByteArray bytes(length + 1, '\0');
  SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length + 1), bytes.data());
  bytes.truncate(length);
  return Utf8ToText(bytes);
}

// ---- bookmarks and positions --------------------------------------------------------

int TranscriptEdit::bookmarkLine(int n) const {
  if (n < 0 || n > 9 || m_bookmarkHandle[n] < 0) return -1;
  return markerLine(m_bookmarkHandle[n]);
}

void TranscriptEdit::toggleBookmark(int n) {
  if (n < 0 || n > 9) return;
  int line = 0, column = 0;
  getCursorPosition(&line, &column);
  const int current = bookmarkLine(n);
  if (m_bookmarkHandle[n] >= 0) markerDeleteHandle(m_bookmarkHandle[n]);
  m_bookmarkHandle[n] = -1;
  if (current == line) return;  // set on this line already: cleared
  m_bookmarkHandle[n] = markerAdd(line, BookmarkMarkerBase + n);
  m_bookmarkColumn[n] = column;
}

bool TranscriptEdit::gotoBookmark(int n) {
  const int line = bookmarkLine(n);
  if (line < 0) return false;
  QString text = this->text(line);
  while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
  setCursorPosition(line, qMin(m_bookmarkColumn[n], int(text.size())));
  ensureLineVisible(line);
  return true;
}

void TranscriptEdit::clearBookmarks() {
  for (int n = 0; n < 10; ++n) {
    if (m_bookmarkHandle[n] >= 0) markerDeleteHandle(m_bookmarkHandle[n]);
    m_bookmarkHandle[n] = -1;
  }
}

bool TranscriptEdit::goToLine(int line) {
  if (line < 1 || line > lines()) return false;
  setCursorPosition(line - 1, 0);
  ensureLineVisible(line - 1);
  return true;
}

void TranscriptEdit::goToLineDialog() {
  int line = 0, column = 0;
  getCursorPosition(&line, &column);
  bool ok = false;
  const int chosen = QInputDialog::getInt(
      this, QStringLiteral("跳转"), QStringLiteral("行号(1-%1)：").arg(lines()), line + 1, 1,
      lines(), 1, &ok);
  if (ok) goToLine(chosen);
}

bool TranscriptEdit::gotoLastChange() {
  if (m_lastChange < 0) return false;
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(qMin(m_lastChange, length)));
  return true;
}

// ---- editing -------------------------------------------------------------------------

void TranscriptEdit::cutAppend() {
  if (!hasSelectedText() || isReadOnly()) return;
  QClipboard *clipboard = QApplication::clipboard();
  clipboard->setText(clipboard->text() + selectedText());
  removeSelectedText();
}

void TranscriptEdit::deleteForward() { SendScintilla(SCI_CLEAR); }

// ---- find and replace ------------------------------------------------------------------

static int searchFlags(const SearchOptions &o) {
  return (o.caseSensitive ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
         (o.wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0);
}

// Scintilla searches backwards when the range runs from a higher to a lower position.
bool TranscriptEdit::searchRange(const QByteArray &needle, int flags, long from, long to,
                                 long &foundStart, long &foundEnd) const {
  if (needle.isEmpty()) return false;
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(from));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(to));
  SendScintilla(SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
  const long at = SendScintilla(SCI_SEARCHINTARGET, static_cast<uintptr_t>(needle.size()),
                                needle.constData());
  if (at < 0) return false;
  foundStart = SendScintilla(SCI_GETTARGETSTART);
  foundEnd = SendScintilla(SCI_GETTARGETEND);
  return true;
}

bool TranscriptEdit::selectionMatches(const SearchOptions &o) const {
  const long selStart = SendScintilla(SCI_GETSELECTIONSTART);
  const long selEnd = SendScintilla(SCI_GETSELECTIONEND);
  if (selEnd <= selStart) return false;
  long s = 0, e = 0;
  return searchRange(o.text.toUtf8(), searchFlags(o), selStart, selEnd, s, e) && s == selStart &&
         e == selEnd;
}

bool TranscriptEdit::findText(const SearchOptions &o) {
  const QByteArray needle = o.text.toUtf8();
  if (needle.isEmpty()) return false;
  const long selStart = SendScintilla(SCI_GETSELECTIONSTART);
  const long selEnd = SendScintilla(SCI_GETSELECTIONEND);
  const long length = SendScintilla(SCI_GETLENGTH);
  long from, to;
  if (!o.backwards) {
    from = o.fromCaret ? selEnd : 0;
    to = length;
  } else {
    from = o.fromCaret ? selStart : length;
    to = 0;
  }
  long s = 0, e = 0;
  if (!searchRange(needle, searchFlags(o), from, to, s, e)) return false;
  // The caret goes to the end the search moves on from.
  if (o.backwards)
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(e), s);
  else
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(s), e);
  SendScintilla(SCI_SCROLLCARET);
  return true;
}

bool TranscriptEdit::replaceNext(const SearchOptions &o) {
  const QByteArray needle = o.text.toUtf8();
  if (needle.isEmpty() || isReadOnly()) return false;
  const long selStart = SendScintilla(SCI_GETSELECTIONSTART);
  const long selEnd = SendScintilla(SCI_GETSELECTIONEND);
  const long length = SendScintilla(SCI_GETLENGTH);
  const bool onMatch = selectionMatches(o);  // a match found before is replaced itself
  long from, to;
  if (!o.backwards) {
    from = o.fromCaret ? (onMatch ? selStart : selEnd) : 0;
    to = length;
  } else {
    from = o.fromCaret ? (onMatch ? selEnd : selStart) : length;
    to = 0;
  }
  long s = 0, e = 0;
  if (!searchRange(needle, searchFlags(o), from, to, s, e)) return false;
  const QByteArray replacement = o.replacement.toUtf8();
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(s));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(e));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                replacement.constData());
  const long caret = o.backwards ? s : s + replacement.size();
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(caret));
  return true;
}

int TranscriptEdit::replaceAll(const SearchOptions &o, int *found) {
  if (found) *found = 0;
  const QByteArray needle = o.text.toUtf8();
  if (needle.isEmpty() || isReadOnly()) return 0;
  const QByteArray replacement = o.replacement.toUtf8();
  const int flags = searchFlags(o);
  const long selStart = SendScintilla(SCI_GETSELECTIONSTART);
  const long selEnd = SendScintilla(SCI_GETSELECTIONEND);
  const long length = SendScintilla(SCI_GETLENGTH);
  const bool inSelection = o.selectionOnly && selEnd > selStart;
  long lo = 0, hi = length;
  if (inSelection) {
    lo = selStart;
    hi = selEnd;
  } else if (o.fromCaret) {
    if (o.backwards)
      hi = selEnd;
    else
      lo = selStart;
  }

  int count = 0;
  bool askEach = o.prompt;
  long pos = lo;
  long s = 0, e = 0;
  beginUndoAction();
  while (pos <= hi && searchRange(needle, flags, pos, hi, s, e) && e > s) {
    if (found) ++*found;
    bool replaceThis = true;
    if (askEach) {
      SendScintilla(SCI_SETSEL, static_cast<unsigned long>(s), e);
      SendScintilla(SCI_SCROLLCARET);
      const auto answer = ShowHint(QStringLiteral("是否替换此处的“%1”？").arg(o.text),
                                   QMessageBox::Question,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll |
                                       QMessageBox::Cancel);
      if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape ||
          answer == QMessageBox::NoButton)
        break;
      if (answer == QMessageBox::No) replaceThis = false;
      if (answer == QMessageBox::YesToAll) askEach = false;
    }
    if (!replaceThis) {
      pos = e;
      continue;
    }
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(s));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(e));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                  replacement.constData());
    hi += replacement.size() - (e - s);
    pos = s + replacement.size();
    ++count;
  }
  endUndoAction();
  if (inSelection)
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(lo), hi);
  else if (count > 0)
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
  return count;
}

QString TranscriptEdit::notFoundText(const QString &text) {
  return QStringLiteral("找不到“%1”。").arg(text);
}

bool TranscriptEdit::reportSearch(bool found, const QString &text) {
  if (!found) ShowHint(notFoundText(text), QMessageBox::Information);
  return found;
}

void TranscriptEdit::showFindDialog() {
  FindDialog dialog(this);
  SearchOptions o = m_lastSearch;
  const QString selected = selectedText();
  if (!selected.isEmpty() && !selected.contains('\n') && !selected.contains('\r'))
    o.text = selected;
  dialog.setHistory(m_findHistory);
  dialog.setOptions(o);
  if (dialog.exec() != QDialog::Accepted) return;
  m_lastSearch = dialog.options();
  m_haveSearch = true;
  m_findHistory = AddToSearchHistory(m_findHistory, m_lastSearch.text);
  reportSearch(findText(m_lastSearch), m_lastSearch.text);
}

void TranscriptEdit::findNextAgain() {
  if (!m_haveSearch) {
    showFindDialog();
    return;
  }
  SearchOptions o = m_lastSearch;
  o.fromCaret = true;
  reportSearch(findText(o), o.text);
}

void TranscriptEdit::showReplaceDialog() {
  if (refuseWrite()) return;
  ReplaceDialog dialog(this);
  SearchOptions o = m_lastReplace;
  const QString selected = selectedText();
  if (!selected.isEmpty() && !selected.contains('\n') && !selected.contains('\r'))
    o.text = selected;
  dialog.setHistory(m_findHistory, m_replaceHistory);
  dialog.setOptions(o);
  if (dialog.exec() != QDialog::Accepted) return;
  m_lastReplace = dialog.options();
  m_haveReplace = true;
  m_findHistory = AddToSearchHistory(m_findHistory, m_lastReplace.text);
  m_replaceHistory = AddToSearchHistory(m_replaceHistory, m_lastReplace.replacement);
  if (dialog.replaceAllChosen()) {
    // Matches the user declined one by one were found all the same.
    int found = 0;
    replaceAll(m_lastReplace, &found);
    reportSearch(found > 0, m_lastReplace.text);
  } else {
    reportSearch(replaceNext(m_lastReplace), m_lastReplace.text);
  }
}

void TranscriptEdit::replaceNextAgain() {
  if (refuseWrite()) return;
  if (!m_haveReplace) {
    showReplaceDialog();
    return;
  }
  SearchOptions o = m_lastReplace;
  o.fromCaret = true;
  reportSearch(replaceNext(o), o.text);
}
