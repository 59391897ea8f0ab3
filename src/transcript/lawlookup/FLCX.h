#pragma once
// The law-text lookup "法律法规条文查询": one law or all laws of the law list
// are searched for a piece of text or an article number; every law with hits
// gets a page of the newest page set, showing the law whole with each hit in
// bold in the highlight colour.
//
// TfrmFLCX is the main window's child window; TfrmFLCXN (FLCXN.h) is the
// editor's top-level twin with the same controls and search. Each window
// searches on its own and reads the law texts anew at every search.
#include <QWidget>
#include <memory>

namespace Ui { class TfrmFLCX; }
class QTabWidget;

class TfrmFLCX : public QWidget {
  Q_OBJECT
public:
  explicit TfrmFLCX(QWidget *parent = nullptr);
  ~TfrmFLCX() override;

  // The page set of the newest search that made one (null before any).
  QTabWidget *pageSet() const { return m_pageSet; }

  // Searches the chosen law, or every law when none is chosen; builds the
  // result pages. Missing or unreadable law files are reported afterwards.
  void SearchLaws(const QString &searchText);

public slots:
  void RadioButton1Click();
  void RadioButton2Click();
  void btnOKClick();
  void btnExitClick();
  // Shown while a law is converted by the office: ends the conversion at
  // once and the search with it.
  void btnCancelClick();

protected:
  bool event(QEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FormCreate();
  void applyMode();
  QTabWidget *newPageSet();
  void addPage(QTabWidget *set, const QString &caption, QWidget *view);
  void setBusy(bool busy);
  // Says that no window closes while the law is converted, over the state line.
  void refuseClose(const QString &law);

  std::unique_ptr<Ui::TfrmFLCX> ui;
  QTabWidget *m_pageSet = nullptr;
  bool m_placed = false;
  bool m_busy = false;  // a search is running
  bool m_canceled = false;
};
