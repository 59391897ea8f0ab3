// The About window offscreen: its title, the version text and closing.
#include "app/About.h"
#include "app/core/SysShare.h"
#include "support/TestFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAbout : public QObject {
  Q_OBJECT
private slots:
  void showsTitleAndVersion() {
    TestFolder tf;
    // VersionText is set before the window is built, and the test expects L_version to show it
    // exactly; the title and captions are compared as exact strings.
    VersionText = "单机版v20180126";
    TfrmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于本系统"));
    QCOMPARE(about.findChild<QLabel *>("Label1")->text(), QStringLiteral("Tarvelon"));
    QCOMPARE(about.findChild<QLabel *>("Label2")->text(), QStringLiteral("版本："));
    QCOMPARE(about.findChild<QLabel *>("L_version")->text(), QStringLiteral("单机版v20180126"));
    // The logo is checked only for having a pixmap, and Label5 only for having some text, not for
    // their contents.
    QVERIFY(!about.findChild<QLabel *>("Image1")->pixmap().isNull());
    QVERIFY(!about.findChild<QLabel *>("Label5")->text().isEmpty());
    QCOMPARE(about.findChild<QPushButton *>("btnOK")->text(), QStringLiteral("关闭"));
  }

  void closeButtonCloses() {
    TestFolder tf;
    TfrmAbout about;
    about.show();
    about.findChild<QPushButton *>("btnOK")->click();
    // Clicking btnOK must hide the shown window; the test checks only visibility, not whether the
    // window is freed.
    QVERIFY(!about.isVisible());
  }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
