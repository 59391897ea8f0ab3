// "录像拍照" in the editor: each press opens another camera window whose
// files carry the name field as it stands; "退出(&X)" frees the window opened
// last (finishing its recording), the close box leaves it open.
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/DeviceFakes.h"
#include "support/gui/GuiTestCase.h"
#include "support/PrivatePulse.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "transcript/XWBL.h"
#include "transcript/camera/VideoGrabberCamera.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstCameraLink : public GuiTestCase {
  Q_OBJECT
  std::unique_ptr<TestFolder> m_folder;
  std::shared_ptr<video::RecordingCapture::Log> m_capture;
  TfrmXWBL *m_editor = nullptr;

  QStringList recordings() {
    return QDir(TfVideoGrabber::captureFolder()).entryList({"*.asf"}, QDir::Files, QDir::Name);
  }

protected:
  void setUp() override {
    m_folder = std::make_unique<TestFolder>();
    m_folder->loginAdmin();
    m_capture = UseRecordingCapture();
    m_editor = OpenEditor(OpenMode::New);
  }
  void tearDown() override {
    CloseEditors();
    m_folder.reset();
  }

private slots:
  void eachPressOpensAnotherWindow() {
    clickButton(m_editor, "btncamcer");
    QPointer<TfVideoGrabber> first = fVideoGrabber;
    QVERIFY(first && first->isVisible());
    clickButton(m_editor, "btncamcer");
    QVERIFY(fVideoGrabber && fVideoGrabber != first);
    QVERIFY(first->isVisible());
  }

  void filesCarryTheNameAsItStandsAtThePress() {
    auto *name = child<QLineEdit>(m_editor, "edtXM");
    name->setText(QStringLiteral("张三"));
    clickButton(m_editor, "btncamcer");
    QCOMPARE(m_capture->overlayText, QStringLiteral("张三"));
    name->setText(QStringLiteral("张三丰"));
    clickButton(fVideoGrabber, "btnStart");
    QVERIFY(recordings().value(0).endsWith(QStringLiteral("张三丰.asf")));
  }

  void exitFreesTheLastWindowAndFinishesItsRecording() {
    clickButton(m_editor, "btncamcer");
    QPointer<TfVideoGrabber> first = fVideoGrabber;
    clickButton(m_editor, "btncamcer");
    clickButton(fVideoGrabber, "btnStart");
    QVERIFY(m_capture->recording);
    gate::queueAnswer(QMessageBox::Cancel);  // the editor stays open
    clickButton(m_editor, "btnEXIT");
    QVERIFY(!fVideoGrabber);
    QVERIFY(!m_capture->recording);
    QVERIFY(first);  // the earlier window stays
    QVERIFY(EditorWindow());
  }

  // With the real capture recording from a sound service that stopped
  // answering, the editor's exit frees the camera window at once: the
  // editor asks its question within 2 s, not when the service answers.
  void exitReturnsWhileTheSoundServiceIsStopped() {
    PrivatePulse pulse;  // resumed and ended however the test ends
    if (!pulse.running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + pulse.whyNot()));
    video::setCaptureFactory({});
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "picture");
    auto testSource = qScopeGuard([] { qunsetenv("TARVELON_CAPTURE_TEST_SOURCE"); });
    clickButton(m_editor, "btncamcer");
    QPointer<TfVideoGrabber> camera = fVideoGrabber;
    clickButton(camera, "btnStart");
    QCOMPARE(child<QPushButton>(camera, "btnStart")->text(), QStringLiteral("停止录像"));
    QTest::qWait(1500);
    pulse.freeze();
    gate::queueAnswer(QMessageBox::Cancel);  // the editor stays open
    QElapsedTimer took;
    took.start();
    clickButton(m_editor, "btnEXIT");
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    QVERIFY(!camera);
    QCOMPARE(gate::last().text, QStringLiteral("您确定要退出吗？退出前请确认是否保存数据！"));
    QCOMPARE(recordings().size(), 1);
  }

  void closeBoxLeavesTheCameraOpenWithoutName() {
    child<QLineEdit>(m_editor, "edtXM")->setText(QStringLiteral("李四"));
    clickButton(m_editor, "btncamcer");
    QPointer<TfVideoGrabber> camera = fVideoGrabber;
    gate::queueAnswer(QMessageBox::Ok);
    m_editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!EditorWindow());
    QVERIFY(camera && camera->isVisible());
    clickButton(camera, "btnStart");
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}\\.asf$")).match(recordings().value(0)).hasMatch());
  }
};

QTEST_MAIN(TstCameraLink)
#include "tst_cameralink.moc"
