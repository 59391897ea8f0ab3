#include "transcript/XWBL.h"
#include "ui_XWBL.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "transcript/CameraLink.h"
#include "transcript/ContentCipher.h"
#include "transcript/preview/Export.h"
#include "transcript/EditorAccess.h"
#include "transcript/FieldBinder.h"
#include "app/core/Utils.h"
#include "transcript/ReadAloud.h"
#include "transcript/core/SidePanels.h"
#include "transcript/textedit/TextAppearance.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/core/ContentSeal.h"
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

} // namespace

TfrmXWBL::TfrmXWBL(const EditorRequest &request, QWidget *owner)
    : QWidget(owner, Qt::Window), ui(new Ui::TfrmXWBL), m_recordId(request.recordId), m_openMode(request.mode) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui->setupUi(this);
  m_fields = std::make_unique<FieldBinder>(this);
  m_cipher = new ContentCipher(this, ui->btnjm);
  m_readAloud = std::make_unique<ReadAloud>(ui->btn_play, ui->btn_stop, ui->btn_resume, ui->SynEditor1,
                                            [this] { CloseAnswerPopup(); });
  m_cameraLink = std::make_unique<CameraLink>();
  createActions();
  connectHandlers();
  m_templates = new TemplatePanel({ui->dbgrid, ui->dbgridans, ui->btnAsk, ui->btnslt, ui->cmbTHLX, ui->SynEditor1},
                                  [this] { return recordFromControls(); }, [this] { return refuseWhileEncrypted(); },
                                  this);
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
  // The text is read-only only while encrypted: typing, pasting, deleting
  // and replacing there are told why nothing happens.
  connect(ui->SynEditor1, &TranscriptEdit::writeRefused, this, [this] { refuseWhileEncrypted(); });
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

void TfrmXWBL::FormCreate() {
  // Hints in the window colour with black text.
  QPalette tips = QToolTip::palette();
  tips.setColor(QPalette::ToolTipBase, QApplication::palette().color(QPalette::Base));
  tips.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(tips);

  m_contentCiphered = 0;
  m_currentCaseNumber.clear();

  // Fill the screen's work area.
  if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  fitToScreen();
  m_fields->applyByteLimits();
  for (QAbstractSpinBox *picker : {static_cast<QAbstractSpinBox *>(ui->dtKSSJ),
                                   static_cast<QAbstractSpinBox *>(ui->dtJSSJ),
                                   static_cast<QAbstractSpinBox *>(ui->dtCSRQ)})
    TabLeavesPicker(picker);

  // These steps throw nothing: a font, a settings write or a rule file that
  // fails leaves that look as it was and the set-up goes on, so the
  // transcript is always loaded.
  ui->SynEditor1->loadRuleFile(TranscriptEdit::defaultRuleFile());
  fillFontList();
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
  restoreFontSize();

  if (!m_recordId.isEmpty()) LoadTranscript();
  m_cipher->showState();

  m_templates->loadQuestionTemplate(true);
  m_templates->loadAnswerList();
  m_readAloud->takeBaseSpeechRate();
  restoreDividers();
  restoreColouring();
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
    // The one column follows the panel, which narrows on small screens; a
    // long question wraps onto further lines of its row instead of being cut.
    g.grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g.grid->horizontalHeader()->setMinimumSectionSize(0);
    g.grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.grid->setWordWrap(true);
    // The padded title starts at the left edge, so a narrow panel cuts only
    // the blanks after it.
    g.grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g.grid->verticalHeader()->hide();
  }
  ui->dbgrid->verticalHeader()->setDefaultSectionSize(14);
  ui->dbgrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui->dbgridans->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
  // Every value is read before a control is filled, so a value that cannot
  // be read leaves the controls as the set-up filled them.
  m_fields->fill(rec, clockTimes());

  m_contentCiphered = rec.sfjm;
  m_currentCaseNumber = TrimText(rec.ajbh);
  ui->edtTHCS->setText(count);
  if (!modify) {
    // A further interview is a transcript of its own: its first save inserts.
    ui->edtTHCS->setEnabled(!countRaised);
    m_currentCaseNumber.clear();
  }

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
  m_fields->read(r, clockTimes());
  r.sfjm = m_contentCiphered;
  r.thnr = m_contentCiphered != 0 ? m_cipheredContent : ui->SynEditor1->text();
  r.cuserno = CurUserNo;
  return r;
}

void TfrmXWBL::showParticulars() {
  ui->Panel4->show();
  ui->Panel5->setText(QStringLiteral("<<"));
}

TfrmXWBL::SaveResult TfrmXWBL::SaveTranscript(SaveMode mode) {
  const TranscriptRecord shown = recordFromControls();
  for (const TranscriptField &f : TranscriptFields()) {
    if (!f.required || !(shown.*f.value).isEmpty()) continue;
    ReportEmptyField(QString::fromUtf8(f.label), m_fields->control(f.value), [this] { showParticulars(); });
    return SaveResult::FieldMissing;
  }
  // A transcript that could not be read whole, or a modification that knows
  // no row, must not be written over a stored row nor reported as saved.
  if (m_loadFailed) {
    ShowHint(QStringLiteral("询问笔录未能完整读取，本次未保存。请关闭窗口后重新打开。"), QMessageBox::Critical);
    return SaveResult::Failed;
  }
  const bool update = m_openMode == OpenMode::Modify || !m_currentCaseNumber.isEmpty();
  if (update && m_currentCaseNumber.isEmpty()) {
    ShowHint(QStringLiteral("未找到要修改的询问笔录，本次未保存。"), QMessageBox::Critical);
    return SaveResult::Failed;
  }
  try {
    db::Connection &conn = SharedConnection();
    if (TrimText(ui->edtTHCS->text()).isEmpty()) ui->edtTHCS->setText(QStringLiteral("1"));
    const TranscriptRecord rec = recordFromControls();
    if (update) {
      if (!updateTranscript(conn, m_currentCaseNumber, rec)) {
        ShowHint(QStringLiteral("未找到编号为%1的询问笔录，本次未保存。").arg(m_currentCaseNumber), QMessageBox::Critical);
        return SaveResult::Failed;
      }
    } else {
      m_currentCaseNumber = insertTranscript(conn, rec);
    }
  } catch (const TranscriptNumbersExhausted &e) {
    ShowHint(e.message(), QMessageBox::Critical);
    return SaveResult::Failed;
  } catch (const std::exception &e) {
    ShowMsg(26, QString::fromUtf8(e.what()));
    return SaveResult::Failed;
  }
  if (mode == SaveMode::Announced) ShowMsg(24, QStringLiteral("保存成功"));
  return SaveResult::Saved;
}

void TfrmXWBL::btnSaveClick() {
  CloseAnswerPopup();
  SaveTranscript(SaveMode::Announced);
}

void TfrmXWBL::btnPrintClick() {
  CloseAnswerPopup();
  if (SaveTranscript(SaveMode::Silent) == SaveResult::Saved) showPrintPreview();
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
  if (!refuseWhileEncrypted()) ui->SynEditor1->startAnswerLine();
}

void TfrmXWBL::Action2Execute() {
  CloseAnswerPopup();
  if (!refuseWhileEncrypted()) ui->SynEditor1->startQuestionLine();
}

// The placeholder of an encrypted text takes nothing: what a command wrote
// there would be lost at the next save and printed meanwhile.
bool TfrmXWBL::refuseWhileEncrypted() {
  if (m_contentCiphered == 0) return false;
  ShowHint(EncryptedTextRefusal(), QMessageBox::Critical);
  return true;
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
  r.transcript = recordFromControls();
  r.start = ui->dtKSSJ->dateTime();
  r.end = ui->dtJSSJ->dateTime();
  r.lines = TextLines(ui->SynEditor1->text());
  return r;
}

void TfrmXWBL::cmbTHLXChange() {
  if (!ui->cmbTHLX->currentText().isEmpty()) m_templates->loadQuestionTemplate();
}
