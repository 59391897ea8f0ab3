#pragma once
// Template management "模版设置": notes on how the template files are
// written, and buttons that open the three template folders in the desktop's
// file manager, where the user edits the files. The window itself reads and
// writes no file.
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui { class TfrmMBSZ; }

class TfrmMBSZ : public QWidget {
  Q_OBJECT
public:
  explicit TfrmMBSZ(QWidget *parent = nullptr);
  ~TfrmMBSZ() override;

  // How a folder is handed to the desktop (tests record the request instead;
  // an empty one puts the desktop's back).
  static void setFolderOpener(std::function<bool(const QUrl &)> opener);

public slots:
  void btnflwsClick();   // 法律法规
  void btntwmbClick();   // 提问模板
  void btncpbmbClick();  // 呈报模板
  void btnExitClick();

protected:
  bool event(QEvent *e) override;

private:
  void openFolder(const QString &name);

  std::unique_ptr<Ui::TfrmMBSZ> ui;
  bool m_placed = false;
};
