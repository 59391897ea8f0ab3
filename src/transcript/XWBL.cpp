#include "transcript/XWBL.h"
#include "ui_XWBL.h"

#include "app/PubTool.h"
#include "app/core/SysShare.h"
#include "transcript/CameraLink.h"
#include "transcript/ContentCipher.h"
#include "transcript/preview/Export.h"
#include "transcript/EditorAccess.h"
#include "app/core/Utils.h"
#include "transcript/ReadAloud.h"
#include "transcript/SidePanels.h"
#include "transcript/TextAppearance.h"
#include "transcript/TranscriptEdit.h"
#include "transcript/core/TranscriptStore.h"
#include "transcript/lawlookup/FLCXN.h"
#include "transcript/templates/TemplatePanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include "platform/gui/Fonts.h"
#include "platform/gui/PickerTab.h"
#include "platform/gui/WrapLayout.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QToolTip>

namespace {

const char *const QuestionGridTitle = "提问模板内容,双击自动加入";
const char *const AnswerGridTitle = "常见提问回答内容,双击自动加入";

bool clockTimes() { return longDatetime == QLatin1String("1"); }

// Memo texts are kept with CR LF line breaks, as every stored text is.
QString memoToStored(const QString &text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

QString storedToMemo(const QString &text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t;
}

// A stored value of a fixed list that is not among its entries is added as
// an entry of its own, so it is shown and a save keeps it until the user
// picks another.
void selectFixed(QComboBox *combo, const QString &value) {
  const QString wanted = TrimText(value);
  SelectComboItem(combo, wanted);
  if (TrimText(combo->currentText()) == wanted) return;
  combo->addItem(wanted);
  combo->setCurrentIndex(combo->count() - 1);
}

// In an editable list a value that is not an entry becomes the list's text.
void selectEditable(QComboBox *combo, const QString &value) {
  const QString wanted = TrimText(value);
  SelectComboItem(combo, wanted);
  if (TrimText(combo->currentText()) == wanted) return;
  combo->setCurrentIndex(-1);
  combo->setEditText(wanted);
}

db::Error unreadable(const QString &what, const QString &text) {
  return db::Error(QStringLiteral("“%1”不是有效的%2").arg(text, what));
}

// A step of the window's set-up whose failure must not keep the transcript
// from loading: fonts, colouring rules, settings writes.
template <class F> void cosmetic(F &&step) {
  try {
    step();
  } catch (...) {
  }
}

} // namespace

TfrmXWBL::TfrmXWBL(QWidget *owner) : QWidget(owner, Qt::Window), ui(new Ui::TfrmXWBL) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui->setupUi(this);
  m_cipher = new ContentCipher(this, ui->btnjm);
  m_readAloud = std::make_unique<ReadAloud>(ui->btn_play, ui->btn_stop, ui->btn_resume, ui->SynEditor1,
                                            [this] { CloseAnswerPopup(); });
  m_cameraLink = std::make_unique<CameraLink>();
  createActions();
  connectHandlers();
  m_templates = new TemplatePanel({ui->dbgrid, ui->dbgridans, ui->btnAsk, ui->btnslt, ui->cmbTHLX, ui->SynEditor1},
                                  [this] { return interviewee(); }, this);
  FormCreate();
}

TfrmXWBL::~TfrmXWBL() { delete ui; }

TranscriptEdit *TfrmXWBL::textEditor() const { return ui->SynEditor1; }

QString TfrmXWBL::cipherPlaceholder() {
  return QString(32, QLatin1Char('*')) + QStringLiteral("内容已加密") + QString(46, QLatin1Char('*'));
}

void TfrmXWBL::setCipherState(int ciphered, const QString &cipherText) {
  m_contentCiphered = ciphered;
  m_cipheredContent = cipherText;
}

// ---- creation ---------------------------------------------------------------

void TfrmXWBL::createActions() {
  // F1, F2 and F5 work whichever control of the window has the focus.
  auto add = [this](const char *name, const QString &text, Qt::Key key, void (TfrmXWBL::*slot)()) {
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
  };
  add("Action1", QStringLiteral("答"), Qt::Key_F2, &TfrmXWBL::Action1Execute);
  add("Action2", QStringLiteral("问"), Qt::Key_F1, &TfrmXWBL::Action2Execute);
  add("Action3", QStringLiteral("全屏编辑"), Qt::Key_F5, &TfrmXWBL::Action3Execute);
  // The editor pack's file and highlighter keys, as a user expects them in
  // this window: save, print, colouring on or off. New and open have no
  // buttons here and do nothing.
  const struct {
    const char *name;
    const char *caption;
    QKeyCombination key;
    void (TfrmXWBL::*slot)();
  } fileKeys[] = {
      {"actFileSave", "保存(&S)", Qt::CTRL | Qt::Key_S, &TfrmXWBL::btnSaveClick},
      {"actFilePrint", "打印(&P)...", Qt::CTRL | Qt::Key_P, &TfrmXWBL::btnPrintClick},
      {"actHighlighter", "切换高亮语法(&H)...", Qt::CTRL | Qt::Key_T, &TfrmXWBL::switchColouring},
      {"actFileNew", "新建(&N)", Qt::CTRL | Qt::Key_N, nullptr},
      {"actFileOpen", "打开(&O)...", Qt::CTRL | Qt::Key_O, nullptr},
  };
  for (const auto &k : fileKeys) {
    auto *a = new QAction(QString::fromUtf8(k.caption), this);
    a->setObjectName(QString::fromLatin1(k.name));
    a->setShortcut(QKeySequence(k.key));
    a->setShortcutContext(Qt::WindowShortcut);
    if (k.slot) connect(a, &QAction::triggered, this, k.slot);
    addAction(a);
  }

  // The text editor's ready-made actions on the tool bar and its search menu.
  TranscriptEdit *ed = ui->SynEditor1;
  ui->tbCutAppend->setDefaultAction(ed->editAction(TranscriptEdit::ActCutAppend));
  ui->tbCopy->setDefaultAction(ed->editAction(TranscriptEdit::ActCopy));
  ui->tbPaste->setDefaultAction(ed->editAction(TranscriptEdit::ActPaste));
  ui->tbDelete->setDefaultAction(ed->editAction(TranscriptEdit::ActDelete));
  ui->tbUndo->setDefaultAction(ed->editAction(TranscriptEdit::ActUndo));
  ui->tbRedo->setDefaultAction(ed->editAction(TranscriptEdit::ActRedo));
  auto *search = new QMenu(ui->tbSearch);
  search->setObjectName(QStringLiteral("SearchMenu"));
  search->addAction(ed->editAction(TranscriptEdit::ActFind));
  search->addAction(ed->editAction(TranscriptEdit::ActFindNext));
  search->addAction(ed->editAction(TranscriptEdit::ActReplace));
  ui->tbSearch->setMenu(search);
}

void TfrmXWBL::connectHandlers() {
  connect(ui->btnSave, &QPushButton::clicked, this, &TfrmXWBL::btnSaveClick);
  connect(ui->btnPrint, &QPushButton::clicked, this, &TfrmXWBL::btnPrintClick);
  connect(ui->btnEXIT, &QPushButton::clicked, this, &TfrmXWBL::btnEXITClick);
  connect(ui->FontName, &QComboBox::textActivated, this, &TfrmXWBL::FontNameChange);
  connect(ui->cmbfontsize, &QComboBox::textActivated, this, &TfrmXWBL::cmbfontsizeChange);
  connect(ui->chkXHX, &QCheckBox::clicked, this, &TfrmXWBL::chkXHXClick);
  connect(ui->chkYS, &QCheckBox::clicked, this, &TfrmXWBL::chkYSClick);
  connect(ui->cmbTHLX, &QComboBox::textActivated, this, &TfrmXWBL::cmbTHLXChange);

  // A click on a panel or the tool bar closes the answer popup; the two
  // strips hide and show their side.
  for (QWidget *w : {static_cast<QWidget *>(ui->Panel1), static_cast<QWidget *>(ui->Panel2),
                     static_cast<QWidget *>(ui->Panel3), static_cast<QWidget *>(ui->Panel4),
                     static_cast<QWidget *>(ui->Panel7), static_cast<QWidget *>(ui->StandardToolBar),
                     static_cast<QWidget *>(ui->Panel5), static_cast<QWidget *>(ui->Panel9),
                     static_cast<QWidget *>(ui->Panel10)})
    w->installEventFilter(this);

  connect(ui->btnjm, &QPushButton::clicked, this, &TfrmXWBL::btnjmClick);
  connect(ui->btnfgcx, &QPushButton::clicked, this, &TfrmXWBL::btnfgcxClick);
  connect(ui->btncamcer, &QPushButton::clicked, this, &TfrmXWBL::btncamcerClick);
}

// The tool bar folds onto a second row when the text column is narrow, and
// the side panels give up width on screens narrower than the design's 1366
// pixels, so every control stays on screen down to 1024 x 768.
void TfrmXWBL::fitToScreen() {
  WrapLayout::replaceLayoutOf(ui->StandardToolBar);
  ui->lblHint->setWordWrap(true);
  ui->lblHint->setMinimumWidth(0);
  ui->lblHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ui->layPanel3->setStretchFactor(ui->lblHint, 1);  // the room the buttons leave
  // The window follows the work area; the panels are sized to it, not it to them.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
  fitSidePanels();
}

void TfrmXWBL::fitSidePanels() {
  const SidePanelWidths widths = SidePanelWidthsFor(width());
  ui->Panel4->setFixedWidth(widths.left);
  ui->Panel9->setFixedWidth(ui->Panel7->isHidden() ? StripWidth : widths.right);
}

void TfrmXWBL::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  fitSidePanels();
}

void TfrmXWBL::applyByteLimits() {
  const struct {
    QWidget *control;
    int bytes;
  } limits[] = {{ui->edtTHDD, 100}, {ui->edtTHR, 100},  {ui->edtJLR, 100},  {ui->edtXM, 16},
                {ui->edtCYM, 16},   {ui->cmbXL, 10},    {ui->edtNL, 2},     {ui->cmbMZ, 16},
                {ui->cmbZZMM, 16},  {ui->edtJG, 16},    {ui->cmbGJ, 16},    {ui->edtSFZH, 21},
                {ui->mZW, 100},     {ui->mJTZZ, 100},   {ui->mLXFS, 100},   {ui->rddb, 100},
                {ui->ay, 100}};
  for (const auto &l : limits) SetGbkMaxLength(l.control, l.bytes);
}

void TfrmXWBL::FormCreate() {
  // Hints in the window colour with black text.
  QPalette tips = QToolTip::palette();
  tips.setColor(QPalette::ToolTipBase, QApplication::palette().color(QPalette::Base));
  tips.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(tips);

  m_contentCiphered = 0;
  m_currentCaseNumber.clear();
  m_recordId = SelectedRecordId;
  m_openMode = EditorOpenMode;

  // Fill the screen's work area.
  if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  fitToScreen();
  applyByteLimits();
  for (QAbstractSpinBox *picker : {static_cast<QAbstractSpinBox *>(ui->dtKSSJ),
                                   static_cast<QAbstractSpinBox *>(ui->dtJSSJ),
                                   static_cast<QAbstractSpinBox *>(ui->dtCSRQ)})
    TabLeavesPicker(picker);

  // Each cosmetic step stands alone: a font, a settings write or a rule file
  // that fails leaves that look as it was and the set-up goes on, so the
  // transcript is always loaded.
  cosmetic([this] { ui->SynEditor1->loadRuleFile(TranscriptEdit::defaultRuleFile()); });
  cosmetic([this] { fillFontList(); });
  SelectComboItem(ui->cmbAnswer2, QStringLiteral("是。"));
  ui->cmbfontsize->clear();
  ui->cmbfontsize->addItems(ChineseFontSizeNames());
  ui->cmbfontsize->setCurrentIndex(-1);
  SelectComboItem(ui->cmbfontsize, DocFontSize);

  if (clockTimes()) {
    for (QDateTimeEdit *picker : {ui->dtKSSJ, ui->dtJSSJ}) {
      picker->setCalendarPopup(false);
      picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
  }
  const QDateTime now = QDateTime::currentDateTime();
  ui->dtKSSJ->setDateTime(now);
  ui->dtJSSJ->setDateTime(now);
  ui->dtCSRQ->setDate(now.date());

  ui->Panel1->show();
  ui->Panel7->show();
  fillDictionaries();
  ui->edtTHDD->setText(AskAddress);
  setupGrids();
  m_templates->emptyLists();  // rows an earlier editor left
  cosmetic([this] { restoreFontSize(); });

  if (!m_recordId.isEmpty()) LoadTranscript();
  m_cipher->showState();

  cosmetic([this] { m_templates->loadQuestionTemplate(true); });
  cosmetic([this] { m_templates->loadAnswerList(); });
  cosmetic([this] { m_readAloud->takeBaseSpeechRate(); });
  cosmetic([this] { restoreDividers(); });
  cosmetic([this] { restoreColouring(); });
}

void TfrmXWBL::fillFontList() {
  ui->FontName->clear();
  // The customary Chinese face names come first (they stand for installed CJK
  // faces), then every installed font that supports Simplified Chinese.
  ui->FontName->addItems(ChineseFaceNames());
  for (const QString &family : QFontDatabase::families())
    if (IsChineseFont(family)) ui->FontName->addItem(family);
  ui->FontName->setCurrentIndex(-1);
  SelectComboItem(ui->FontName, DocFontName);
  // The remembered font is shown in the text too, not only in the list.
  if (ui->FontName->currentIndex() >= 0) ui->SynEditor1->setTextFamily(ui->FontName->currentText());
}

void TfrmXWBL::fillDictionaries() {
  const QString file = ProgramPath(QStringLiteral("sys/zdxx.ini"));
  const struct {
    const char *section;
    QComboBox *combo;
    const char *preset;
  } lists[] = {{"询问类型", ui->cmbTHLX, "一般询问类"}, {"人员类型", ui->cmbRYLX, "犯罪嫌疑人"},
               {"学历", ui->cmbXL, "专科"},           {"民族", ui->cmbMZ, "汉族"},
               {"政治面貌", ui->cmbZZMM, "中共党员"}, {"国籍", ui->cmbGJ, "中国"}};
  for (const auto &l : lists) {
    l.combo->clear();
    l.combo->addItems(ReadDictList(file, QString::fromUtf8(l.section)));
    // A default that is not an entry leaves the list without a choice.
    l.combo->setCurrentIndex(-1);
    if (l.combo->isEditable()) l.combo->setEditText(QString());
    SelectComboItem(l.combo, QString::fromUtf8(l.preset));
  }
  ui->cmbXB->clear();
  ui->cmbXB->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其他")});
  SelectComboItem(ui->cmbXB, QStringLiteral("男"));
}

void TfrmXWBL::setupGrids() {
  const QString pad(24, QLatin1Char(' '));
  const struct {
    QTableView *grid;
    const char *title;
  } grids[] = {{ui->dbgrid, QuestionGridTitle}, {ui->dbgridans, AnswerGridTitle}};
  for (const auto &g : grids) {
    auto *model = new QStandardItemModel(0, 1, g.grid);
    model->setHorizontalHeaderLabels({QString::fromUtf8(g.title) + pad});
    g.grid->setModel(model);
    g.grid->setColumnWidth(0, 265);
    g.grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g.grid->verticalHeader()->hide();
  }
  ui->dbgrid->verticalHeader()->setDefaultSectionSize(14);
  ui->dbgrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// ---- loading ------------------------------------------------------------------

void TfrmXWBL::LoadTranscript() {
  try {
    TranscriptRecord rec;
    if (!loadTranscript(SharedConnection(), m_recordId, rec)) return;  // a new, empty transcript
    applyRecord(rec);
  } catch (const std::exception &e) {
    // Nothing of the row was shown (applyRecord checks every value before it
    // fills a control); the editor must never write over the stored row.
    m_loadFailed = true;
    m_currentCaseNumber.clear();
    ShowMsg(26, QString::fromUtf8(e.what()));
  }
}

void TfrmXWBL::applyRecord(const TranscriptRecord &rec) {
  // Every value is read first, so a value that cannot be read leaves the
  // controls as the set-up filled them.
  const bool modify = m_openMode == OpenMode::Modify;
  // A further interview counts on from the stored count; a count that is not
  // a whole number ("第二次") stays as stored for the user to set, and the
  // rest of the transcript loads as usual.
  QString count = TrimText(rec.thcs);
  bool countRaised = true;
  if (!modify) {
    try {
      count = RaisedInterviewCount(rec.thcs);
    } catch (const db::Error &) {
      countRaised = false;
    }
  }
  auto readTime = [](const QString &text) {
    if (TrimText(text).isEmpty()) return QDateTime();
    const QDateTime t = ParseTranscriptTime(text);
    if (!t.isValid()) throw unreadable(QStringLiteral("日期时间"), text);
    return t;
  };
  const QDateTime start = readTime(rec.thkssj);
  const QDateTime end = readTime(rec.thjssj);
  QDate birth;
  if (!TrimText(rec.thdx_csrq).isEmpty()) {
    birth = ParseBirthDate(rec.thdx_csrq);
    if (!birth.isValid()) throw unreadable(QStringLiteral("日期"), rec.thdx_csrq);
  }

  m_contentCiphered = rec.sfjm;
  m_currentCaseNumber = TrimText(rec.ajbh);
  ui->edtAJMC->setText(TrimText(rec.ajmc));
  ui->edtTHCS->setText(count);
  if (!modify) {
    // A further interview is a transcript of its own: its first save inserts.
    ui->edtTHCS->setEnabled(!countRaised);
    m_currentCaseNumber.clear();
  }
  selectFixed(ui->cmbTHLX, rec.thlx);
  selectFixed(ui->cmbRYLX, rec.rylx);

  // The stored date with the time of day the picker shows; with clock times
  // the stored value whole.
  auto setTime = [](QDateTimeEdit *picker, const QDateTime &stored) {
    if (!stored.isValid()) return;
    picker->setDateTime(QDateTime(stored.date(), picker->time()));
    if (clockTimes()) picker->setDateTime(stored);
  };
  setTime(ui->dtKSSJ, start);
  setTime(ui->dtJSSJ, end);

  ui->edtTHDD->setText(TrimText(rec.thdd));
  ui->edtTHR->setText(TrimText(rec.thr));
  ui->edtJLR->setText(TrimText(rec.jlr));
  ui->edtXM->setText(TrimText(rec.thdx_xm));
  ui->edtCYM->setText(TrimText(rec.thdx_cym));
  selectFixed(ui->cmbXB, rec.thdx_xb);
  if (birth.isValid()) ui->dtCSRQ->setDate(birth);
  selectEditable(ui->cmbXL, rec.thdx_xl);
  ui->edtNL->setText(TrimText(rec.thdx_nl));
  selectEditable(ui->cmbMZ, rec.thdx_mz);
  selectEditable(ui->cmbZZMM, rec.thdx_zzmm);
  ui->edtJG->setText(TrimText(rec.thdx_jg));
  selectEditable(ui->cmbGJ, rec.thdx_gj);
  ui->edtSFZH->setText(TrimText(rec.thdx_sfzm));
  ui->mZW->setPlainText(storedToMemo(TrimText(rec.thdx_zw)));
  ui->mJTZZ->setPlainText(storedToMemo(TrimText(rec.thdx_jtzz)));
  ui->mLXFS->setPlainText(storedToMemo(TrimText(rec.thdx_lxfs)));
  ui->ay->setPlainText(storedToMemo(TrimText(rec.thdx_ay)));
  ui->rddb->setPlainText(storedToMemo(TrimText(rec.thdx_rddb)));

  // The placeholder and the caption of the cipher state are shown by the
  // content cipher once the set-up has loaded the row.
  if (m_contentCiphered != 0)
    m_cipheredContent = rec.thnr;
  else
    ui->SynEditor1->setText(rec.thnr);
  if (!countRaised)
    ShowHint(QStringLiteral("原笔录的询问次数“%1”不是数字，无法自动加一。"
                            "请在“询问次数”中填写本次的询问次数。")
                 .arg(count),
             QMessageBox::Warning);
}

// ---- saving -------------------------------------------------------------------

TranscriptRecord TfrmXWBL::currentRecord() const { return recordFromControls(); }

TranscriptRecord TfrmXWBL::recordFromControls() const {
  TranscriptRecord r;
  r.ajmc = TrimText(ui->edtAJMC->text());
  r.thlx = TrimText(ui->cmbTHLX->currentText());
  r.rylx = TrimText(ui->cmbRYLX->currentText());
  r.thcs = TrimText(ui->edtTHCS->text());
  r.thkssj = TranscriptTimeText(ui->dtKSSJ->dateTime(), clockTimes());
  r.thjssj = TranscriptTimeText(ui->dtJSSJ->dateTime(), clockTimes());
  r.thdd = TrimText(ui->edtTHDD->text());
  r.thr = TrimText(ui->edtTHR->text());
  r.jlr = TrimText(ui->edtJLR->text());
  r.thdx_xm = TrimText(ui->edtXM->text());
  r.thdx_cym = TrimText(ui->edtCYM->text());
  r.thdx_xb = TrimText(ui->cmbXB->currentText());
  r.thdx_xl = TrimText(ui->cmbXL->currentText());
  r.thdx_csrq = BirthDateText(ui->dtCSRQ->date());
  r.thdx_nl = TrimText(ui->edtNL->text());
  r.thdx_mz = TrimText(ui->cmbMZ->currentText());
  r.thdx_zzmm = TrimText(ui->cmbZZMM->currentText());
  r.thdx_jg = TrimText(ui->edtJG->text());
  r.thdx_gj = TrimText(ui->cmbGJ->currentText());
  r.thdx_sfzm = TrimText(ui->edtSFZH->text());
  r.thdx_zw = TrimText(memoToStored(ui->mZW->toPlainText()));
  r.thdx_jtzz = TrimText(memoToStored(ui->mJTZZ->toPlainText()));
  r.thdx_lxfs = TrimText(memoToStored(ui->mLXFS->toPlainText()));
  r.thdx_ay = TrimText(memoToStored(ui->ay->toPlainText()));
  r.thdx_rddb = TrimText(memoToStored(ui->rddb->toPlainText()));
  r.sfjm = m_contentCiphered;
  r.thnr = m_contentCiphered != 0 ? m_cipheredContent : ui->SynEditor1->text();
  r.cuserno = CurUserNo;
  return r;
}

void TfrmXWBL::showParticulars() {
  ui->Panel4->show();
  ui->Panel5->setText(QStringLiteral("<<"));
}

QString TfrmXWBL::SaveTranscript(const QString &mode) {
  if (TrimText(ui->edtAJMC->text()).isEmpty()) {
    ShowMsg(1, QStringLiteral("案件名称"));
    showParticulars();
    ui->edtAJMC->setFocus();
    return {};
  }
  if (TrimText(ui->edtXM->text()).isEmpty()) {
    ShowMsg(1, QStringLiteral("姓名"));
    showParticulars();
    ui->edtXM->setFocus();
    return {};
  }
  // A transcript that could not be read whole, or a modification that knows
  // no row, must not be written over a stored row nor reported as saved.
  if (m_loadFailed) {
    ShowHint(QStringLiteral("询问笔录未能完整读取，本次未保存。请关闭窗口后重新打开。"), QMessageBox::Critical);
    return QStringLiteral("0");
  }
  const bool update = m_openMode == OpenMode::Modify || !m_currentCaseNumber.isEmpty();
  if (update && m_currentCaseNumber.isEmpty()) {
    ShowHint(QStringLiteral("未找到要修改的询问笔录，本次未保存。"), QMessageBox::Critical);
    return QStringLiteral("0");
  }
  try {
    db::Connection &conn = SharedConnection();
    if (TrimText(ui->edtTHCS->text()).isEmpty()) ui->edtTHCS->setText(QStringLiteral("1"));
    const TranscriptRecord rec = recordFromControls();
    if (update) {
      if (!updateTranscript(conn, m_currentCaseNumber, rec)) {
        ShowHint(QStringLiteral("未找到编号为%1的询问笔录，本次未保存。").arg(m_currentCaseNumber), QMessageBox::Critical);
        return QStringLiteral("0");
      }
    } else {
      m_currentCaseNumber = insertTranscript(conn, rec);
    }
  } catch (const TranscriptNumbersExhausted &e) {
    ShowHint(e.message(), QMessageBox::Critical);
    return QStringLiteral("0");
  } catch (const std::exception &e) {
    ShowMsg(26, QString::fromUtf8(e.what()));
    return QStringLiteral("0");
  }
  if (mode == QLatin1String("0")) ShowMsg(24, QStringLiteral("保存成功"));
  return QStringLiteral("1");
}

void TfrmXWBL::btnSaveClick() {
  CloseAnswerPopup();
  SaveTranscript(QStringLiteral("0"));
}

void TfrmXWBL::btnPrintClick() {
  CloseAnswerPopup();
  if (SaveTranscript(QStringLiteral("1")) == QLatin1String("1")) showPrintPreview();
}

// ---- closing ------------------------------------------------------------------

void TfrmXWBL::btnEXITClick() {
  CloseAnswerPopup();
  m_cameraLink->closeLast();
  close();
}

void TfrmXWBL::closeEvent(QCloseEvent *event) {
  if (!m_closing) {
    const auto answer =
        ShowHint(QStringLiteral("您确定要退出吗？退出前请确认是否保存数据！"), QMessageBox::Information,
                 QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) {
      event->ignore();
      return;
    }
  }
  CloseAnswerPopup();
  m_closing = true;
  event->accept();
}

// ---- text appearance ------------------------------------------------------------
// A choice is shown at once and remembered in section "docInfo"; when the
// settings file cannot be written the user is told that it was not remembered.

void TfrmXWBL::reportSettingsNotWritten(bool written) {
  if (!written)
    ShowHint(QStringLiteral("设置未能保存：无法写入文件“%1”。").arg(DwszIni()), QMessageBox::Critical);
}

void TfrmXWBL::FontNameChange() {
  CloseAnswerPopup();
  reportSettingsNotWritten(ChangeDocFontName(ui->SynEditor1, ui->FontName->currentText()));
}

void TfrmXWBL::cmbfontsizeChange() {
  CloseAnswerPopup();
  reportSettingsNotWritten(ChangeDocFontSize(ui->SynEditor1, ui->cmbfontsize->currentText()));
}

void TfrmXWBL::chkXHXClick() {
  CloseAnswerPopup();
  reportSettingsNotWritten(ChangeDocUnderline(ui->SynEditor1, ui->chkXHX->isChecked()));
}

void TfrmXWBL::chkYSClick() {
  CloseAnswerPopup();
  reportSettingsNotWritten(ChangeDocColorSplit(ui->SynEditor1, ui->chkYS->isChecked()));
}

// The set-up's calls without a sender: the remembered setting is applied and
// written back; a settings file that cannot be written is not reported here.
void TfrmXWBL::restoreFontSize() { ChangeDocFontSize(ui->SynEditor1, ui->cmbfontsize->currentText()); }

void TfrmXWBL::restoreDividers() {
  ui->chkXHX->setChecked(DocUnderline == QLatin1String("1"));
  ChangeDocUnderline(ui->SynEditor1, ui->chkXHX->isChecked());
}

void TfrmXWBL::restoreColouring() {
  ui->chkYS->setChecked(DocColorSplit == QLatin1String("1"));
  ChangeDocColorSplit(ui->SynEditor1, ui->chkYS->isChecked());
}

// ---- writing actions ----------------------------------------------------------------

void TfrmXWBL::Action1Execute() {
  CloseAnswerPopup();
  ui->SynEditor1->startAnswerLine();
}

void TfrmXWBL::Action2Execute() {
  CloseAnswerPopup();
  ui->SynEditor1->startQuestionLine();
}

void TfrmXWBL::Action3Execute() {
  CloseAnswerPopup();
  toggleParticulars();
  toggleTemplates();
}

void TfrmXWBL::Panel5Click() {
  CloseAnswerPopup();
  toggleParticulars();
}

void TfrmXWBL::Panel10Click() {
  CloseAnswerPopup();
  toggleTemplates();
}

// Each side turns over by itself; the strip's caption follows its panel.
void TfrmXWBL::toggleParticulars() {
  ui->Panel4->setHidden(!ui->Panel4->isHidden());
  ui->Panel5->setText(ToggledLeftStripCaption(ui->Panel5->text()));
}

void TfrmXWBL::toggleTemplates() {
  ui->Panel7->setHidden(!ui->Panel7->isHidden());
  ui->Panel10->setText(ToggledRightStrip(ui->Panel10->text()).caption);
  fitSidePanels();  // the strip alone, or the width this screen allows the panel
}

void TfrmXWBL::switchColouring() { ui->chkYS->click(); }

bool TfrmXWBL::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    // A strip's click is taken here, so it does not reach the panel around it too.
    if (watched == ui->Panel5) {
      Panel5Click();
      return true;
    }
    if (watched == ui->Panel10 || watched == ui->Panel9) {
      Panel10Click();
      return true;
    }
    CloseAnswerPopup();
    // A click on the template panel's blank space ends here; passed on, it
    // would reach the right strip around it and hide the panel.
    if (watched == ui->Panel7) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- encryption and law lookup -------------------------------------------------------

void TfrmXWBL::btnjmClick() {
  CloseAnswerPopup();
  m_cipher->btnjmClick();
}

void TfrmXWBL::btnfgcxClick() {
  CloseAnswerPopup();
  TfrmFLCXN::showLookup(this);
}

// ---- answer popup, camera, print preview, templates -------------------------------

void TfrmXWBL::CloseAnswerPopup() { m_templates->CloseAnswerPopup(); }

void TfrmXWBL::btncamcerClick() {
  CloseAnswerPopup();
  m_cameraLink->open(this);
}

void TfrmXWBL::showPrintPreview() {
  // The preview asks for the editor's values again whenever it re-runs the report.
  ShowTranscriptPreview(this, [this] { return printRecord(); });
}

TranscriptPrintRecord TfrmXWBL::printRecord() const {
  TranscriptPrintRecord r;
  r.edtTHCS = ui->edtTHCS->text();
  r.dtKSSJ = ui->dtKSSJ->dateTime();
  r.dtJSSJ = ui->dtJSSJ->dateTime();
  r.edtTHDD = ui->edtTHDD->text();
  r.edtTHR = ui->edtTHR->text();
  r.edtJLR = ui->edtJLR->text();
  r.edtXM = ui->edtXM->text();
  r.cmbXB = ui->cmbXB->currentText();
  r.dtCSRQ = ui->dtCSRQ->dateTime();
  r.edtJG = ui->edtJG->text();
  r.cmbZZMM = ui->cmbZZMM->currentText();
  r.cmbXL = ui->cmbXL->currentText();
  r.edtSFZH = ui->edtSFZH->text();
  r.mZW = ui->mZW->toPlainText();
  r.mJTZZ = ui->mJTZZ->toPlainText();
  r.mLXFS = ui->mLXFS->toPlainText();
  r.lines = TextLines(ui->SynEditor1->text());
  return r;
}

void TfrmXWBL::cmbTHLXChange() {
  if (!ui->cmbTHLX->currentText().isEmpty()) m_templates->loadQuestionTemplate();
}

PersonalParticulars TfrmXWBL::interviewee() const {
  PersonalParticulars p;
  p.name = ui->edtXM->text();
  p.formerName = ui->edtCYM->text();
  p.sex = ui->cmbXB->currentText();
  p.birthDate = ui->dtCSRQ->date();
  p.ethnicGroup = ui->cmbMZ->currentText();
  p.education = ui->cmbXL->currentText();
  p.nativePlace = ui->edtJG->text();
  p.idNumber = ui->edtSFZH->text();
  p.post = ui->mZW->toPlainText();
  p.address = ui->mJTZZ->toPlainText();
  p.contact = ui->mLXFS->toPlainText();
  return p;
}
