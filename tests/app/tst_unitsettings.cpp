// The unit settings offscreen: what it reads from sys/dwsz.ini, what a save
// writes, the ending of the program after the save, and a failed write.
#include "app/kit/AppLife.h"
#include "app/Main.h"
#include "app/Register.h"
#include "app/SysLogin.h"
#include "app/kit/PubTool.h"
#include "app/SysDWSZ.h"
#include "app/core/SysShare.h"
#include "platform/core/IniFile.h"
#include "platform/gui/MessageGate.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"
#include "support/frame/FrameSession.h"
#include "support/gui/GuiTestCase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The six edit names and the six ini keys are paired by position: kEdits[i] is the field whose
// text a save writes under kKeys[i] in [UnitInfo]. The tests loop over indexes 0 to 5 on both
// arrays together, so reordering one array without the other breaks every comparison.
const char *const kEdits[] = {"edtDWQC", "edtDWJC", "edtXWDD", "edtWHJC", "edtDWTT", "edtXZBH"};
const char *const kKeys[] = {"UnitName", "UnitShortName", "AskAddress", "FileShort", "FileUnit", "AdminNo"};

QLineEdit *edit(QWidget &w, const char *name) { return w.findChild<QLineEdit *>(name); }
QRadioButton *radio(QWidget &w, const char *name) { return w.findChild<QRadioButton *>(name); }
// findChild returns null when no child has that name, and save dereferences the result at once, so
// a renamed button crashes the test instead of failing a check.
void save(QWidget &w) { w.findChild<QPushButton *>("btnSave")->click(); }

// The line of a key exactly as it stands in the file.
QString rawLine(const QString &file, const QString &key) {
  // With MultilineOption, ^ and $ match at each line, and the optional \r lets CRLF lines match.
  // The first match in the file is returned with \r removed, for example "AdminNo=320200"; an
  // absent key gives an empty string.
  const QRegularExpression re("^" + QRegularExpression::escape(key) + "=(.*?)\\r?$",
                              QRegularExpression::MultilineOption);
  const auto m = re.match(readGbkFile(file));
  return m.hasMatch() ? m.captured(0).remove('\r') : QString();
}

} // namespace

class TestSysDWSZ : public GuiTestCase {
  Q_OBJECT
private slots:
  void initTestCase() { gate::setTestMode(true); }

  // Every edit is filled from its [UnitInfo] key, and longDatetime=1 checks rad1.
  void readsUnitInfo() {
    TestFolder tf;
    tf.loginAdmin();
    writeGbkFile(tf.path("sys/dwsz.ini"),
                 "[UnitInfo]\r\nUnitName=甲市安全生产监督管理局\r\nUnitShortName=甲市安监局\r\n"
                 "AskAddress=二楼询问室\r\nFileShort=甲安监\r\nFileUnit=甲市人民政府\r\n"
                 "AdminNo=320100\r\nlongDatetime=1\r\n");
    TfrmSysDWSZ w;
    QCOMPARE(w.windowTitle(), QStringLiteral("单位信息设置"));
    const QString expected[] = {"甲市安全生产监督管理局", "甲市安监局", "二楼询问室",
                                "甲安监", "甲市人民政府", "320100"};
    for (int i = 0; i < 6; ++i) QCOMPARE(edit(w, kEdits[i])->text(), expected[i]);
    QVERIFY(radio(w, "rad1")->isChecked());
  }

  // Only the exact value "1" checks rad1; "0", "2", "11", an empty value and a missing key all
  // leave rad2 checked. Each row writes only that one line, so all the edits must open empty.
  void longDatetimeChoosesButton_data() {
    QTest::addColumn<QString>("line");  // the line in the file, empty: no key
    QTest::addColumn<bool>("withTime");
    QTest::newRow("1") << "longDatetime=1" << true;
    QTest::newRow("0") << "longDatetime=0" << false;
    QTest::newRow("2") << "longDatetime=2" << false;
    QTest::newRow("11") << "longDatetime=11" << false;
    QTest::newRow("empty") << "longDatetime=" << false;
    QTest::newRow("missing") << "" << false;
  }
  void longDatetimeChoosesButton() {
    QFETCH(QString, line);
    QFETCH(bool, withTime);
    TestFolder tf;
    tf.loginAdmin();
    writeGbkFile(tf.path("sys/dwsz.ini"), "[UnitInfo]\r\n" + line + "\r\n");
    TfrmSysDWSZ w;
    QCOMPARE(radio(w, "rad1")->isChecked(), withTime);
    QCOMPARE(radio(w, "rad2")->isChecked(), !withTime);
    for (const char *name : kEdits) QVERIFY(edit(w, name)->text().isEmpty());
  }

  // A missing dwsz.ini is read like an empty one: empty edits and rad2 checked, the same as a
  // missing longDatetime key.
  void missingFileOpensEmpty() {
    TestFolder tf;
    tf.loginAdmin();
    QFile::remove(tf.path("sys/dwsz.ini"));
    TfrmSysDWSZ w;
    for (const char *name : kEdits) QVERIFY(edit(w, name)->text().isEmpty());
    QVERIFY(radio(w, "rad2")->isChecked());
  }

  void saveWritesTrimmedValuesAndEnds_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("withTime");
    QTest::newRow("blanks around") << QStringList{"  乙区安监局 ", " 乙安监", "询问室 一 ", "\t乙", "乙区政府  ", " 320200 "} << true;
    // Blank input must still be written, as a bare "Key=" line with nothing after the equals sign.
    QTest::newRow("all empty") << QStringList{"", " ", "", "", "  ", ""} << false;
  }
  void saveWritesTrimmedValuesAndEnds() {
    QFETCH(QStringList, typed);
    QFETCH(bool, withTime);
    TestFolder tf;
    tf.loginAdmin();
    const QString file = tf.path("sys/dwsz.ini");
    // These globals are captured before the form opens, so the test can show that a save leaves
    // the short name and longDatetime unchanged in memory while changing them in the file.
    const QString shortBefore = UnitShortName, dateBefore = longDatetime;
    {
      // The form lives in its own block, so it is destroyed before the checks run; by then the
      // save must already have shown its one message and marked the program terminated.
      TfrmSysDWSZ w;
      for (int i = 0; i < 6; ++i) edit(w, kEdits[i])->setText(typed[i]);
      radio(w, withTime ? "rad1" : "rad2")->setChecked(true);
      save(w);
    }
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("保存成功！系统将关闭，关闭后请重新登录系统!"));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Information));
    QVERIFY(applife::terminated());

    // Raw lines are compared, not values read through an ini reader, to show that trimming happens
    // on write: "  乙区安监局 " is stored as "UnitName=乙区安监局".
    for (int i = 0; i < 6; ++i)
      QCOMPARE(rawLine(file, kKeys[i]), QString(kKeys[i]) + "=" + typed[i].trimmed());
    QCOMPARE(rawLine(file, "longDatetime"), QString("longDatetime=") + (withTime ? "1" : "0"));
    // Other sections are left alone.
    QCOMPARE(ini::readString(file, "printInfo_mr", "blmc"), QStringLiteral("询问笔录"));

    // Only the unit name and the interview place take effect at once.
    QCOMPARE(UnitName, typed[0].trimmed());
    QCOMPARE(AskAddress, typed[2].trimmed());
    QCOMPARE(UnitShortName, shortBefore);
    QCOMPARE(longDatetime, dateBefore);

    // A fresh form reads the trimmed values back, and rad1 follows longDatetime=1 or 0 through the
    // file.
    TfrmSysDWSZ again;
    for (int i = 0; i < 6; ++i) QCOMPARE(edit(again, kEdits[i])->text(), typed[i].trimmed());
    QCOMPARE(radio(again, "rad1")->isChecked(), withTime);
  }

  void saveAsksAnOpenEditorFirst_data() {
    QTest::addColumn<bool>("editorCloses");
    QTest::newRow("editor closes") << true;
    QTest::newRow("editor kept") << false;
  }
  void saveAsksAnOpenEditorFirst() {
    QFETCH(bool, editorCloses);
    TestFolder tf;
    tf.loginAdmin();
    int asked = 0;
    int messagesBeforeAsking = -1;
    // The third hook counts its calls, records how many messages have been shown when it runs, and
    // answers editorCloses. True lets the save write and end the program; false stops it before
    // any message, any write or any change to UnitName.
    applife::setEditorHooks({[] { return true; }, [] { return true; }, [&] {
                               ++asked;
                               messagesBeforeAsking = int(gate::shown().size());
                               return editorCloses;
                             },
                             {}});
    // The stored name and the in-memory name are both kept, so the "editor kept" row can show that
    // neither one changed.
    const QString unitBefore = ReadIniString(tf.path("sys/dwsz.ini"), "UnitInfo", "UnitName");
    const QString nameBefore = UnitName;
    TfrmSysDWSZ w;
    edit(w, "edtDWQC")->setText("丙单位");
    save(w);
    QCOMPARE(asked, 1);
    QCOMPARE(messagesBeforeAsking, 0);  // the editor is asked before anything is said
    QCOMPARE(applife::terminated(), editorCloses);
    if (editorCloses) {
      QCOMPARE(gate::shown().size(), 1);
      QCOMPARE(gate::last().text, QStringLiteral("保存成功！系统将关闭，关闭后请重新登录系统!"));
      QCOMPARE(ReadIniString(tf.path("sys/dwsz.ini"), "UnitInfo", "UnitName"), QStringLiteral("丙单位"));
      QCOMPARE(UnitName, QStringLiteral("丙单位"));
    } else {
      // The program runs on as it was: nothing said, written or applied.
      QVERIFY(gate::shown().isEmpty());
      QCOMPARE(ReadIniString(tf.path("sys/dwsz.ini"), "UnitInfo", "UnitName"), unitBefore);
      QCOMPARE(UnitName, nameBefore);
    }
  }

  void failedWriteIsReportedAndDoesNotEnd() {
    TestFolder tf;
    tf.loginAdmin();
    // A folder where the file should be: no write can succeed.
    const QString file = tf.path("sys/dwsz.ini");
    QFile::remove(file);
    // mkpath creates a directory at the ini file's path, so every attempt to open that path for
    // writing fails.
    QVERIFY(QDir().mkpath(file));
    const QString unitBefore = UnitName, addressBefore = AskAddress;
    TfrmSysDWSZ w;
    // The form is shown so the test can check that it is still visible after a failed save,
    // instead of closing as it does after a successful one.
    w.show();
    edit(w, "edtDWQC")->setText("丁单位");
    edit(w, "edtXWDD")->setText("丁询问室");
    save(w);
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::last().text.contains(QStringLiteral("保存失败")));
    QVERIFY(gate::last().text.contains(file));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Critical));
    QVERIFY(!applife::terminated());
    QVERIFY(w.isVisible());
    // A failed save must apply nothing: UnitName and AskAddress keep their old values in memory.
    QCOMPARE(UnitName, unitBefore);
    QCOMPARE(AskAddress, addressBefore);
  }

  // A full disk is told as one, with the file; the file keeps every byte.
  void fullDiskIsToldWithTheFile() {
    TestFolder tf;
    tf.loginAdmin();
    const QString file = tf.path("sys/dwsz.ini");
    QByteArray before;
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::ReadOnly));
      before = f.readAll();
    }
    // A 64 KiB disk is placed at sys. The bytes read beforehand are written onto it, so the same
    // file exists on the small disk before it is filled.
    SmallDisk disk(tf.path("sys"), 64 * 1024);
    if (!disk.mounted()) QSKIP(qPrintable("no right to mount a small disk here: " + disk.whyNot()));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QCOMPARE(f.write(before), before.size());
    }
    // leaveFree(0) leaves the save no room to write. The message names the file twice, once in the
    // write error and once in the disk-full sentence, and the file must read back byte for byte
    // equal to before.
    QVERIFY(disk.leaveFree(0));
    TfrmSysDWSZ w;
    w.show();
    edit(w, "edtDWQC")->setText("丁单位");
    save(w);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text,
             QStringLiteral("保存失败！无法写入文件：%1。文件“%1”所在的磁盘空间不足。").arg(file));
    QVERIFY(!applife::terminated());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }

  // From the frame: one window, centred in the frame's client area.
  void openedFromTheFrame() {
    FrameSession session(QSize(1024, 768));
    TfrmMain &frame = session.frame;
    // Opening the same feature twice returns the same widget, so only one window exists. Centring
    // is allowed one pixel of slack, because halving an odd difference in integers rounds.
    QWidget *w = frame.openFeature(features::Window::UnitSettings);
    QVERIFY(qobject_cast<TfrmSysDWSZ *>(w));
    QCOMPARE(frame.openFeature(features::Window::UnitSettings), w);
    auto sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    // The form keeps a fixed size of 490 by 361 inside the sub-window, and the sub-window has no
    // maximize button.
    QCOMPARE(w->size(), QSize(490, 361));
    const QSize area = sub->parentWidget()->size();
    QVERIFY(qAbs(sub->x() - (area.width() - sub->width()) / 2) <= 1);
    QVERIFY(qAbs(sub->y() - (area.height() - sub->height()) / 2) <= 1);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
  }

  // "退出(&Q)" inside the main window closes the frame around the form too,
  // each time: no empty "单位信息设置" frame is left behind.
  void exitInsideTheFrameLeavesNoFrame() {
    FrameSession session(QSize(1024, 768));
    TfrmMain &frame = session.frame;
    // A second round shows that the close path still works after the first form is gone and
    // frmSysDWSZ has gone back to null.
    for (int round = 0; round < 2; ++round) {
      QPointer<QWidget> w = frame.openFeature(features::Window::UnitSettings);
      QVERIFY(w);
      QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
      QVERIFY(sub);
      QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
      w->findChild<QPushButton *>("btnCancel")->click();
      // The sub-window may be deleted later, from the event loop, so QTRY_VERIFY polls until the
      // QPointer turns null.
      QTRY_VERIFY(sub.isNull());
      QVERIFY(w.isNull());
      QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
      QCOMPARE(frmSysDWSZ, nullptr);
    }
    QVERIFY(gate::shown().isEmpty());
  }

  void cancelWritesNothing() {
    TestFolder tf;
    tf.loginAdmin();
    const QString file = tf.path("sys/dwsz.ini");
    const QString before = readGbkFile(file);
    // The form is created with new and watched through a QPointer, because it frees itself when
    // closed. frmSysDWSZ points at the form while it is open and must return to null afterwards.
    auto w = new TfrmSysDWSZ;
    QPointer<TfrmSysDWSZ> guard(w);
    w->show();
    QCOMPARE(frmSysDWSZ, w);
    edit(*w, "edtDWQC")->setText("戊单位");
    w->findChild<QPushButton *>("btnCancel")->click();
    QTRY_VERIFY(guard.isNull());  // freed when closed
    QCOMPARE(frmSysDWSZ, nullptr);
    // The whole file text is compared: cancel writes nothing, even after a field has been edited.
    QCOMPARE(readGbkFile(file), before);
    QVERIFY(gate::shown().isEmpty());
    QVERIFY(!applife::terminated());
  }
};

// QTEST_MAIN creates the application object and runs each private slot in turn; each _data slot
// supplies the rows for the test slot of the same name.
QTEST_MAIN(TestSysDWSZ)
#include "tst_unitsettings.moc"
