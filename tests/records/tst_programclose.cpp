// Ending the program from the main window while the real transcript list and
// an editor holding unsaved text are open: the list refuses while the editor
// shows, the editor's own question decides whether its text goes, and only
// then does the main window ask whether to end.
#include "app/kit/AppLife.h"
#include "app/Main.h"
#include "app/Register.h"
#include "app/SysLogin.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "records/Register.h"
#include "records/SearchTHDX.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "transcript/EditorAccess.h"
#include "transcript/Register.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"

#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

const QString CloseEditorFirst = QStringLiteral("请先关闭询问笔录窗口！");
const QString EditorQuestion = QStringLiteral("您确定要退出吗？退出前请确认是否保存数据！");
const QString MainQuestion = QStringLiteral("您确定要退出本系统吗？");

QStringList shownTexts() {
  QStringList texts;
  for (const auto &s : gate::shown()) texts << s.text;
  return texts;
}

} // namespace

class TestProgramClose : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    gate::setTestMode(true);
    RegisterAppWindows();
    RegisterTranscriptWindows();
    RegisterRecordWindows();
  }
  void init() {
    gate::clear();
    applife::resetTerminated();
  }

  void closeWithUnsavedEditor_data() {
    QTest::addColumn<int>("editorAnswer");  // to the editor's close question
    QTest::addColumn<int>("mainAnswer");    // to the main window's, when it is asked
    QTest::newRow("editor kept") << int(QMessageBox::Cancel) << int(QMessageBox::Ok);
    QTest::newRow("editor closed, program kept") << int(QMessageBox::Ok) << int(QMessageBox::Cancel);
    QTest::newRow("editor closed, program ended") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
  }
  void closeWithUnsavedEditor() {
    QFETCH(int, editorAnswer);
    QFETCH(int, mainAnswer);
    TestFolder tf;
    tf.loginAdmin();
    TfrmLogin login;
    TfrmMain main(&login);
    main.resize(1366, 743);
    main.show();
    QPointer<QWidget> list = main.openFeature(features::Window::TranscriptList);
    QVERIFY(qobject_cast<TfrmSearchTHDX *>(list));
    child<QPushButton>(list, "btnNew")->click();
    QPointer<TfrmXWBL> editor = EditorWindow();
    QVERIFY(editor && EditorShowing());
    editor->textEditor()->setText(QStringLiteral("问：还没有保存？\r\n答：是的。"));

    // The list refuses while the editor shows; the main window asks nothing.
    gate::clear();
    QVERIFY(!main.close());
    QCOMPARE(shownTexts(), QStringList{CloseEditorFirst});
    QVERIFY(main.isVisible() && list && editor);
    QVERIFY(!applife::terminated());

    // The editor's close box asks its own question.
    gate::clear();
    gate::queueAnswer(QMessageBox::StandardButton(editorAnswer));
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(shownTexts(), QStringList{EditorQuestion});
    if (editorAnswer == QMessageBox::Cancel) {
      QVERIFY(editor && EditorShowing());
      QCOMPARE(editor->textEditor()->text(), QStringLiteral("问：还没有保存？\r\n答：是的。"));
      gate::clear();
      QVERIFY(!main.close());
      QCOMPARE(shownTexts(), QStringList{CloseEditorFirst});
      QVERIFY(!applife::terminated());
      delete editor.data();
      return;
    }
    QTRY_VERIFY(editor.isNull());
    QVERIFY(!EditorShowing());

    // Now the main window asks, and only OK ends the program.
    gate::clear();
    gate::queueAnswer(QMessageBox::StandardButton(mainAnswer));
    const bool closed = main.close();
    QCOMPARE(shownTexts(), QStringList{MainQuestion});
    QCOMPARE(closed, mainAnswer == QMessageBox::Ok);
    QCOMPARE(applife::terminated(), mainAnswer == QMessageBox::Ok);
    QCOMPARE(main.isVisible(), mainAnswer != QMessageBox::Ok);
    // Nothing of the unsaved text was written on the way.
    QCOMPARE(SharedConnection().query("select count(*) from THXX").value(0, 0).toInt(), 0);
  }
};

QTEST_MAIN(TestProgramClose)
#include "tst_programclose.moc"
