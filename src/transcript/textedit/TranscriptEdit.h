#pragma once
// The transcript text editor: the question-and-answer text of one transcript,
// with CR LF line breaks kept byte for byte, wide line spacing, a ruled
// divider under every line, rule-driven colouring, ten bookmarks, go-to-line,
// find and replace, and the ready-made editing actions the editor window puts
// on its tool bar, menus and context menu.
#include <QAction>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <Qsci/qsciscintilla.h>

class RuleLexer;
class QMenu;
class QMimeData;

// What a find or replace looks for and how.
struct SearchOptions {
  QString text;
  QString replacement;        // replace only
  bool caseSensitive = false;
  bool wholeWord = false;
  bool backwards = false;
  bool fromCaret = true;      // false: from the start (the end when backwards)
  bool selectionOnly = false; // replace all: only inside the selection
  bool prompt = false;        // replace: ask before each replacement
};

class TranscriptEdit : public QsciScintilla {
  Q_OBJECT
public:
  // The ready-made actions. Each has the object name given in the comment,
  // so a window or test can also find it with findChild<QAction *>.
  enum Act {
    ActUndo,           // actUndo            "撒消(&U)"        Ctrl+Z
    ActRedo,           // actRedo            "重做(&R)"        Ctrl+Y
    ActCut,            // actCut             "剪切(&X)"        Ctrl+X
    ActCutAppend,      // actCutAppend       "剪切并附加"
    ActCopy,           // actCopy            "复制(&C)"        Ctrl+C
    ActPaste,          // actPaste           "粘贴(&P)"        Ctrl+V
    ActDelete,         // actDelete          "删除(&D)"        Del
    ActSelectAll,      // actSelectAll       "全部选择(&A)"    Ctrl+A
    ActFind,           // actFind            "查找(&F)..."     Ctrl+F
    ActFindNext,       // actFindNext        "查找下一个"      F3
    ActReplace,        // actReplace         "替换(&R)..."     Ctrl+R
    ActReplaceNext,    // actReplaceNext     "替换下一个"      F4
    ActGoToLine,       // actGoToLine        "跳转(&G)..."     Ctrl+G
    ActLastChange,     // actLastChange      "跳转到上次修改处" Ctrl+Alt+G
    ActSelectNextWord, // actSelectNextWord  "选择下一词"      Shift+Alt+Right
    ActSelectPrevWord, // actSelectPrevWord  "选择上一词"      Shift+Alt+Left
    ActDividers,       // actDividers        "下划线"          (checkable)
    ActColouring,      // actColouring       "颜色区分"        (checkable)
    ActCount
  };

  explicit TranscriptEdit(QWidget *parent = nullptr);
  ~TranscriptEdit() override;

  // Shows the text as given, line breaks untouched (text() returns it byte
  // for byte); bookmarks are forgotten.
  void setText(const QString &text) override;
  // The whole text exactly as it stands, also a U+FEFF at its start (the base
  // class's text() drops that as a byte-order mark).
  using QsciScintilla::text;  // text(line) stays
  QString text() const;

  // ---- actions ---------------------------------------------------------------
  QAction *editAction(Act which) const { return m_actions[which]; }
  // Bookmark n (0-9): go to it ("书签n", Ctrl+n; actGoBookmarkN) and set or
  // clear it on the caret line ("设置书签n", Ctrl+Shift+n; actSetBookmarkN).
  QAction *goBookmarkAction(int n) const;
  QAction *setBookmarkAction(int n) const;
  // Every action above in order (editing, find, bookmarks go, bookmarks set).
  // They are also the widget's actions(): their shortcuts work while the
  // editor has the focus.
  QList<QAction *> editActions() const;
  // The context menu: "撒消(&U)", -, "剪切(&X)", "复制(&C)", "粘贴(&P)",
  // "删除(&D)", -, "全部选择(&A)". Shown on a right click; parent owns it.
  QMenu *createContextMenu(QWidget *parent);

  // ---- question and answer lines --------------------------------------------
  // Focus to the editor; when the caret line is not empty (blanks count as
  // text) break it at the caret as Enter does, automatic indent included; then
  // the prefix replaces any selection and the caret stays behind it. One undo step.
  void startPrefixedLine(const QString &prefix);
  void startQuestionLine();  // "问："
  void startAnswerLine();    // "答："

  // ---- look ------------------------------------------------------------------
  void setTextFont(const QFont &font);
  QFont textFont() const { return m_font; }
  // The family is passed through MapChineseFamily, so "宋体" works.
  void setTextFamily(const QString &family);
  void setTextPointSize(int points);
  // Line height as a multiple of the text height (2.0: double spacing).
  void setLineSpacing(double factor);
  double lineSpacing() const { return m_spacing; }

  // The ruled line under every text line ("下划线").
  void setDividersVisible(bool on);
  bool dividersVisible() const { return m_dividers; }
  bool lineHasDivider(int line) const;

  // Rule colouring ("颜色区分"): on attaches the rule lexer, off shows plain
  // text. The lexer keeps its rules while off.
  void setColouring(bool on);
  bool colouring() const;
  RuleLexer *ruleLexer() const { return m_lexer; }
  // Loads the colouring rules: a missing file, one held by another program
  // or an unreadable one leaves no rules (plain text) and returns false.
  bool loadRuleFile(const QString &path);
  static QString defaultRuleFile();  // sys/ini.hgl beside the program

  // ---- bookmarks and positions ------------------------------------------------
  // Sets bookmark n on the caret line, or clears it when it is on that line already.
  void toggleBookmark(int n);
  bool gotoBookmark(int n);           // false when the bookmark is not set
  int bookmarkLine(int n) const;      // 0-based line, -1 when not set
  void clearBookmarks();
  bool goToLine(int line);            // 1-based; false when out of range
  void goToLineDialog();              // asks for the line number
  bool gotoLastChange();

  // ---- editing -----------------------------------------------------------------
  void cutAppend();  // cuts the selection and appends it to the clipboard text
  void deleteForward();

  // ---- find and replace ----------------------------------------------------------
  // Selects the next match; false (nothing changes) when there is none.
  bool findText(const SearchOptions &options);
  // Replaces the next match at or after the caret (before it when backwards);
  // the caret ends behind the new text. False when there is none.
  bool replaceNext(const SearchOptions &options);
  // Replaces every match (from the caret, the start or in the selection, as
  // set); with prompt each one is asked for (Yes, No, Yes to all, Cancel).
  // One undo step. Returns how many were replaced; found (when given) gets
  // how many matches were met, declined ones included.
  int replaceAll(const SearchOptions &options, int *found = nullptr);
  // The actions' dialogs and repeats; "not found" is told through the message gate.
  void showFindDialog();
  void showReplaceDialog();
  void findNextAgain();     // F3: repeats the last find, or opens the dialog
  void replaceNextAgain();  // F4: repeats the last replace, or opens the dialog
  const SearchOptions &lastSearch() const { return m_lastSearch; }
  static QString notFoundText(const QString &text);

signals:
  void dividersChanged(bool on);
  // The user tried to change the text while it is read-only: typing (keys or
  // the input method), any of the editor's commands that write (line break,
  // tab, deletions, cut, paste, line and case commands), a middle-click
  // paste, dropped text or a replace. Once for each attempt; the window says why the text
  // takes nothing.
  void writeRefused();
  void colouringChanged(bool on);

protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void inputMethodEvent(QInputMethodEvent *e) override;
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

private:
  void createActions();
  QAction *makeAction(const char *name, const QString &caption, const QKeySequence &key);
  void applyFont();
  void applyPlainStyles();
  void applyLineSpacing();
  void refreshDividers();
  void refreshCurrentLine();
  bool searchRange(const QByteArray &needle, int flags, long from, long to, long &foundStart,
                   long &foundEnd) const;
  bool selectionMatches(const SearchOptions &options) const;
  bool reportSearch(bool found, const QString &text);
  // True (and writeRefused told) while the text is read-only.
  bool refuseWrite();
  // Whether the key, pressed in a writable text, would change it: one of the
  // editor's commands that write, or typed text.
  bool keyWrites(const QKeyEvent *e);
  bool takesDropToRefuse(const QMimeData *data) const;

  QAction *m_actions[ActCount] = {};
  QAction *m_goBookmark[10] = {};
  QAction *m_setBookmark[10] = {};
  int m_bookmarkHandle[10];
  int m_bookmarkColumn[10];
  RuleLexer *m_lexer = nullptr;
  QFont m_font;
  QColor m_textColour = Qt::black;
  QColor m_currentLineColour = QColor(0, 0, 128);  // navy
  double m_spacing = 2.0;
  bool m_dividers = true;
  long m_lastChange = -1;
  SearchOptions m_lastSearch;
  bool m_haveSearch = false;
  SearchOptions m_lastReplace;
  bool m_haveReplace = false;
  QStringList m_findHistory, m_replaceHistory;
};
