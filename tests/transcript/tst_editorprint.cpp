// The editor's "打印(&P)": it saves, then shows the preview of what its
// controls hold at that moment; the preview asks again when the report is
// re-run. And the editor text as the lines the report prints.
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "platform/report/TextFind.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "app/core/Utils.h"
#include "transcript/Register.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"
#include "transcript/preview/Export.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

bool shows(const TfrmPrintview *preview, const QString &text) {
  return !report::FindText(preview->document(), text).isEmpty();
}

} // namespace

class TstEditorPrint : public GuiTestCase {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;

  TfrmXWBL *openEditor() { return OpenEditor(OpenMode::New); }

protected:
  void setUp() override {
    RegisterTranscriptWindows();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->ok());
    m_folder->loginAdmin();
  }
  void tearDown() override {
    CloseEditors();
    m_folder.reset();
  }

private slots:
  void textLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one line") << "问：姓名？" << QStringList{"问：姓名？"};
    QTest::newRow("CR LF, closing break") << "问：姓名？\r\n答：张三。\r\n" << QStringList{"问：姓名？", "答：张三。"};
    QTest::newRow("LF and a blank line") << "问：\n\n答：" << QStringList{"问：", "", "答："};
    QTest::newRow("two closing breaks") << "问：\r\n\r\n" << QStringList{"问：", ""};
  }
  void textLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextLines(text), lines);
  }

  void printShowsTheEditorsValuesAndReadsThemAgain() {
    TfrmXWBL *w = openEditor();
    child<QLineEdit>(w, "edtAJMC")->setText("李四诈骗案");
    child<QLineEdit>(w, "edtXM")->setText("李四");
    child<QLineEdit>(w, "edtTHDD")->setText("二号询问室");
    w->textEditor()->setText("问：你叫什么名字？\r\n答：我叫李四。\r\n");

    bool sawTyped = false, sawChanged = false, sawOldAfterRerun = true;
    whenModal([&](QWidget *modal) {
      auto preview = qobject_cast<TfrmPrintview *>(modal);
      if (!preview) {
        modal->close();
        return;
      }
      sawTyped = shows(preview, "我叫李四。") && shows(preview, "二号询问室");
      // The editor's text changes under the open preview; the format
      // settings' OK builds the report again from the editor as it is now.
      w->textEditor()->setText("问：改过的问题？\r\n");
      whenModal([](QWidget *dialog) { clickButton(dialog, "btnSave"); });
      child<QToolButton>(preview, "ToolButton20")->click();
      sawChanged = shows(preview, "改过的问题？");
      sawOldAfterRerun = shows(preview, "我叫李四。");
      preview->close();
    });
    QTest::mouseClick(child<QPushButton>(w, "btnPrint"), Qt::LeftButton);
    QVERIFY(sawTyped);
    QVERIFY(sawChanged);
    QVERIFY(!sawOldAfterRerun);
    QCOMPARE(frmPrintview, nullptr);
  }

  void noPreviewWhenTheSaveIsRefused() {
    TfrmXWBL *w = openEditor();
    bool opened = false;
    whenModal([&opened](QWidget *modal) {
      opened = true;
      modal->close();
    }, 1000);
    QTest::mouseClick(child<QPushButton>(w, "btnPrint"), Qt::LeftButton);
    QVERIFY(!opened);  // the case name was empty: a message, no preview
    QCOMPARE(gate::shown().size(), 1);
  }
};

QTEST_MAIN(TstEditorPrint)
#include "tst_editorprint.moc"
