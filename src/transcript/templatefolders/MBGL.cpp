#include "transcript/templatefolders/MBGL.h"
#include "ui_MBGL.h"

#include "app/kit/ChildPlacement.h"
#include "app/kit/PubTool.h"
#include "platform/core/StartedPrograms.h"

#include <QDir>
#include <QProcess>

namespace {

// The desktop hands a folder to its file manager in a process of its own,
// so a desktop without one would fail unseen: ask first whether any program
// is registered for folders.
bool desktopHasFileManager() {
  QProcess query;
  KeepDescriptorsFrom(query);
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
  if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0)
    return true;  // cannot tell: let the desktop try
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool openWithFileManager(const QUrl &url) { return desktopHasFileManager() && OpenWithDesktop(url); }

std::function<bool(const QUrl &)> &folderOpener() {
  static std::function<bool(const QUrl &)> opener = openWithFileManager;
  return opener;
}

} // namespace

void TfrmMBSZ::setFolderOpener(std::function<bool(const QUrl &)> opener) {
  folderOpener() = opener ? std::move(opener) : openWithFileManager;
}

TfrmMBSZ::TfrmMBSZ(QWidget *parent) : QWidget(parent), ui(new Ui::TfrmMBSZ) {
  ui->setupUi(this);
  setFixedSize(800, 422);
  setAttribute(Qt::WA_DeleteOnClose);
  // The inactive caption's gradient colour of the desktop it was made for.
  QPalette memo = ui->Memo1->palette();
  memo.setColor(QPalette::Base, QColor(215, 228, 242));
  ui->Memo1->setPalette(memo);
  connect(ui->btnflws, &QPushButton::clicked, this, &TfrmMBSZ::btnflwsClick);
  connect(ui->btntwmb, &QPushButton::clicked, this, &TfrmMBSZ::btntwmbClick);
  connect(ui->btncpbmb, &QPushButton::clicked, this, &TfrmMBSZ::btncpbmbClick);
  connect(ui->btnExit, &QPushButton::clicked, this, &TfrmMBSZ::btnExitClick);
}

TfrmMBSZ::~TfrmMBSZ() = default;

bool TfrmMBSZ::event(QEvent *e) {
  TrackChildWindow(this, e, Qt::WindowSystemMenuHint, m_placed);
  return QWidget::event(e);
}

void TfrmMBSZ::btnflwsClick() { openFolder(QStringLiteral("法律法规")); }
void TfrmMBSZ::btntwmbClick() { openFolder(QStringLiteral("提问模板")); }
void TfrmMBSZ::btncpbmbClick() { openFolder(QStringLiteral("呈报模板")); }

void TfrmMBSZ::btnExitClick() { CloseChildForm(this); }

void TfrmMBSZ::openFolder(const QString &name) {
  const QString path = ProgramPath(name);
  // A missing folder is made, so the user finds the place the program reads.
  if (!QDir().mkpath(path)) {
    ShowHint(QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(path)),
             QMessageBox::Critical);
    return;
  }
  if (!folderOpener()(QUrl::fromLocalFile(path)))
    ShowHint(QStringLiteral("无法打开文件夹“%1”：未找到可以打开文件夹的文件管理器。")
                 .arg(QDir::toNativeSeparators(path)),
             QMessageBox::Critical);
}
