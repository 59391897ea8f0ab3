/*
 * Builds the main frame around a child-window area with four status labels, and binds each menu
 * and tool action to openFeature, which keeps at most one open window per feature kind in
 * m_features. The shared MainClient values, which child windows centre by, are refreshed in
 * FormActivate on each activation of the frame and before each new feature window opens. The
 * status texts are rebuilt from shared values whenever the status bar paints. Closing goes through
 * closeEvent and FormCloseQuery, where open template children may refuse. The backup copies the
 * database and its key file into the backup folder under a day stamp.
 */
#include "app/Main.h"
#include "ui_Main.h"

#include "app/kit/AppLife.h"
#include "app/kit/ChildWindowFrame.h"
#include "app/kit/FeatureWindows.h"
#include "app/kit/PubTool.h"
#include "app/SysLogin.h"
#include "app/kit/Template.h"
#include "app/core/BackupCheck.h"
#include "app/core/BackupKey.h"
#include "app/core/SystemInfo.h"
#include "app/core/SysShare.h"
#include "platform/core/StartedPrograms.h"

#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

// A function-local static is set on first use and shared by every frame.
static std::function<bool(const QUrl &)> &documentOpener() {
  static std::function<bool(const QUrl &)> opener = OpenWithDesktop;
  return opener;
}

void TfrmMain::setDocumentOpener(std::function<bool(const QUrl &)> opener) {
  // An empty function is swapped back to OpenWithDesktop, so N30Click never calls an empty
  // std::function, which would throw std::bad_function_call.
  documentOpener() = opener ? std::move(opener) : OpenWithDesktop;
}

TfrmMain::TfrmMain(TfrmLogin *login, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TfrmMain), m_login(login) {
  ui->setupUi(this);
  setCentralWidget(ui->mdiArea);
  // A child window larger than the area is scrolled into view.
  ui->mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ui->mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ui->mnuQuery->menuAction()->setVisible(false);

  // These are minimum widths for the four status panels, from left to right; the fourth panel
  // holds the unit text and is right-aligned.
  const int widths[4] = {200, 150, 300, 200};
  for (int i = 0; i < 4; ++i) {
    m_panels[i] = new QLabel(this);
    m_panels[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
    m_panels[i]->setMinimumWidth(widths[i]);
    ui->sbSystem->addWidget(m_panels[i]);
  }
  m_panels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The panels follow the shared values at every paint; the frame itself is
  // covered by its children, so the status bar's paints are the ones seen.
  ui->sbSystem->installEventFilter(this);
  // On this watched object only Resize matters: it redraws the background to the new area size.
  ui->mdiArea->installEventFilter(this);

  bindCommands();
  // FormCreate runs after the panels exist, because it ends in FormPaint, which writes to them.
  FormCreate();
}

TfrmMain::~TfrmMain() = default;

QMdiArea *TfrmMain::mdiArea() const { return ui->mdiArea; }

void TfrmMain::bindCommands() {
  using features::Window;
  // A menu action and its tool button map to the same Window value, so either one reaches the same
  // single window.
  const struct { QAction *action; Window window; } commands[] = {
      {ui->actXWBL, Window::TranscriptList},   {ui->tbBill, Window::TranscriptList},
      {ui->A_CQBG, Window::Petition},          {ui->ToolButton1, Window::Petition},
      {ui->A_MBGL, Window::TemplateFolders},   {ui->tbSearchTax, Window::TemplateFolders},
      {ui->actKBBL, Window::BlankTranscripts}, {ui->ToolButton2, Window::BlankTranscripts},
      {ui->tbFLCX, Window::LawLookup},         {ui->A_DWSZ, Window::UnitSettings},
      {ui->A_YHGL, Window::Users},             {ui->tbEditPassword, Window::PasswordChange},
      {ui->actAbout, Window::About},
  };
  for (const auto &f : commands)
    connect(f.action, &QAction::triggered, this, [this, w = f.window] { openFeature(w); });
  connect(ui->tbLock, &QAction::triggered, this, &TfrmMain::tbLockClick);
  connect(ui->tbLogOut, &QAction::triggered, this, &TfrmMain::tbLogOutClick);
  connect(ui->tbExit, &QAction::triggered, this, &TfrmMain::tbExitClick);
  connect(ui->tbJSQ, &QAction::triggered, this, &TfrmMain::tbJSQClick);
  connect(ui->N30, &QAction::triggered, this, &TfrmMain::N30Click);
  connect(ui->A_SJBF, &QAction::triggered, this, &TfrmMain::A_SJBFExecute);

  const struct { QAction *action; QStyle::StandardPixmap icon; } icons[] = {
      {ui->tbBill, QStyle::SP_FileDialogDetailedView}, {ui->ToolButton1, QStyle::SP_FileIcon},
      {ui->tbSearchTax, QStyle::SP_DirIcon},           {ui->tbFLCX, QStyle::SP_FileDialogContentsView},
      {ui->ToolButton2, QStyle::SP_FileDialogNewFolder}, {ui->tbJSQ, QStyle::SP_ComputerIcon},
      {ui->tbEditPassword, QStyle::SP_DialogResetButton}, {ui->tbLock, QStyle::SP_BrowserStop},
      {ui->tbLogOut, QStyle::SP_BrowserReload},        {ui->tbExit, QStyle::SP_DialogCloseButton},
  };
  for (const auto &i : icons) i.action->setIcon(style()->standardIcon(i.icon));
}

void TfrmMain::FormCreate() {
  // The date is taken once here; FormPaint reuses this text at every paint.
  TodayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // Sunday comes first to match dayOfWeek() % 7: Sunday's 7 becomes 0, and Monday's 1 stays 1.
  WeekdayNames = {QStringLiteral("星期天"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                  QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                  QStringLiteral("星期六")};
  FormPaint();
}

void TfrmMain::paintBackground() {
  // A plain background with the program's name where the logo goes: centred
  // on the screen's width, 150 pixels above the screen's middle.
  const QSize area = ui->mdiArea->size();
  // A zero-sized area, which happens before layout, gives a null pixmap, and nothing can be
  // painted on that.
  if (area.isEmpty()) return;
  QPixmap pm(area);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, area.height());
  g.setColorAt(0, QColor(0x2f, 0x5d, 0x8a));
  g.setColorAt(1, QColor(0xdf, 0xe9, 0xf5));
  p.fillRect(pm.rect(), g);
  // Placement uses the screen's size, not the area's, and falls back to the area only when no
  // screen is known.
  const QSize screen = this->screen() ? this->screen()->size() : area;
  // For a 1920x1080 screen: x = (1920 - 603) / 2 = 658 and y = (1080 - 203) / 2 - 150 = 438 - 150
  // = 288, in the area's own coordinates.
  const QRect logo((screen.width() - 603) / 2, (screen.height() - 203) / 2 - 150, 603, 203);
  QFont f = font();
  f.setPixelSize(64);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(255, 255, 255, 200));
  p.drawText(logo, Qt::AlignCenter, QStringLiteral("Tarvelon"));
  p.end();
  ui->mdiArea->setBackground(pm);
}

void TfrmMain::FormPaint() {
  m_panels[0]->setText(QStringLiteral("  Tarvelon"));
  m_panels[1]->setText(QStringLiteral("  当前用户：") + CurUserName);
  // TodayText is parsed back into a date only to find its weekday.
  const QDate today = QDate::fromString(TodayText, QStringLiteral("yyyy-MM-dd"));
  m_panels[2]->setText(QStringLiteral("  当前时间:  ") + TodayText + QStringLiteral("  ") +
                       WeekdayNames.value(today.dayOfWeek() % 7));
  // An empty UnitName shows a built-in default unit text.
  m_panels[3]->setText(UnitName.isEmpty()
                           ? QStringLiteral(" 当前单位:   XX区安监局    ")
                           : QStringLiteral(" 当前单位:   ") + UnitName + QStringLiteral("    "));
}

QString TfrmMain::statusPanel(int index) const {
  // Indexes are 1-based as shown: statusPanel(2) reads m_panels[1], and 0 or 5 give an empty
  // string.
  return index >= 1 && index <= 4 ? m_panels[index - 1]->text() : QString();
}

void TfrmMain::paintEvent(QPaintEvent *event) {
  // The texts are refreshed before the base paint, so they follow CurUserName and UnitName after a
  // logout or a settings change.
  FormPaint();
  QMainWindow::paintEvent(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ui->sbSystem && event->type() == QEvent::Paint) FormPaint();
  if (watched == ui->mdiArea && event->type() == QEvent::Resize) paintBackground();
  // The base result is returned, so the watched widgets still get every event.
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent *event) {
  // Only gaining activation counts; losing it leaves the stored values as they were.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QMainWindow::changeEvent(event);
}

void TfrmMain::FormActivate() {
  // The area child windows centre in: the frame's client area less the tool
  // bar, the status bar and one caption height.
  MainClientWidth = ui->mdiArea->width();
  // For example, an area 600 pixels high with a 24-pixel title bar metric gives MainClientHeight
  // 576.
  MainClientHeight = ui->mdiArea->height() - style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The area's top-left corner in global screen coordinates.
  const QPoint origin = ui->mdiArea->mapToGlobal(QPoint(0, 0));
  MainClientLeft = origin.x();
  MainClientTop = origin.y();
}

QWidget *TfrmMain::openFeature(features::Window window) {
  // The QPointer turns null once a window is deleted on close, and a missing key also gives null,
  // so either case creates a fresh window.
  if (QWidget *open = m_features.value(window)) {
    QWidget *frame = open->parentWidget();
    if (auto sub = qobject_cast<QMdiSubWindow *>(frame)) {
      // showNormal first, so a window minimised by the lock screen comes back before it is
      // activated.
      sub->showNormal();
      ui->mdiArea->setActiveSubWindow(sub);
      sub->raise();
    } else {
      open->show();
      open->raise();
      open->activateWindow();
    }
    return open;
  }
  // Refreshed first, so the new child centres by the area's current size.
  FormActivate();
  QWidget *w = features::create(window, this);
  if (!w) return nullptr;
  // Dialogs run modally and are deleted at once; they never enter m_features, so each call builds
  // a new one.
  if (auto dialog = qobject_cast<QDialog *>(w)) {
    dialog->exec();
    delete dialog;
    return nullptr;
  }
  QMdiSubWindow *sub = ui->mdiArea->addSubWindow(w);
  // Both the sub-window and the form free themselves on close, which is what lets the QPointer in
  // m_features go null.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  w->setAttribute(Qt::WA_DeleteOnClose);
  CarryChildWindow(sub, w);
  sub->show();
  // The window is recorded only after it has been carried and shown.
  m_features.insert(window, w);
  return w;
}

void TfrmMain::tbExitClick() {
  // While the transcript editor shows, exiting is refused outright and FormCloseQuery is never
  // reached.
  if (applife::editorShowing()) {
    ShowHint(QStringLiteral("请先关闭询问笔录窗口！"), QMessageBox::Critical);
    return;
  }
  close();
}

bool TfrmMain::FormCloseQuery() {
  // Every child window may refuse first (the transcript list does while the
  // editor is showing); only then is the user asked.
  for (QMdiSubWindow *sub : ui->mdiArea->subWindowList()) {
    auto *form = qobject_cast<TfrmTemplate *>(sub->widget());
    // Only template children can veto; any other child closes without being asked.
    if (form && !form->FormCloseQuery()) return false;
  }
  return ShowHint(QStringLiteral("您确定要退出本系统吗？"), QMessageBox::Information,
                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TfrmMain::closeEvent(QCloseEvent *event) {
  // Once termination has begun the question is skipped; otherwise a refusal keeps the frame open.
  if (applife::terminated() || FormCloseQuery()) {
    event->accept();
    applife::terminate();
  } else {
    event->ignore();
  }
}

void TfrmMain::tbLogOutClick() {
  // The same login dialog is reused. Success reports it and repaints, so the status bar shows the
  // new user. A plain close leaves the session as it was unless termination has begun, and any
  // other result ends the program.
  m_login->prepareForLogout();
  const int result = m_login->exec();
  if (result == TfrmLogin::LoginOk) {
    ShowHint(QStringLiteral("系统注销成功!"), QMessageBox::Information);
    update();
  } else if (result != TfrmLogin::LoginClosed || applife::terminated()) {
    applife::terminate();
  }
}

void TfrmMain::tbLockClick() {
  // The lock dialog is built through the feature factory, run modally and then deleted.
  if (QWidget *w = features::create(features::Window::Lock, this)) {
    if (auto dialog = qobject_cast<QDialog *>(w)) dialog->exec();
    delete w;
  }
  // Whichever child is active once the lock closes is shown in its normal size.
  if (QMdiSubWindow *active = ui->mdiArea->activeSubWindow()) active->showNormal();
}

void TfrmMain::tbJSQClick() {
  // An open child window with the calculator's caption stops a second start.
  for (QMdiSubWindow *sub : ui->mdiArea->subWindowList())
    if (sub->windowTitle() == QStringLiteral("计算器")) return;
  // The calculator is a program of its own; its window is looked for at once
  // without waiting, and so, as a rule, stays a window of its own.
  if (!StartProgramOnItsOwn(QStringLiteral("galculator"), {}))
    ShowHint(QStringLiteral("无法启动计算器！"), QMessageBox::Critical);
}

void TfrmMain::N30Click() {
  const QString chm = ProgramPath("help.chm");
  // The help.chm file is preferred and help.txt is the fallback; the opener's result is not
  // checked.
  const QString file = QFile::exists(chm) ? chm : ProgramPath("help.txt");
  documentOpener()(QUrl::fromLocalFile(file));
}

void TfrmMain::A_SJBFExecute() {
  const QString source = LocalDatabasePath();
  // Without the database file there is nothing to back up, and the program ends.
  if (!QFile::exists(source)) {
    ShowHint(QStringLiteral("数据文件不存在，程序退出！"), QMessageBox::Critical);
    applife::terminate();
    return;
  }
  const QString folder = ProgramPath(QStringLiteral("backup"));
  const QString shownFolder = QDir::toNativeSeparators(folder);
  const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  // The target is the backup folder, then the yyyyMMdd day stamp, then local.db; a second backup
  // on the same day writes to the same name.
  const QString target = folder + QLatin1Char('/') + day + QStringLiteral("local.db");
  // The key goes along, so the backup opens on its own when it is put back.
  const QFileInfo keyFile(SystemInfo.IniFile);
  const QString keyTarget = folder + QLatin1Char('/') + day + keyFile.fileName();
  // The space needed is the database size plus the key file's size when the key exists.
  const qint64 bytes = QFileInfo(source).size() + (keyFile.isFile() ? keyFile.size() : 0);
  // The backup folder is not created: a missing one is reported.
  QString reason = BackupFolderProblem(folder, bytes);
  // A key copy that was not there before belongs to this backup alone and
  // goes again when the backup fails; an earlier one of the day still serves
  // the day's earlier backup.
  const bool keyCopyMadeNow = !QFileInfo::exists(keyTarget);
  // The key is copied before the database, so a failed key copy stops the backup before any
  // database copy is made.
  if (reason.isEmpty() && keyFile.isFile()) reason = CopyKeyFileForBackup(SystemInfo.IniFile, keyTarget);
  if (reason.isEmpty()) {
    try {
      SharedConnection().backupTo(target);
    } catch (const db::Error &e) {
      if (keyCopyMadeNow) QFile::remove(keyTarget);
      // The copy step says what stopped it (a full disk, a refused write);
      // the folder is looked at again only when it could not tell.
      reason = e.message();
      if (reason.isEmpty()) reason = BackupFolderProblem(folder, bytes);
      // When neither the copy step nor the folder check gives a reason, the message names the
      // target file; otherwise the reason is wrapped with the folder.
      if (reason.isEmpty()) reason = QStringLiteral("写入备份文件“%1”时出错").arg(QDir::toNativeSeparators(target));
      else reason = QStringLiteral("向备份文件夹“%1”复制数据库时出错：%2").arg(shownFolder, reason);
    }
  }
  // Any reason, from the folder check, the key copy or the database copy, ends in this single
  // error report.
  if (!reason.isEmpty()) {
    ShowHint(QStringLiteral("数据文件备份失败：%1。").arg(reason), QMessageBox::Critical);
    return;
  }
  QString done = QStringLiteral("数据文件备份成功!\n\n备份文件夹：%1\n数据库：%2").arg(shownFolder, QFileInfo(target).fileName());
  // The paragraph about the key file is added only when a key file was copied.
  if (keyFile.isFile())
    done += QStringLiteral("\n数据库密码文件：%1\n\n这份备份用与它一起保存的密码文件 %1 打开（数据库的密码不会改变，"
                           "程序文件夹中的 %3 也能打开它）。恢复时把两个文件一起放回程序文件夹，分别改名为 %2 和 %3。")
                .arg(QFileInfo(keyTarget).fileName(), QDir::toNativeSeparators(QStringLiteral("data/local.db")),
                     keyFile.fileName());
  ShowHint(done, QMessageBox::Information);
}
