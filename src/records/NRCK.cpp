/*
 * Shows one stored transcript read-only in a plain-text memo. ShowContentView keeps at most one
 * view alive through the global frmNRCK: it sets the global when it creates a view, and the
 * destructor clears it. The constructor loads its row once. LoadContent reads the row, turns it
 * into lines with records::buildContentLines, shows whatever lines were built, and then reports
 * any error.
 */
#include "records/NRCK.h"
#include "ui_NRCK.h"

#include "app/kit/ChildPlacement.h"
#include "app/kit/ChildWindowFrame.h"
#include "app/kit/PubTool.h"
#include "records/core/ContentLines.h"
#include "app/kit/AppLife.h"
#include "app/core/SysShare.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TfrmNRCK *frmNRCK = nullptr;

TfrmNRCK::TfrmNRCK(const QString &recordId, QWidget *parent) : QWidget(parent), ui(new Ui::TfrmNRCK) {
  ui->setupUi(this);
  // Closing destroys the view, and its destructor clears frmNRCK, so the next ShowContentView
  // builds a fresh view for the row it is given.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(16);
  ui->myMemo->setFont(font);
  FormCreate();
  if (!recordId.isEmpty()) LoadContent(recordId);
}

TfrmNRCK::~TfrmNRCK() {
  // The global is cleared only when it still points at this view, so a view that was never
  // registered leaves it untouched.
  if (frmNRCK == this) frmNRCK = nullptr;
  delete ui;
}

QPlainTextEdit *TfrmNRCK::memo() const { return ui->myMemo; }

void TfrmNRCK::FormCreate() {
  m_flag = 0;
}

void TfrmNRCK::LoadContent(const QString &recordId) {
  records::ContentLines content;
  try {
    TranscriptRecord transcript;
    // A row that is not found returns here, before the memo is filled, so the view stays empty and
    // no message is shown.
    if (!loadTranscript(SharedConnection(), recordId, transcript)) return;
    m_flag = transcript.sfjm;
    content = records::buildContentLines(transcript);
  } catch (const TranscriptFlagUnreadable &) {
    // The stored flag itself is not shown.
    content.error = QStringLiteral("笔录的加密标志（SFJM）不是有效的整数");
  } catch (const std::exception &e) {
    content.error = QString::fromUtf8(e.what());
  }
  // Lines built before a failure are still shown, and the message follows them; when loading
  // throws, the lines are empty.
  ui->myMemo->setPlainText(content.lines.join(QLatin1Char('\n')));
  if (!content.error.isEmpty()) ShowMsg(26, content.error);
}

TfrmNRCK *ShowContentView(QWidget *from, const QString &recordId) {
  // An open view is only brought forward: recordId is ignored, so it keeps the row it was created
  // for.
  if (frmNRCK) {
    if (QMdiSubWindow *sub = SubWindowOf(frmNRCK)) {
      sub->showNormal();
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
      sub->raise();
    } else {
      frmNRCK->show();
      frmNRCK->raise();
      frmNRCK->activateWindow();
    }
    return frmNRCK;
  }
  auto *view = new TfrmNRCK(recordId);
  frmNRCK = view;
  QMdiSubWindow *fromSub = SubWindowOf(from);
  if (fromSub && fromSub->mdiArea()) {
    QMdiSubWindow *sub = fromSub->mdiArea()->addSubWindow(view);
    SetUpSubWindow(sub, Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                            Qt::WindowCloseButtonHint);
    sub->resize(617, 480);
    CarryChildWindow(sub, view);
    CentreInMainArea(view);
    sub->show();
  } else {
    view->resize(617, 480);
    CentreInMainArea(view);
    view->show();
  }
  return view;
}
