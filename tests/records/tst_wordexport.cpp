// The transcript list's export to a word-processor document: exports
// through a real headless LibreOffice (one for the program), read back; the
// refusals, the missing template, the dialog and the failures with a
// recording word processor.
#include "records/ListGrid.h"
#include "records/SearchTHDX.h"

#include "app/kit/AppLife.h"
#include "app/kit/ExportGrid.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "platform/wordproc/LibreOfficeWriter.h"
#include "platform/wordproc/RecordingWordProcessor.h"
#include "platform/core/OfficePipes.h"
#include "support/OfficeLeftovers.h"
#include "support/OfficeProcesses.h"
#include "support/PrivateDisplay.h"
#include "app/core/PrivateFiles.h"
#include "support/FileMode.h"
#include "support/TestFolder.h"
#include "support/UserLocale.h"
#include "support/UsersOffice.h"
#include "support/gui/DeviceFakes.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <memory>

namespace {

void insertTranscript(const QString &ajbh, const QString &ajmc, const QString &text) {
  SharedConnection().exec(
      "INSERT INTO THXX (AJBH, ajmc, thlx, thdx_xm, thdx_xb, thdx_csrq, thdx_nl, thdx_zzmm, thr, jlr, "
      "thdd, thkssj, thjssj, thcs, thnr, sfjm) VALUES (?, ?, '一般询问类', '张三', '男', '1980-03-07', "
      "'46', NULL, '李四', '王五', '询问室', '2026-03-09 09:05', '2026-03-09 10:30', '1', ?, 0)",
      {ajbh, ajmc, text});
}

QList<qint64> officeBinaries(const QString &profile) { return ProcessesWithProfile(profile, true); }
QList<qint64> officeProcesses(const QString &profile) { return ProcessesWithProfile(profile, false); }

} // namespace

class TestWordExport : public GuiTestCase {
  Q_OBJECT
  TestFolder *m_tf = nullptr;
  QPointer<TfrmSearchTHDX> w;
  wordproc::RecordingWordProcessor m_fake;
  QStringList m_dialogFiles;  // what the save dialog offered
  QString m_answer;           // what the user "chooses" in it
  QTemporaryDir m_profile;
  std::unique_ptr<wordproc::LibreOfficeWriter> m_office;

  wordproc::OfficeSettings officeSettings(const QString &profile) const {
    wordproc::OfficeSettings s;
    s.headless = true;
    s.profileDir = profile;
    s.pluginDir = TARVELON_PLUGIN_DIR;
    return s;
  }
  QStringList paragraphsOf(const QString &file) {
    QStringList texts;
    for (const auto &p : m_office->readParagraphs(file)) texts << p.text;
    return texts;
  }
  static QByteArray bytesOf(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
  }
  // The transcript's text in a written document (after the template's
  // eleven paragraphs); a document that cannot be read fails the row.
  QStringList bodyOf(const QString &file) {
    try {
      return paragraphsOf(file).mid(11);
    } catch (const wordproc::Error &e) {
      return {QStringLiteral("unreadable: ") + e.message()};
    }
  }

  void clickExport() { child<QPushButton>(w, "btnWORD")->click(); }
  // Exports the first transcript through the real office.
  void exportFirstThroughOffice() {
    UseOffice(m_office.get());
    searchAndChooseFirst();
    clickExport();
  }
  // Exports the first transcript through the real office, without a
  // message, and reads the document back.
  void exportAndRead(QVector<wordproc::ParagraphLook> &doc, QStringList &texts) {
    exportFirstThroughOffice();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    doc = m_office->readParagraphs(m_answer);
    for (const auto &p : doc) texts << p.text;
  }
  void searchAndChooseFirst() {
    child<QPushButton>(w, "btnSearch")->click();
    auto *grid = child<records::ListGrid>(w, "DBGrid");
    grid->setCurrentIndex(grid->model()->index(0, 0));
  }

  // Exports the first transcript, with a long text that keeps the office
  // busy, through the office of the profile, and sends it the signal once it
  // holds the template open: SIGKILL to every process of it, any other to
  // the office proper. Returns whether the signal was sent.
  bool exportHittingTheOffice(wordproc::LibreOfficeWriter *office, const QString &profile, int signal) {
    QString text;
    for (int i = 0; i < 3000; ++i) text += QStringLiteral("问：第%1个问题？\r\n答：是。\r\n").arg(i);
    SharedConnection().exec("UPDATE THXX SET thnr = ?", {text});
    office->start();
    UseOffice(office);
    searchAndChooseFirst();
    const QString templateLock = m_tf->path("提问模板/.~lock.询问模版.doc#");
    bool hit = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
      if (hit || !QFile::exists(templateLock)) return;
      for (qint64 pid : signal == SIGKILL ? officeProcesses(profile) : officeBinaries(profile))
        ::kill(pid_t(pid), signal);
      hit = true;
    });
    watch.start(0);
    clickExport();
    return hit;
  }

protected:
  void setUp() override {
    m_tf->loginAdmin();
    SharedConnection().exec("DELETE FROM THXX");
    insertTranscript("20260309001", "某公司事故案", "问：有何事？\r\n答：没有。\r\n以上属实。");
    m_fake.jobs.clear();
    m_fake.failWith.clear();
    m_dialogFiles.clear();
    m_answer = m_tf->path("导出文件/out.doc");
    QFile::remove(m_answer);  // left by an earlier case
    UseOffice(&m_fake);
    w = new TfrmSearchTHDX;
    w->show();
  }
  void tearDown() override { delete w; }

private slots:
  void initTestCase() {
    // As the program runs: what it and the office it starts write is owner-only.
    KeepFilesPrivate();
    gate::setTestMode(true);
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
    SetSaveDialogAnswer([this](QFileDialog *d) {
      m_dialogFiles << d->directory().absolutePath() + "/" + d->selectedFiles().value(0).section('/', -1);
      return m_answer;
    });
    m_office = wordproc::LoadLibreOfficeWriter(officeSettings(m_profile.path()));
  }
  void cleanupTestCase() {
    SetSaveDialogAnswer({});
    wordproc::SetOffice(nullptr);
    m_office->shutdown(false);
    delete m_tf;
  }

  void exportsThroughRealOffice() {
    exportFirstThroughOffice();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(m_dialogFiles, QStringList{m_tf->path("导出文件/某公司事故案.doc")});
    QCOMPARE(fileMode(m_answer), 0600);  // written by the office

    const QVector<wordproc::ParagraphLook> doc = m_office->readParagraphs(m_answer);
    QStringList texts;
    for (const auto &p : doc) texts << p.text;
    // The kit's template: particulars in its first paragraphs, the text from the 12th.
    QVERIFY2(texts.at(4).startsWith(QStringLiteral("被询问人：张三    性别：男    年龄：46")), qPrintable(texts.at(4)));
    QVERIFY2(texts.at(4).endsWith(QStringLiteral("出生日期：1980年3月7日")), qPrintable(texts.at(4)));
    QVERIFY2(texts.at(5).contains(QStringLiteral("政治面貌：    籍贯：   ")), qPrintable(texts.at(5)));
    QCOMPARE(texts.at(1), QStringLiteral("时间：2026年3月9日9时5分 至 2026年3月9日10时30分"));
    QVERIFY(!texts.join('\n').contains('#'));
    QCOMPARE(texts.mid(11), QStringList({"问：有何事？", "答：没有。", "    以上属实。"}));
    QVERIFY(doc.at(11).firstBold && !doc.at(11).secondBold);
    QVERIFY(doc.at(12).firstBold && !doc.at(12).secondBold);
    QVERIFY(!doc.at(13).firstBold);
    QVERIFY(child<QLabel>(w, "lblts")->isHidden());
    wordproc::SetOffice(&m_fake);
  }

  // Whatever locale the user's session names, the office the program starts
  // opens the template and writes the document under their Chinese names;
  // the document is read back.
  void exportsInEveryLocale_data() {
    QTest::addColumn<QStringList>("variables");
    for (const auto &row : UserLocale::nonUtf8()) QTest::newRow(row.first) << row.second;
  }
  void exportsInEveryLocale() {
    QFETCH(QStringList, variables);
    const UserLocale locale(variables);
    QTemporaryDir profile;
    std::unique_ptr<wordproc::LibreOfficeWriter> office = wordproc::LoadLibreOfficeWriter(officeSettings(profile.path()));
    const auto end = qScopeGuard([&office] { office->shutdown(false); });
    UseOffice(office.get());
    m_answer = m_tf->path("导出文件/某公司事故案.doc");
    QFile::remove(m_answer);
    searchAndChooseFirst();
    clickExport();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QStringList texts;
    for (const auto &p : office->readParagraphs(m_answer)) texts << p.text;
    QCOMPARE(texts.mid(11), QStringList({"问：有何事？", "答：没有。", "    以上属实。"}));
    QVERIFY2(texts.at(4).startsWith(QStringLiteral("被询问人：张三    性别：男")), qPrintable(texts.at(4)));
    wordproc::SetOffice(&m_fake);
  }

  // A pasted control character: the office would drop the whole body given
  // with it. A form feed begins a new page; the others are not shown.
  void controlCharactersInTheText_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<int>("newPageAt");  // the body paragraph that begins a page, or -1
    const QStringList joined{"问：有何事？", "答：没有。", "    以上属实。"};
    QTest::newRow("form feed") << "\f" << QStringList{"问：有何", "    事？", "答：没有。", "    以上属实。"} << 1;
    QTest::newRow("U+0001") << QString(QChar(0x01)) << joined << -1;
    QTest::newRow("U+000B") << "\v" << joined << -1;
    QTest::newRow("U+001F") << QString(QChar(0x1F)) << joined << -1;
  }
  void controlCharactersInTheText() {
    QFETCH(QString, control);
    QFETCH(QStringList, body);
    QFETCH(int, newPageAt);
    SharedConnection().exec("UPDATE THXX SET thnr = ?", {"问：有何" + control + "事？\r\n答：没有。\r\n以上属实。"});
    QVector<wordproc::ParagraphLook> doc;
    QStringList texts;
    exportAndRead(doc, texts);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(texts.mid(11), body);
    for (int i = 11; i < doc.size(); ++i) QCOMPARE(doc.at(i).newPage, i - 11 == newPageAt);
    QVERIFY(doc.at(11).firstBold && !doc.at(11).secondBold);
  }

  // A further interview of the case offers the same name; the office still
  // shows the first document under it. The second export replaces it and
  // the list stays open.
  void reExportOverOpenDocument() {
    PrivateDisplay display;  // the office shows its documents there
    QVERIFY(display.ok());
    QTemporaryDir profile;
    wordproc::OfficeSettings s = officeSettings(profile.path());
    s.headless = false;
    std::unique_ptr<wordproc::LibreOfficeWriter> shown = wordproc::LoadLibreOfficeWriter(s);
    const auto end = qScopeGuard([&shown] { shown->shutdown(false); });
    UseOffice(shown.get());
    m_answer = m_tf->path("导出文件/某公司事故案.doc");
    searchAndChooseFirst();
    clickExport();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(shown->openCopy(m_answer), wordproc::OpenCopy::Saved);

    insertTranscript("20260309002", "某公司事故案", "问：第二次询问？\r\n答：是。");
    searchAndChooseFirst();  // the newest first
    clickExport();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(m_dialogFiles, QStringList(2, m_answer));
    QVERIFY(w && w->isVisible());
    QCOMPARE(paragraphsOf(m_answer).mid(11), QStringList({"问：第二次询问？", "答：是。"}));
  }

  // A copy with the user's unsaved changes is closed only when the user agrees.
  void unsavedOpenCopyAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("jobs");
    QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
    QTest::newRow("no") << int(QMessageBox::No) << 0;
  }
  void unsavedOpenCopyAsks() {
    QFETCH(int, answer);
    QFETCH(int, jobs);
    m_fake.openState = wordproc::OpenCopy::Unsaved;
    gate::queueAnswer(QMessageBox::StandardButton(answer));
    searchAndChooseFirst();
    clickExport();
    m_fake.openState = wordproc::OpenCopy::None;
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, "文件" + QDir::toNativeSeparators(m_answer) +
                                    "已在LibreOffice中打开，其中的修改尚未保存。\n关闭它（放弃这些修改）并重新生成吗？");
    QCOMPARE(m_fake.jobs.size(), jobs);
    if (jobs) QVERIFY(m_fake.jobs.first().dropUnsavedCopy);
    QVERIFY(w && w->isVisible());
    QVERIFY(child<QLabel>(w, "lblts")->isHidden());
  }

  // A template that is no document (damaged) is refused, naming the file.
  void damagedTemplateRefused() {
    const QString tpl = m_tf->path("提问模板/询问模版.doc");
    QVERIFY(QFile::rename(tpl, tpl + ".away"));
    {
      QFile f(tpl);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QRandomGenerator gen(7);
      for (int i = 0; i < 20 * 1024; ++i) f.putChar(char(gen.bounded(256)));
    }
    exportFirstThroughOffice();
    QVERIFY(QFile::remove(tpl));
    QVERIFY(QFile::rename(tpl + ".away", tpl));
    QVERIFY2(gate::last().text.contains(QDir::toNativeSeparators(tpl)), qPrintable(gate::last().text));
    QVERIFY(!QFile::exists(m_answer));
  }

  // Without the office's plugin the program still runs; the export says
  // which file is missing, and names the package to install only when the
  // office itself is missing.
  void missingPluginSaysWhatIsMissing_data() {
    QTest::addColumn<bool>("officeInstalled");
    QTest::addColumn<QString>("expected");  // %1: the plugin's path
    QTest::newRow("office installed")
        << true << "连接服务器失败，错误原因：程序文件夹中缺少LibreOffice Writer的接口组件%1，请重新安装本程序！";
    QTest::newRow("no office") << false
                               << "连接服务器失败，错误原因：未找到LibreOffice Writer的接口组件%1，"
                                  "请先安装LibreOffice Writer（软件包 libreoffice-writer）！";
  }
  void missingPluginSaysWhatIsMissing() {
    QFETCH(bool, officeInstalled);
    QFETCH(QString, expected);
    QTemporaryDir empty;
    wordproc::OfficeSettings s;
    s.pluginDir = empty.path();
    if (!officeInstalled) s.programDir = empty.filePath("no-office");
    wordproc::ConfigureOffice(s);
    wordproc::SetOffice(nullptr);
    searchAndChooseFirst();
    clickExport();
    wordproc::ConfigureOffice(wordproc::OfficeSettings());
    QCOMPARE(gate::last().text, expected.arg(QDir::toNativeSeparators(empty.filePath("libtarvelon_libreoffice.so"))));
    QVERIFY(!QFile::exists(m_answer));
  }

  // An office that stops answering during the export (stopped with SIGSTOP)
  // ends the export after the limit with a message naming the file; the
  // window is handled meanwhile, and the office is ended.
  void stoppedOfficeEndsTheExport() {
    QTemporaryDir profile;
    const OfficeLeftovers leftovers({profile.path()});  // of the office ended here
    wordproc::OfficeSettings s = officeSettings(profile.path());
    s.answerTimeoutMs = 3000;
    std::unique_ptr<wordproc::LibreOfficeWriter> office = wordproc::LoadLibreOfficeWriter(s);
    const auto end = qScopeGuard([&office] { office->shutdown(false); });
    office->start();
    const QList<qint64> bins = officeBinaries(profile.path());
    QCOMPARE(bins.size(), 1);
    QCOMPARE(::kill(pid_t(bins.first()), SIGSTOP), 0);
    UseOffice(office.get());
    searchAndChooseFirst();
    int paints = 0;
    int waitShown = 0;  // ticks that found the wait label up
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] {
      ++paints;
      if (child<QLabel>(w, "lblts")->isVisible()) ++waitShown;
      w->update();
    });
    tick.start(100);
    QElapsedTimer clock;
    clock.start();
    clickExport();
    const qint64 took = clock.elapsed();
    tick.stop();
    QVERIFY2(took >= 2900 && took < 15000, qPrintable(QString::number(took)));
    QVERIFY2(paints >= 15, qPrintable(QString::number(paints)));
    QVERIFY2(waitShown >= 15, qPrintable(QString::number(waitShown)));
    QCOMPARE(gate::last().text, "连接服务器失败，错误原因：处理文件" + QDir::toNativeSeparators(m_answer) +
                                    "时LibreOffice在3秒内没有响应，已将其结束！");
    QVERIFY(!QFile::exists(m_answer));
    QCOMPARE(officeBinaries(profile.path()), QList<qint64>());
    QTRY_VERIFY(!w || !w->isVisible());
  }

  // The office killed (SIGKILL) in the middle of the export: the message
  // says that LibreOffice ended while the file was being made and that the
  // earlier file was kept; the earlier file and no lock of the dead office
  // stand beside it.
  void killedOfficeKeepsTheEarlierFile() {
    QTemporaryDir profile;
    std::unique_ptr<wordproc::LibreOfficeWriter> office =
        wordproc::LoadLibreOfficeWriter(officeSettings(profile.path()));
    const auto end = qScopeGuard([&] {
      KillProcessesWithProfile(profile.path());
      office->shutdown(false);
    });
    {
      QFile earlier(m_answer);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
    }
    QVERIFY(exportHittingTheOffice(office.get(), profile.path(), SIGKILL));
    QCOMPARE(gate::last().text, "连接服务器失败，错误原因：生成文件" + QDir::toNativeSeparators(m_answer) +
                                    "时LibreOffice意外结束，文件未能生成，原有的文件已保留！");
    QFile kept(m_answer);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
    QVERIFY(!QFile::exists(m_tf->path("提问模板/.~lock.询问模版.doc#")));
    QVERIFY(!QFile::exists(m_tf->path("导出文件/.~lock.out.doc#")));
    QCOMPARE(officeProcesses(profile.path()), QList<qint64>());
  }

  // The user's own office holds another document of the export's folder
  // while the program's office is killed in the middle of the export, or
  // stops answering and is ended at its limit: the user's document, its
  // lock, its office and what that office keeps outside its profile (the
  // sockets of its pipes, its temporary files) stay as they were.
  void usersOfficeUntouchedWhenOursEnds_data() {
    QTest::addColumn<int>("signal");  // what stops the program's office midway
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("time limit") << int(SIGSTOP);
  }
  void usersOfficeUntouchedWhenOursEnds() {
    QFETCH(int, signal);
    QTemporaryDir usersFolder;
    const QString usersProfile = usersFolder.filePath("profile");
    const QString usersDoc = m_tf->path("导出文件/用户的.doc");
    const QString usersLock = m_tf->path("导出文件/.~lock.用户的.doc#");
    const auto removeUsers = qScopeGuard([&] {
      QFile::remove(usersLock);
      QFile::remove(usersDoc);
    });
    QVERIFY(QFile::copy(m_tf->path("提问模板/询问模版.doc"), usersDoc));
    UsersOffice users(usersDoc, QProcessEnvironment::systemEnvironment(),
                      {"-env:UserInstallation=" + QUrl::fromLocalFile(usersProfile).toString()});
    QVERIFY(users.started());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(usersLock), 30000);
    const QList<qint64> usersProcesses = officeProcesses(usersProfile);
    // What it keeps outside its profile: its sockets and its temporary files.
    QStringList kept = OfficeSocketFiles(usersProcesses);
    QVERIFY(!kept.isEmpty());
    for (qint64 pid : officeBinaries(usersProfile)) {
      QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
      QVERIFY(environ.open(QIODevice::ReadOnly));
      for (const QByteArray &entry : environ.readAll().split('\0'))
        if (entry.startsWith("TMPDIR=")) {
          const QDir temp(QFile::decodeName(entry.mid(7)));
          for (const QString &name : temp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            kept << temp.filePath(name);
        }
    }
    const QByteArray usersBytes = bytesOf(usersDoc);
    const QByteArray usersLockBytes = bytesOf(usersLock);

    QTemporaryDir profile;
    const OfficeLeftovers leftovers({profile.path()});  // of the office ended here
    wordproc::OfficeSettings s = officeSettings(profile.path());
    s.answerTimeoutMs = 3000;
    std::unique_ptr<wordproc::LibreOfficeWriter> office = wordproc::LoadLibreOfficeWriter(s);
    const auto end = qScopeGuard([&] {
      KillProcessesWithProfile(profile.path());
      office->shutdown(false);
    });
    QVERIFY(exportHittingTheOffice(office.get(), profile.path(), signal));
    QVERIFY2(gate::last().text.contains(signal == SIGKILL ? "LibreOffice意外结束" : "LibreOffice在3秒内没有响应"),
             qPrintable(gate::last().text));
    QTRY_COMPARE(officeProcesses(profile.path()), QList<qint64>());
    QVERIFY(!QFile::exists(m_tf->path("提问模板/.~lock.询问模版.doc#")));

    QCOMPARE(officeProcesses(usersProfile), usersProcesses);
    QCOMPARE(bytesOf(usersLock), usersLockBytes);
    QCOMPARE(bytesOf(usersDoc), usersBytes);
    for (const QString &path : kept) QVERIFY2(QFileInfo::exists(path), qPrintable(path));
  }

  // A lock file beside the target: one left by an office of this user and
  // computer that was killed goes, and the export writes the file; one held
  // by an office still running, or by another computer, keeps the file as it
  // is and names who holds it.
  void lockOfTheTarget_data() {
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("written");
    QTest::newRow("office of this user killed") << "killed" << true;
    QTest::newRow("office of this user running") << "running" << false;
    QTest::newRow("another computer") << "other host" << false;
    // The office would refuse the template too; it is only read.
    QTest::newRow("template, office of this user gone") << "template" << true;
  }
  void lockOfTheTarget() {
    QFETCH(QString, holder);
    QFETCH(bool, written);
    PrivateDisplay display;  // the user's office shows the document there
    QVERIFY(display.ok());
    QTemporaryDir userProfile;
    // The temporary files of the user's office, which a killed office
    // leaves, go to a folder of the row's own.
    QTemporaryDir officeTemp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(officeTemp.path()));
    const auto restoreTemp = qScopeGuard([&oldTemp] {
      if (oldTemp.isNull()) qunsetenv("TMPDIR");
      else qputenv("TMPDIR", oldTemp);
    });
    wordproc::OfficeSettings s = officeSettings(userProfile.path());
    s.headless = false;
    std::unique_ptr<wordproc::LibreOfficeWriter> users = wordproc::LoadLibreOfficeWriter(s);
    const QString lock = holder == "template" ? m_tf->path("提问模板/.~lock.询问模版.doc#")
                                              : m_tf->path("导出文件/.~lock.out.doc#");
    // Whatever the row ends in, its office and what it leaves go (its lock
    // and the sockets of a killed one once the office is gone), so the next
    // row starts as this one did.
    QStringList sockets;
    const auto removeLeft = qScopeGuard([&lock, &sockets] {
      QFile::remove(lock);
      for (const QString &socket : sockets) QFile::remove(socket);
    });
    const auto end = qScopeGuard([&] {
      sockets << OfficeSocketFiles(officeProcesses(userProfile.path()));
      users->shutdown(false);
    });
    if (holder == "template") {
      QFile earlier(m_answer);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      QFile f(lock);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // As an office of this user and computer that crashed leaves it.
      f.write(QStringLiteral(",root,%1,12.12.2026 10:00,file://%2/gone-profile;")
                  .arg(QSysInfo::machineHostName(), userProfile.path())
                  .toUtf8());
    } else if (holder == "other host") {
      QFile earlier(m_answer);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
      earlier.close();
      QFile f(lock);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(",bob,otherhost,12.12.2026 10:00,file:///home/bob/.config/libreoffice/4;");
    } else {
      // The user opened the document in an office of their own.
      try {
        users->produce({m_tf->path("提问模板/询问模版.doc"), m_answer, QString(), {}});
      } catch (const wordproc::Error &e) {
        QFAIL(qPrintable(e.message()));
      }
      QVERIFY(QFile::exists(lock));
      if (holder == "killed") {
        sockets = OfficeSocketFiles(officeProcesses(userProfile.path()));
        for (qint64 pid : officeProcesses(userProfile.path())) ::kill(pid_t(pid), SIGKILL);
        QTRY_COMPARE(officeProcesses(userProfile.path()), QList<qint64>());
        // A killed office leaves the process list a moment before its last
        // thread closes its pipes; until then it still answers on them.
        QTRY_VERIFY(std::none_of(sockets.cbegin(), sockets.cend(), SocketListenedOn));
        QVERIFY(QFile::exists(lock));
      }
    }
    const QByteArray before = bytesOf(m_answer);

    exportFirstThroughOffice();
    if (written) {
      QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
      QCOMPARE(bodyOf(m_answer), QStringList({"问：有何事？", "答：没有。", "    以上属实。"}));
      QVERIFY(!QFile::exists(lock));
    } else {
      const QString who = holder == "other host" ? QStringLiteral("bob在otherhost") : "root在" + QSysInfo::machineHostName();
      QCOMPARE(gate::last().text, "文件" + QDir::toNativeSeparators(m_answer) + "正由" + who + "上打开，请先在那里关闭它。");
      QCOMPARE(bytesOf(m_answer), before);
      QVERIFY(QFile::exists(lock));
      QVERIFY(w && w->isVisible());
    }
  }

  // A document the user opened in an office of their own, started from a
  // shell: without naming a profile, that office keeps it below its
  // XDG_CONFIG_HOME, or below its HOME (in HOME itself where no .config can
  // be made there); or it names its profile through a variable of its
  // environment, or through a link that is removed while it runs; or the
  // office runs under a name of the user's; it is known by its pipe's
  // socket in /tmp or, where that was removed, by its process. While it
  // runs, stopped too, the export names the holder and leaves every byte of
  // the file and the office as they were; once it is killed (its lock and
  // its pipe's socket left as a crash leaves them), its lock is stale and
  // the export writes the file.
  void targetOpenInUsersOwnOffice_data() {
    QTest::addColumn<QString>("variable");  // set to a folder of the row's own ("%1")
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("made");         // what the row lays in its folder first
    QTest::addColumn<bool>("socketRemoved");  // the office's sockets removed from /tmp while it runs
    QTest::newRow("XDG_CONFIG_HOME set") << "XDG_CONFIG_HOME" << "%1" << QStringList() << "" << false;
    QTest::newRow("another HOME") << "HOME" << "%1" << QStringList() << "" << false;
    QTest::newRow("profile named through a variable")
        << "USER_PROFILE" << "file://%1" << QStringList{"-env:UserInstallation=$USER_PROFILE"} << "" << false;
    for (const bool removed : {false, true}) {
      const char *const tail = removed ? ", its sockets removed" : "";
      QTest::addRow("HOME where .config cannot be made%s", tail)
          << "HOME" << "%1" << QStringList() << ".config file" << removed;
      QTest::addRow("office under another name%s", tail)
          << "XDG_CONFIG_HOME" << "%1" << QStringList() << "office link" << removed;
      QTest::addRow("profile through a link removed meanwhile%s", tail)
          << "XDG_CONFIG_HOME" << "%1" << QStringList{"-env:UserInstallation=file://%1/link"} << "profile link"
          << removed;
    }
    // The office writes its settings again to the way it was given: the
    // removed link comes back as a folder of that name.
    QTest::newRow("profile through a link since a new folder, its sockets removed")
        << "XDG_CONFIG_HOME" << "%1" << QStringList{"-env:UserInstallation=file://%1/link"} << "profile link, new folder"
        << true;
    QTest::newRow("office stopped") << "XDG_CONFIG_HOME" << "%1" << QStringList() << "stopped" << false;
  }
  void targetOpenInUsersOwnOffice() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QStringList, arguments);
    QFETCH(QString, made);
    QFETCH(bool, socketRemoved);
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_CONFIG_HOME");
    env.insert(variable, value.arg(folder.path()));
    for (QString &argument : arguments)
      if (argument.contains(QLatin1String("%1"))) argument = argument.arg(folder.path());
    QString program = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    if (made == ".config file") {
      QFile file(folder.filePath(".config"));
      QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (made == "office link") {
      // The office proper, started through a link of another name; a first
      // start on a new profile ends asking to be started again.
      QVERIFY(QFile::link("/usr/lib/libreoffice/program/soffice.bin", folder.filePath("writer-office")));
      program = folder.filePath("start-office");
      QFile script(program);
      QVERIFY(script.open(QIODevice::WriteOnly));
      script.write(QStringLiteral("#!/bin/sh\n\"%1\" \"$@\"\n[ $? = 81 ] && exec \"%1\" \"$@\"\n")
                       .arg(folder.filePath("writer-office"))
                       .toUtf8());
      script.close();
      script.setPermissions(script.permissions() | QFile::ExeOwner);
    } else if (made.startsWith("profile link")) {
      QVERIFY(QDir(folder.path()).mkdir("profile"));
      QVERIFY(QFile::link(folder.filePath("profile"), folder.filePath("link")));
    }
    const QString lock = m_tf->path("导出文件/.~lock.out.doc#");
    const auto removeLock = qScopeGuard([&lock] { QFile::remove(lock); });
    QVERIFY(QFile::copy(m_tf->path("提问模板/询问模版.doc"), m_answer));
    UsersOffice users(m_answer, env, arguments, program);
    QVERIFY(users.started());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 30000);
    if (made.startsWith("profile link")) QVERIFY(QFile::remove(folder.filePath("link")));
    if (made == "profile link, new folder") QVERIFY(QDir(folder.path()).mkpath("link/user"));
    if (made == "stopped") QVERIFY(users.stop());
    if (socketRemoved)  // as a clean-up of /tmp does
      for (const QString &socket : OfficeSocketFiles(users.processes())) QVERIFY(QFile::remove(socket));
    const QByteArray before = bytesOf(m_answer);
    // The office proper, whatever name it runs under (helpers of its start come and go).
    auto officeProper = [&users] {
      QList<qint64> out;
      for (qint64 pid : users.processes())
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith("/soffice.bin")) out << pid;
      return out;
    };
    const QList<qint64> running = officeProper();
    QCOMPARE(running.size(), 1);

    exportFirstThroughOffice();
    QCOMPARE(gate::last().text, "文件" + QDir::toNativeSeparators(m_answer) + "正由root在" +
                                    QSysInfo::machineHostName() + "上打开，请先在那里关闭它。");
    QCOMPARE(bytesOf(m_answer), before);
    QVERIFY(QFile::exists(lock));
    QVERIFY(w && w->isVisible());
    QCOMPARE(officeProper(), running);  // asked through its pipe, not disturbed

    QVERIFY(users.kill());
    QVERIFY(QFile::exists(lock));  // left as a crash leaves it
    gate::clear();
    clickExport();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(bodyOf(m_answer), QStringList({"问：有何事？", "答：没有。", "    以上属实。"}));
    QVERIFY(!QFile::exists(lock));
  }

  // A value typed on several lines fills its gap as one line, as the print
  // shows it; characters of the private-use area (offices keep characters
  // of rare names there) reach the document in the values and the text.
  void valuesAndTextAsTyped_data() {
    QTest::addColumn<QString>("position");  // the stored position (职务)
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedPosition");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QStringList>("expectedBody");
    QString own;
    for (ushort u = 0xE000; u <= 0xE005; ++u) own += QChar(u);
    const QStringList plainBody{"问：有何事？", "答：没有。", "    以上属实。"};
    QTest::newRow("CR LF") << "某厂\r\n车间主任" << "张三" << "问：有何事？\r\n答：没有。\r\n以上属实。"
                           << "某厂 车间主任" << "张三" << plainBody;
    QTest::newRow("LF") << "某厂\n车间主任" << "张三" << "问：有何事？\r\n答：没有。\r\n以上属实。"
                        << "某厂 车间主任" << "张三" << plainBody;
    QTest::newRow("U+2028") << "某厂" + QString(QChar(0x2028)) + "车间主任" << "张三"
                            << "问：有何事？\r\n答：没有。\r\n以上属实。" << "某厂 车间主任" << "张三" << plainBody;
    QTest::newRow("U+2029") << "某厂" + QString(QChar(0x2029)) + "车间主任" << "张三"
                            << "问：有何事？\r\n答：没有。\r\n以上属实。" << "某厂 车间主任" << "张三" << plainBody;
    QTest::newRow("private use") << "车间主任" << "张" + own << "问：" + own + "\r\n答：" + own + "\r\n" + own
                                 << "车间主任" << "张" + own
                                 << QStringList{"问：" + own, "答：" + own, "    " + own};
  }
  void valuesAndTextAsTyped() {
    QFETCH(QString, position);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, expectedPosition);
    QFETCH(QString, expectedName);
    QFETCH(QStringList, expectedBody);
    SharedConnection().exec("UPDATE THXX SET thdx_zw = ?, thdx_xm = ?, thnr = ?", {position, name, text});
    QVector<wordproc::ParagraphLook> doc;
    QStringList texts;
    exportAndRead(doc, texts);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(texts.at(4).startsWith("被询问人：" + expectedName + "    性别：男"), qPrintable(texts.at(4)));
    QVERIFY2(texts.join('\n').contains("职务：" + expectedPosition), qPrintable(texts.join('\n')));
    QCOMPARE(texts.mid(11), expectedBody);
    QVERIFY(doc.at(11).firstBold && !doc.at(11).secondBold);
    QVERIFY(doc.at(12).firstBold && !doc.at(12).secondBold);
    QVERIFY(!doc.at(13).firstBold);
  }

  void jobOfTheChosenTranscript() {
    longDatetime = "0";
    searchAndChooseFirst();
    clickExport();
    QCOMPARE(m_fake.jobs.size(), 1);
    const wordproc::DocumentJob &job = m_fake.jobs.first();
    QCOMPARE(job.templatePath, m_tf->path("提问模板/询问模版.doc"));
    QCOMPARE(job.targetPath, m_answer);
    QCOMPARE(job.caption, QStringLiteral("询问笔录"));
    QVERIFY(job.content.replacements.contains(wordproc::Replacement{"#THSJ", "2026年3月9日"}));
    QCOMPARE(job.content.body.size(), 3);
    longDatetime = "1";
  }

  void refusesWithoutRow() {
    clickExport();  // before any search
    QCOMPARE(gate::last().text, QStringLiteral("请选择询问记录！"));
    QVERIFY(m_dialogFiles.isEmpty());
    QVERIFY(m_fake.jobs.isEmpty());
  }

  void refusesWhileEditorShows() {
    searchAndChooseFirst();
    applife::EditorHooks hooks;
    hooks.showing = [] { return true; };
    applife::setEditorHooks(hooks);
    clickExport();
    applife::clearEditorHooks();
    QCOMPARE(gate::last().text, QStringLiteral("请先关闭询问笔录窗口！"));
    QVERIFY(m_dialogFiles.isEmpty());
    QVERIFY(m_fake.jobs.isEmpty());
  }

  void deletedRowGivesNoMatch() {
    searchAndChooseFirst();
    SharedConnection().exec("DELETE FROM THXX");
    clickExport();
    QCOMPARE(child<QLabel>(w, "lblResult")->text(), QStringLiteral(" 0 条匹配记录"));
    QVERIFY(m_dialogFiles.isEmpty());
  }

  void cancelledDialogDoesNothing() {
    m_answer.clear();
    searchAndChooseFirst();
    clickExport();
    QCOMPARE(m_dialogFiles.size(), 1);
    QVERIFY(m_fake.jobs.isEmpty());
    QVERIFY(gate::shown().isEmpty());
  }

  void missingTemplateStopsOnlyTheExport() {
    const QString tpl = m_tf->path("提问模板/询问模版.doc");
    QVERIFY(QFile::rename(tpl, tpl + ".away"));
    searchAndChooseFirst();
    clickExport();
    QVERIFY(QFile::rename(tpl + ".away", tpl));
    QCOMPARE(gate::last().text, QStringLiteral("文件不存在：") + QDir::toNativeSeparators(tpl));
    QVERIFY(m_dialogFiles.isEmpty());
    QVERIFY(m_fake.jobs.isEmpty());
    QVERIFY(!applife::terminated());
    QVERIFY(w && w->isVisible());
  }

  void missingExportFolderIsMade() {
    QVERIFY(QDir(m_tf->path("导出文件")).removeRecursively());
    searchAndChooseFirst();
    clickExport();
    QVERIFY(QFileInfo(m_tf->path("导出文件")).isDir());
    QCOMPARE(fileMode(m_tf->path("导出文件")), 0700);
    QCOMPARE(m_fake.jobs.size(), 1);
  }

  void failureIsReportedAndClosesTheList() {
    m_fake.failWith = QStringLiteral("未找到LibreOffice Writer，请先安装LibreOffice Writer（软件包 libreoffice-writer）！");
    searchAndChooseFirst();
    clickExport();
    QCOMPARE(gate::last().text, QStringLiteral("连接服务器失败，错误原因：") + m_fake.failWith);
    QTRY_VERIFY(!w || !w->isVisible());
  }
};

QTEST_MAIN(TestWordExport)
#include "tst_wordexport.moc"
