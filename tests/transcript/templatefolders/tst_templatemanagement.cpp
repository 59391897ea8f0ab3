// Template management: the fixed notes, read-only but selectable, and the
// three buttons handing their folders to the desktop, a missing folder made
// first and a desktop that cannot open it reported; the desktop's programs
// it starts hold none of the program's descriptors.
#include "app/kit/PubTool.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/HeldDescriptors.h"
#include "support/TestFolder.h"
#include "transcript/templatefolders/MBGL.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

class TstMBGL : public QObject {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;
  QList<QUrl> m_opened;
  bool m_openerWorks = true;

  void recordOpens() {
    TfrmMBSZ::setFolderOpener([this](const QUrl &url) {
      m_opened << url;
      return m_openerWorks;
    });
  }

private slots:
  void initTestCase() {
    gate::setTestMode(true);
    recordOpens();
  }
  void init() {
    gate::clear();
    m_opened.clear();
    m_openerWorks = true;
    m_folder = std::make_unique<TestFolder>(false);
  }

  void notes() {
    TfrmMBSZ w;
    QCOMPARE(w.windowTitle(), QString("模版设置"));
    auto *memo = child<QPlainTextEdit>(&w, "Memo1");
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
    const QStringList lines = memo->toPlainText().split('\n');
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines.at(0), QString("询（讯）问模板文件是TXT文本文件，可自行对里面的内容进行修改。也可以"));
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(4), QString());
    QCOMPARE(lines.at(7), QString("3、每个提问可定制数量不限的，即提问行后可设计连继的“~D”为行首的回答行；"));
    QCOMPARE(lines.at(13), QString("<#XM>--姓名"));
    QCOMPARE(lines.at(25), QString("<#DW>--办案单位全称"));
  }

  void buttonsOpenTheirFolders_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("folder");
    QTest::newRow("法律文书") << "btnflws" << "法律法规";
    QTest::newRow("提问模版") << "btntwmb" << "提问模板";
    QTest::newRow("呈批文书模版") << "btncpbmb" << "呈报模板";
  }
  void buttonsOpenTheirFolders() {
    QFETCH(QString, button);
    QFETCH(QString, folder);
    TfrmMBSZ w;
    clickButton(&w, qPrintable(button));
    clickButton(&w, qPrintable(button));  // again, though already open
    const QUrl url = QUrl::fromLocalFile(m_folder->path(folder));
    QCOMPARE(m_opened, QList<QUrl>({url, url}));
    QVERIFY(gate::shown().isEmpty());
  }

  void missingFolderIsMade() {
    QVERIFY(QDir(m_folder->path("呈报模板")).removeRecursively());
    TfrmMBSZ w;
    clickButton(&w, "btncpbmb");
    QVERIFY(QFileInfo(m_folder->path("呈报模板")).isDir());
    QCOMPARE(m_opened.size(), 1);
  }

  void desktopFailureIsReported() {
    m_openerWorks = false;
    TfrmMBSZ w;
    clickButton(&w, "btntwmb");
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(gate::last().text.contains("提问模板"));
  }

  // The desktop's own way, with programs of the test's own on the path: the
  // query for a file manager and the opener, started while the program
  // holds a recording, a socket pair and a pipe open, hold none of them.
  void desktopProgramsHoldNoneOfOurs() {
    const RecordingPrograms programs({"recorder", "xdg-open"});
    QVERIFY(programs.ok());
    {
      // Asked whether a file manager is there: it answers one, and records.
      QFile query(programs.filePath("xdg-mime"));
      QVERIFY(query.open(QIODevice::WriteOnly));
      query.write("#!/bin/sh\nRECORD=\"$RECORD-query\" \"" + QFile::encodeName(programs.filePath("recorder")) +
                  "\" \"$@\"\necho pcmanfm.desktop\n");
      query.close();
      QVERIFY(query.setPermissions(query.permissions() | QFile::ExeOwner));
    }
    const auto restore = qScopeGuard([this] { recordOpens(); });
    const HeldDescriptors held(m_folder->path("temp/录像.asf"));
    QVERIFY(held.ok());
    TfrmMBSZ::setFolderOpener({});
    TfrmMBSZ w;
    clickButton(&w, "btntwmb");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programs.record()), 10000);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(held.heldIn(programs.record() + "-query"), QStringList());
    QCOMPARE(held.heldIn(programs.record()), QStringList());
    QVERIFY(programs.recorded().contains("arg:" + m_folder->path("提问模板")));
  }
};

QTEST_MAIN(TstMBGL)
#include "tst_templatemanagement.moc"
