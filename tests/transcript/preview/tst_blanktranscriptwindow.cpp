// The blank transcript window: its interview types, the page count's bounds
// and the blank pages it hands to the preview.
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/preview/Export.h"
#include "transcript/preview/KBBL.h"
#include "transcript/preview/PageView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TstKBBL : public GuiTestCase {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;

protected:
  void setUp() override {
    m_folder = std::make_unique<TestFolder>(false);
  }
  void tearDown() override { m_folder.reset(); }

private slots:
  void opensWithTypesAndOnePage() {
    // The type list is written before the window is built, because the window reads it while it is
    // constructed and the count is checked right after.
    writeGbkFile(m_folder->path("sys/zdxx.ini"), "[询问类型]\r\n1=证人询问\r\n2=一般询问\r\n");
    TfrmKBBL w;
    QCOMPARE(w.windowTitle(), QStringLiteral("空白笔录"));
    QCOMPARE(child<QLineEdit>(&w, "edttk")->text(), QStringLiteral("1"));
    QVERIFY(child<QLineEdit>(&w, "edttk")->alignment() & Qt::AlignRight);
    QComboBox *types = child<QComboBox>(&w, "cmbTHLX");
    // Three items for two listed types: index 0 is an empty entry ahead of them, so no type is
    // chosen at first.
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->itemText(0), QString());
    QCOMPARE(types->itemText(2), QStringLiteral("一般询问"));
    // frmKBBL points at the window while it lives; exitCloses checks that it is null again once
    // the window is gone.
    QCOMPARE(frmKBBL, &w);
  }

  void pagesShown_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("pages");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("0: the title block alone") << "0" << 1;
  }
  void pagesShown() {
    QFETCH(QString, count);
    QFETCH(int, pages);
    TfrmKBBL w;
    child<QLineEdit>(&w, "edttk")->setText(count);
    int shown = -1;
    bool ruled = false;
    // The preview opens modally, so clickButton does not return until it closes; this handler
    // records the page count and whether the last page carries a ruling background, then closes
    // the preview so the test can go on.
    whenModal([&shown, &ruled](QWidget *modal) {
      auto preview = qobject_cast<TfrmPrintview *>(modal);
      if (preview) {
        shown = preview->preview()->pageCount();
        ruled = !preview->document().pages.last().background.isEmpty();
      }
      modal->close();
    });
    clickButton(&w, "btnPrint");
    QCOMPARE(shown, pages);
    QVERIFY(ruled);
    QVERIFY(gate::shown().isEmpty());
    // The preview's global pointer is cleared once the preview has closed.
    QCOMPARE(frmPrintview, nullptr);
  }

  void noRulingWhenPrintLineIsZero() {
    // PrintLine is a global; with it at "0" the first page's background stays empty, meaning no
    // ruling is drawn.
    PrintLine = QStringLiteral("0");
    TfrmKBBL w;
    bool ruled = true;
    whenModal([&ruled](QWidget *modal) {
      if (auto preview = qobject_cast<TfrmPrintview *>(modal))
        ruled = !preview->document().pages.first().background.isEmpty();
      modal->close();
    });
    clickButton(&w, "btnPrint");
    QVERIFY(!ruled);
  }

  // The blank form's preview lays its pages out again on a page setup:
  // two blank pages on A4 landscape stay two pages, each 297 mm wide.
  void pageSetupLandscape() {
    TfrmKBBL w;
    child<QLineEdit>(&w, "edttk")->setText("2");
    QSizeF paper;
    int shown = -1;
    whenModal([&](QWidget *modal) {
      auto preview = qobject_cast<TfrmPrintview *>(modal);
      if (preview) {
        // ToolButton10 opens the page setup as a second modal dialog; this inner handler chooses
        // landscape and confirms before the click returns.
        whenModal([](QWidget *setup) {
          child<QRadioButton>(setup, "landscape")->click();
          setup->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        child<QToolButton>(preview, "ToolButton10")->click();
        // The paper size is in millimetres, so A4 landscape reads 297 by 210.
        paper = preview->document().pages.last().paper;
        shown = preview->preview()->pageCount();
      }
      modal->close();
    });
    clickButton(&w, "btnPrint");
    QCOMPARE(shown, 2);
    QCOMPARE(paper.toSize(), QSize(297, 210));
    QVERIFY(gate::shown().isEmpty());
  }

  void countOutsideTheBounds_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    // One above BlankPageCountMax; the next row, 99999999999, is beyond the range of a 32-bit int.
    // Every row must end in exactly one critical message.
    QTest::newRow("too many") << QString::number(BlankPageCountMax + 1);
    QTest::newRow("beyond 32 bits") << "99999999999";
  }
  void countOutsideTheBounds() {
    QFETCH(QString, count);
    TfrmKBBL w;
    child<QLineEdit>(&w, "edttk")->setText(count);
    clickButton(&w, "btnPrint");
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(!gate::last().text.isEmpty());
  }

  void exitCloses() {
    auto *w = new TfrmKBBL;
    w->show();
    // QPointer turns null when the window is deleted, so QTRY_VERIFY waits for the deferred
    // deletion that follows btnExit.
    QPointer<TfrmKBBL> guard(w);
    clickButton(w, "btnExit");
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(frmKBBL, nullptr);
  }
};

QTEST_MAIN(TstKBBL)
#include "tst_blanktranscriptwindow.moc"
