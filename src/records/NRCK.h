#pragma once
// The read-only content view of one stored transcript: the case, the
// interviewee and the text as plain lines. It loads the row it is created
// for once, and never deciphers anything.
#include <QWidget>

namespace Ui {
class TfrmNRCK;
}
class QPlainTextEdit;

class TfrmNRCK : public QWidget {
  Q_OBJECT
public:
  // recordId: the row's id; empty shows nothing.
  explicit TfrmNRCK(const QString &recordId, QWidget *parent = nullptr);
  ~TfrmNRCK() override;

  int encryptionFlag() const { return m_flag; }
  QPlainTextEdit *memo() const;

private:
  void FormCreate();
  void LoadContent(const QString &recordId);

  Ui::TfrmNRCK *ui;
  int m_flag = 0;
};

// The single open content view, null when none is open.
extern TfrmNRCK *frmNRCK;

// Brings the open content view forward unchanged, or creates one for the
// row recordId when none is open. The new view becomes a child window of the
// frame that holds `from`, or a window of its own when `from` stands alone.
TfrmNRCK *ShowContentView(QWidget *from, const QString &recordId);
