#pragma once
// The transcript editor "询问笔录": the case and interviewee particulars on the
// left, the question-and-answer text in the middle, the question templates on
// the right and the command buttons below. At most one exists (EditorAccess.h);
// it opens the transcript its request names, and the request's open mode
// governs all its saves.
#include "app/core/EditorRequest.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmXWBL;
}
class QCloseEvent;
class ContentCipher;
class TranscriptEdit;
class ReadAloud;
class CameraLink;
struct TranscriptPrintRecord;
class TemplatePanel;
class FieldBinder;
struct TranscriptRecord;

class TfrmXWBL : public QWidget {
  Q_OBJECT
public:
  // request: the transcript to open and how; owner: the transcript list
  // window (may be null); the editor stays a top-level window of its own
  // above it.
  explicit TfrmXWBL(const EditorRequest &request, QWidget *owner = nullptr);
  ~TfrmXWBL() override;

  // The transcript as its controls show it now: what a save would store and
  // what the print preview prints (read again at every run of the report).
  TranscriptRecord currentRecord() const;
  // What the print preview prints: the transcript as a save stores it, the
  // pickers' times with their time of day, the text as lines (an encrypted
  // one as its placeholder).
  TranscriptPrintRecord printRecord() const;
  TranscriptEdit *textEditor() const;
  TemplatePanel *templatePanel() const { return m_templates; }

  // How a save ends: the row written, a failure reported (nothing written or
  // the row not found), or a required field empty (its control focused,
  // nothing written).
  enum class SaveResult { Saved, Failed, FieldMissing };
  // Announced reports "保存成功" after the row is written; Silent does not
  // (the print command and the content cipher save on their way).
  enum class SaveMode { Announced, Silent };
  SaveResult SaveTranscript(SaveMode mode);

  // Editor state of this transcript.
  QString currentCaseNumber() const { return m_currentCaseNumber; }  // AJBH of its row, "" while none
  OpenMode openMode() const { return m_openMode; }
  bool loadFailed() const { return m_loadFailed; }
  int contentCiphered() const { return m_contentCiphered; }
  QString cipheredContent() const { return m_cipheredContent; }
  // For the content encryption: the cipher state that the next save writes.
  void setCipherState(int ciphered, const QString &cipherText);

  // True from the moment the close question was answered OK: the window is
  // on its way out and no longer counts as the open editor.
  bool isClosing() const { return m_closing; }

  // Placeholder shown instead of an encrypted text.
  static QString cipherPlaceholder();

public slots:
  void btnjmClick();    // encrypt or decrypt the text
  void btnfgcxClick();  // the editor's own law lookup window
  void btnSaveClick();
  void btnPrintClick();
  void btnEXITClick();
  void cmbTHLXChange();  // the template of the chosen interview type
  void FontNameChange();
  void cmbfontsizeChange();
  void chkXHXClick();
  void chkYSClick();
  void Action1Execute();  // F2: answer line
  void Action2Execute();  // F1: question line
  void Action3Execute();  // F5: full-screen writing on or off
  void Panel5Click();     // particulars panel hidden / shown
  void Panel10Click();    // template panel hidden / shown
  void btncamcerClick();  // a new camera window
  void switchColouring(); // Ctrl+T: as a click on "颜色区分"

protected:
  void closeEvent(QCloseEvent *event) override;  // FormCloseQuery, then FormClose
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void FormCreate();
  void LoadTranscript();
  void applyRecord(const TranscriptRecord &rec);
  TranscriptRecord recordFromControls() const;
  void showParticulars();
  void toggleParticulars();
  void toggleTemplates();
  void fillDictionaries();
  void fillFontList();
  void setupGrids();
  void createActions();
  void connectHandlers();
  void fitToScreen();
  void fitSidePanels();
  void reportSettingsNotWritten(bool written);
  void restoreFontSize();
  void restoreDividers();
  void restoreColouring();

  bool refuseWhileEncrypted();  // true, and the user told, while the text is encrypted
  void CloseAnswerPopup();  // every command of the window closes the answer popup first
  void showPrintPreview();  // the print preview after a successful print save

  Ui::TfrmXWBL *ui;
  std::unique_ptr<FieldBinder> m_fields;  // the particulars controls, as the field table names them
  ContentCipher *m_cipher = nullptr;
  TemplatePanel *m_templates = nullptr;  // question templates, common answers, answer popup
  const QString m_recordId;  // the request's, for all the window's life
  const OpenMode m_openMode;
  QString m_currentCaseNumber;
  int m_contentCiphered = 0;
  QString m_cipheredContent;
  bool m_loadFailed = false;
  bool m_closing = false;
  std::unique_ptr<ReadAloud> m_readAloud;
  std::unique_ptr<CameraLink> m_cameraLink;
};
