#pragma once
// The read-only content view of one stored transcript: the case, the
// interviewee and the text as plain lines. It loads the row named by
// SelectedRecordId once, when it is created, and never deciphers anything.
#include <QWidget>

namespace Ui {
class TfrmNRCK;
}
class QPlainTextEdit;

class TfrmNRCK : public QWidget {
  Q_OBJECT
public:
  explicit TfrmNRCK(QWidget *parent = nullptr);
  ~TfrmNRCK() override;

  int encryptionFlag() const { return m_flag; }
  QPlainTextEdit *memo() const;

private:
  void FormCreate();
  void LoadContent();

  Ui::TfrmNRCK *ui;
  int m_flag = 0;
};

// The single open content view, null when none is open.
extern TfrmNRCK *frmNRCK;

// Brings the open content view forward, or creates one (which then reads
// SelectedRecordId) when none is open. The new view becomes a child window of
// the frame that holds `from`, or a window of its own when `from` stands alone.
TfrmNRCK *ShowContentView(QWidget *from);
