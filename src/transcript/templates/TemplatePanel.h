#pragma once
// The editor's question templates and common answers: fills the two grids
// from folder "提问模板", writes a double-clicked question (with its answer
// line) or common answer into the transcript text, offers the answers stored
// under a question in the answer popup, applies a whole template and loads
// another template file.
#include "transcript/core/PersonalSentence.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QComboBox;
class QPushButton;
class QTableView;
class TfrmXWBLDA;
class QsciScintilla;

struct TemplateControls {
  QTableView *questionGrid;   // dbgrid, a one-column QStandardItemModel with its title
  QTableView *answerGrid;     // dbgridans, likewise
  QPushButton *chooseButton;  // btnAsk "选择模版"
  QPushButton *applyButton;   // btnslt "套用当前模版"
  QComboBox *typeList;        // cmbTHLX, the interview type
  QsciScintilla *editor;      // SynEditor1, the transcript text
};

class TemplatePanel : public QObject {
  Q_OBJECT
public:
  // particulars: the transcript as the editor's controls show it now, for the sentence
  // offered under a particulars question. writeRefused is asked before
  // anything is written into the text; true means the text takes nothing now
  // (it is encrypted) and the user has been told why.
  TemplatePanel(const TemplateControls &controls, std::function<TranscriptRecord()> particulars,
                std::function<bool()> writeRefused, QObject *parent);
  ~TemplatePanel() override;

  // The template of the interview type shown. A file that cannot be read
  // leaves no questions and is reported; when the editor opens (atOpening)
  // a missing file only leaves the list empty, since a stored transcript may
  // be of a type that has no template.
  void loadQuestionTemplate(bool atOpening = false);
  // The common answers of "提问模板/回答.txt"; a failure is reported.
  void loadAnswerList();
  // Empties both grids and forgets the template.
  void emptyLists();

  // Hides and frees the answer popup when one is open.
  void CloseAnswerPopup();
  TfrmXWBLDA *answerPopup() const;  // the open popup, null when none

  QStringList templateLines() const { return m_templateLines; }
  QStringList answerSuggestions() const { return m_answerSuggestions; }

public slots:
  void btnAskClick();       // "选择模版": another template file
  void btnsltClick();       // "套用当前模版": asks, then ApplyWholeTemplate
  void dbgridDblClick();    // the current question, then its answers
  void dbgridansDblClick(); // the current common answer at the caret
  void ApplyWholeTemplate();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void showTemplate(const QStringList &lines);
  void offerAnswers(const QString &questionRow);
  QRect popupArea() const;

  TemplateControls m_c;
  std::function<TranscriptRecord()> m_particulars;
  std::function<bool()> m_writeRefused;
  QStringList m_templateLines;      // every line of the loaded template
  QStringList m_answerSuggestions;  // the entries of the last popup
  QPointer<TfrmXWBLDA> m_popup;
};
