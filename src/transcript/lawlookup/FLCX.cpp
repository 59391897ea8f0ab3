#include "transcript/lawlookup/FLCX.h"
#include "ui_FLCX.h"

#include "app/kit/ChildPlacement.h"
#include "app/kit/PubTool.h"
#include "transcript/core/LawSearchText.h"
#include "transcript/core/LawTexts.h"
#include "transcript/core/RtfToHtml.h"
#include "transcript/lawlookup/CancelOnlyInput.h"
#include "transcript/lawlookup/LawView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString lawFolder() { return ProgramPath(QStringLiteral("法律法规")); }

// Tabs drawn as flat buttons.
const char *const PageSetStyle =
    "QTabBar::tab { border: 1px solid transparent; border-radius: 3px; padding: 4px 12px; margin: 2px; }"
    "QTabBar::tab:selected { border-color: palette(mid); background: palette(button); }"
    "QTabBar::tab:hover { border-color: palette(midlight); }";

} // namespace

TfrmFLCX::TfrmFLCX(QWidget *parent) : QWidget(parent), ui(new Ui::TfrmFLCX) {
  ui->setupUi(this);
  setFixedSize(890, 528);
  setAttribute(Qt::WA_DeleteOnClose);
  // The blank cover and every page set fill the result area.
  auto *area = new QVBoxLayout(ui->Panel1);
  area->setContentsMargins(0, 0, 0, 0);
  area->addWidget(ui->Panel3);

  connect(ui->RadioButton1, &QRadioButton::clicked, this, &TfrmFLCX::RadioButton1Click);
  connect(ui->RadioButton2, &QRadioButton::clicked, this, &TfrmFLCX::RadioButton2Click);
  connect(ui->btnOK, &QPushButton::clicked, this, &TfrmFLCX::btnOKClick);
  connect(ui->btnExit, &QPushButton::clicked, this, &TfrmFLCX::btnExitClick);
  connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmFLCX::btnCancelClick);
  ui->edtWhere->installEventFilter(this);
  ui->edttk->installEventFilter(this);
  FormCreate();
}

TfrmFLCX::~TfrmFLCX() {
  if (m_busy) QApplication::restoreOverrideCursor();
}

void TfrmFLCX::FormCreate() {
  const LawList laws = readLawList(lawFolder());
  ui->cmbFLLB->clear();
  ui->cmbFLLB->addItems(laws.names);
  ui->cmbFLLB->setCurrentIndex(-1);
  ui->edttk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  applyMode();
  // The lookup is useless without its list: say which file is missing.
  if (!laws.problem.isEmpty()) ShowHint(laws.problem, QMessageBox::Warning);
}

bool TfrmFLCX::event(QEvent *e) {
  // The window keeps painting while a law is converted; it stays open until
  // the search is done.
  if (e->type() == QEvent::Close && m_busy) {
    e->ignore();
    return true;
  }
  // As a child of the main frame: system menu only, centred when first shown.
  TrackChildWindow(this, e, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint, m_placed);
  return QWidget::event(e);
}

bool TfrmFLCX::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      btnOKClick();
      return true;
    }
    // The article number takes typed digits only; pasted text is checked
    // when the search starts.
    if (watched == ui->edttk && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const QChar c = key->text().at(0);
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- search mode ----------------------------------------------------------------

void TfrmFLCX::RadioButton1Click() { applyMode(); }
void TfrmFLCX::RadioButton2Click() { applyMode(); }

void TfrmFLCX::applyMode() {
  // Switching empties the other mode's field, so only one of them holds text.
  const bool textMode = ui->RadioButton1->isChecked();
  ui->edtWhere->setEnabled(textMode);
  ui->edtWhere->setVisible(textMode);
  ui->Label2->setVisible(textMode);
  if (!textMode) ui->edtWhere->clear();
  ui->edttk->setEnabled(!textMode);
  ui->edttk->setVisible(!textMode);
  ui->Label3->setVisible(!textMode);
  ui->Label4->setVisible(!textMode);
  if (textMode) ui->edttk->clear();
}

// ---- search ------------------------------------------------------------------------

void TfrmFLCX::btnOKClick() {
  QString searchText;
  if (!ui->edtWhere->text().isEmpty()) searchText = ui->edtWhere->text();  // as typed, blanks kept
  if (!ui->edttk->text().isEmpty()) {
    const ArticleSearch article = articleSearchText(ui->edttk->text());
    if (!article.problem.isEmpty()) {
      ShowHint(article.problem, QMessageBox::Critical);
      ui->edttk->setFocus();
      return;
    }
    searchText = article.text;
  }
  setBusy(true);
  SearchLaws(searchText);
}

void TfrmFLCX::setBusy(bool busy) {
  // A search can take seconds (a rich-text law is converted by LibreOffice):
  // the wait cursor shows it everywhere in the program.
  if (busy != m_busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
    m_busy = busy;
  }
  ui->Label6->setText(QStringLiteral("正在查询。。。"));
  ui->Label6->setVisible(busy);
  ui->Panel3->setVisible(busy);
  // The search runs without yielding: paint the busy label now.
  ui->Label6->repaint();
  ui->Panel3->repaint();
}

QTabWidget *TfrmFLCX::newPageSet() {
  // Earlier page sets are never shown again, so they go.
  delete m_pageSet;
  m_pageSet = new QTabWidget(ui->Panel1);
  m_pageSet->setObjectName(QStringLiteral("pageSet"));
  m_pageSet->setDocumentMode(true);
  m_pageSet->setStyleSheet(QString::fromLatin1(PageSetStyle));
  // Each page opens at its first hit when it comes to the front.
  connect(m_pageSet, &QTabWidget::currentChanged, m_pageSet, [set = m_pageSet](int index) {
    if (auto *view = qobject_cast<QTextEdit *>(set->widget(index))) revealFirstHit(view);
  });
  ui->Panel1->layout()->addWidget(m_pageSet);
  m_pageSet->show();
  m_pageSet->raise();
  return m_pageSet;
}

void TfrmFLCX::addPage(QTabWidget *set, const QString &caption, QWidget *view) {
  set->addTab(view, caption);
  view->show();
}

void TfrmFLCX::btnCancelClick() {
  m_canceled = true;
  cancelRtfConversion();
}

void TfrmFLCX::refuseClose(const QString &law) {
  // A window, the main window too, is not closed under a conversion: the
  // user learns why here, where 取消 is, and nothing typed anywhere is lost.
  ui->Label6->setText(
      QStringLiteral("正在转换法规“%1”：转换结束或点击“取消”之前，不能关闭窗口或退出系统。").arg(law));
  ui->Label6->repaint();
  if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
    frame->showNormal();
    if (QMdiArea *area = frame->mdiArea()) area->setActiveSubWindow(frame);
  }
  window()->raise();
  window()->activateWindow();
  QApplication::beep();
}

void TfrmFLCX::SearchLaws(const QString &searchText) {
  QStringList problems;
  m_canceled = false;
  auto load = [&](const QString &name) {
    QTextEdit *view = createLawView(this);
    std::unique_ptr<CancelOnlyInput> onlyCancel;
    const LawText law = readLawText(lawFilePath(lawFolder(), name), [&] {
      // The office takes seconds (up to its limit when it hangs): the user
      // may end the wait, and nothing else.
      ui->Label6->setText(QStringLiteral("正在查询。。。正在用LibreOffice转换RTF格式的法规“%1”，请稍候。").arg(name));
      ui->btnCancel->show();
      ui->Label6->repaint();
      onlyCancel = std::make_unique<CancelOnlyInput>(ui->btnCancel, [this, name] { refuseClose(name); });
      QApplication::changeOverrideCursor(Qt::BusyCursor);  // busy, yet 取消 can be clicked
    });
    if (onlyCancel) QApplication::changeOverrideCursor(Qt::WaitCursor);
    onlyCancel.reset();
    ui->btnCancel->hide();
    if (!law.problem.isEmpty() && law.kind != LawText::Canceled) problems << law.problem;
    showLawText(view, law);
    return view;
  };

  QTabWidget *made = nullptr;
  const QString chosen = ui->cmbFLLB->currentText();
  if (!chosen.isEmpty()) {
    QTextEdit *view = load(chosen);
    // An empty search text shows the chosen law whole; a canceled one nothing new.
    if (!m_canceled && (highlightHits(view, searchText) > 0 || searchText.isEmpty())) {
      made = newPageSet();
      addPage(made, chosen, view);
    } else {
      delete view;  // the previous result stays on screen
    }
  } else {
    made = newPageSet();
    for (int i = 0; i < ui->cmbFLLB->count(); ++i) {
      const QString name = ui->cmbFLLB->itemText(i);
      if (name.isEmpty()) continue;
      QTextEdit *view = load(name);
      if (m_canceled) {  // the laws searched so far keep their pages
        delete view;
        break;
      }
      if (highlightHits(view, searchText) > 0) {
        addPage(made, name, view);
        if (made->count() == 1) made->setCurrentIndex(0);
      } else {
        delete view;
      }
    }
  }
  // The last law in list order with hits is the one shown.
  if (made && made->count() > 0) {
    made->setCurrentIndex(made->count() - 1);
    if (auto *view = qobject_cast<QTextEdit *>(made->currentWidget())) revealFirstHit(view);
    made->repaint();
  }
  setBusy(false);
  if (!problems.isEmpty()) ShowHint(problems.join(QLatin1Char('\n')), QMessageBox::Warning);
}

void TfrmFLCX::btnExitClick() { CloseChildForm(this); }
