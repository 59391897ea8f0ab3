#pragma once
// The print-format dialog "询(讯)问内容打印格式设置": body font and size,
// hanging indent, ruling, interview count, signature block and label, title.
// It reads and writes section "printInfo" of sys/dwsz.ini one value at a
// time and, on OK, the shared print values the report reads.
#include <QDialog>
#include <QHash>
#include <memory>

namespace Ui {
class TfrmSysDYSZ;
}
class QComboBox;

class TfrmSysDYSZ : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSysDYSZ(QWidget *parent = nullptr);
  ~TfrmSysDYSZ() override;

public slots:
  void radMRSZClick();
  void btnSaveClick();
  void btnCancelClick();

private:
  void FormCreate();
  void readSection(const QString &section);
  // Selects the entry equal to value; a stored value no entry shows is kept
  // (and shown greyed) so that OK writes it back instead of blanking it.
  void selectOrKeep(QComboBox *list, const QString &value);
  QString chosenText(QComboBox *list) const;

  std::unique_ptr<Ui::TfrmSysDYSZ> ui;
  QHash<QComboBox *, QString> m_kept;
  bool m_defaultsLoaded = false;
};

// The format dialog created last, null once it is destroyed.
extern TfrmSysDYSZ *frmSysDYSZ;
