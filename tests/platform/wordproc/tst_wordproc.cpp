// The word processor against a real headless LibreOffice (one office for the
// whole program): a small template is filled and the document read back.
#include "platform/wordproc/LibreOfficeWriter.h"
#include "support/HeldDescriptors.h"
#include "support/OfficeLeftovers.h"
#include "support/OfficeProcesses.h"
#include "support/PrivateDisplay.h"
#include "support/WatchedProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>
#include <memory>

using namespace wordproc;

namespace {

// A flat OpenDocument text with one paragraph per line.
void writeTemplate(const QString &path, const QStringList &paragraphs) {
  QString body;
  for (const QString &p : paragraphs)
    body += QStringLiteral("<text:p>%1</text:p>\n").arg(p.toHtmlEscaped());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
              "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
              "<office:body><office:text>\n%1</office:text></office:body></office:document>\n")
              .arg(body)
              .toUtf8());
}

QStringList textsOf(const QVector<ParagraphLook> &doc) {
  QStringList out;
  for (const ParagraphLook &p : doc) out << p.text;
  return out;
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The offices of this user that run with the given profile.
int officesWithProfile(const QString &profile) { return int(ProcessesWithProfile(profile, false).size()); }

QList<qint64> officeBinaries(const QString &profile) { return ProcessesWithProfile(profile, true); }

// What a running office keeps outside its profile: the sockets of its pipes
// and its temporary files ("lu<pid>…" in the folder its TMPDIR names).
QStringList officeLeavings(const QList<qint64> &offices) {
  QStringList out = OfficeSocketFiles(offices);
  for (qint64 pid : offices) {
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly)) continue;
    QString temp = QStringLiteral("/tmp");
    for (const QByteArray &entry : environ.readAll().split('\0'))
      if (entry.startsWith("TMPDIR=")) temp = QFile::decodeName(entry.mid(7));
    const QDir dir(temp);
    for (const QString &name : dir.entryList({QStringLiteral("lu%1*").arg(pid)}, QDir::AllEntries | QDir::Hidden))
      out << dir.filePath(name);
  }
  return out;
}

// Run as a child of the test (argument "--as-program"), the test binary
// stands in for one run of the program, with the program's own office: it
// asks whether the target is open, writes the document over it (dropping
// unsaved changes only when told, as the user's answer), and ends as the
// program ends, leaving the office to the documents it shows.
int runAsProgram(const QStringList &args) {
  // profile, template, target, value, "drop" or "keep"
  OfficeSettings s;
  s.profileDir = args.at(0);
  s.pluginDir = TARVELON_PLUGIN_DIR;
  ConfigureOffice(s);
  QTextStream out(stdout);
  int rc = 0;
  try {
    const OpenCopy copy = Office().openCopy(args.at(2));
    out << (copy == OpenCopy::None ? "None" : copy == OpenCopy::Saved ? "Saved" : "Unsaved") << "\n";
    DocumentJob job{args.at(1), args.at(2), QString(), {{{"#XM", args.at(3)}}, {}}};
    job.dropUnsavedCopy = args.at(4) == "drop";
    Office().produce(job);
  } catch (const Error &e) {
    out << e.message() << "\n";
    rc = 1;
  }
  ShutdownOffice();
  return rc;
}

} // namespace

class TestWordProc : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void fillsTagsInOnePass();
  void appendsBodyAfterLastParagraph_data();
  void appendsBodyAfterLastParagraph();
  void writesWordFormats_data();
  void writesWordFormats();
  void failureLeavesNoFile();
  void failureKeepsEarlierFile();
  void missingTemplate();
  void missingOffice();
  void restartsAfterOfficeWentAway();
  void officeHoldsNoneOfOurDescriptors();
  void brokenPipeIsAnError();
  void controlCharacters_data();
  void controlCharacters();
  void formFeedBeginsNewPage();
  void damagedTemplateRefused_data();
  void damagedTemplateRefused();
  void rewritesDocumentItHoldsOpen();
  void pluginNotFound_data();
  void pluginNotFound();
  void officeCannotStart_data();
  void officeCannotStart();
  void programLinksNoOfficeLibrary();
  void unansweringOfficeIsEnded_data();
  void unansweringOfficeIsEnded();
  void officeKilledMidway_data();
  void officeKilledMidway();
  void laterRunReusesTheOffice_data();
  void laterRunReusesTheOffice();
  void officeOfTheProfileTakesTheWork();
  void privateUseCharactersReachTheDocument();
  void profilePerProgramFolder();

private:
  QString path(const QString &name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
  std::unique_ptr<LibreOfficeWriter> m_office;
};

void TestWordProc::initTestCase() {
  QVERIFY(m_dir.isValid());
  OfficeSettings s;
  s.headless = true;
  s.profileDir = path("profile");
  s.pluginDir = TARVELON_PLUGIN_DIR;
  m_office = LoadLibreOfficeWriter(s);
  m_office->start();
  QVERIFY(m_office->running());
}

void TestWordProc::cleanupTestCase() {
  m_office->shutdown(false);
  QVERIFY(!m_office->running());
}

void TestWordProc::fillsTagsInOnePass() {
  writeTemplate(path("tags.fodt"), {"姓名：<#XM> 性别：#XB", "单位：#dw（#BADW）", "日期：#yyyymmdd #NONE"});
  DocumentJob job;
  job.templatePath = path("tags.fodt");
  job.targetPath = path("tags.doc");
  // A value holding a later tag keeps it; "<#XM>" goes with its brackets.
  job.content.replacements = {{"<#XM>", "张三#XB"}, {"#XM", "x"}, {"#XB", "男"},
                              {"#DW", "安监局"},    {"#BADW", "办案单位"}, {"#yyyymmdd", "2026年12月12日"}};
  m_office->produce(job);
  QCOMPARE(textsOf(m_office->readParagraphs(job.targetPath)),
           QStringList({"姓名：张三#XB 性别：男", "单位：安监局（办案单位）", "日期：2026年12月12日 #NONE"}));
  // The template itself is never changed.
  QCOMPARE(textsOf(m_office->readParagraphs(job.templatePath)).first(), QStringLiteral("姓名：<#XM> 性别：#XB"));
}

void TestWordProc::appendsBodyAfterLastParagraph_data() {
  QTest::addColumn<QStringList>("templateParagraphs");
  QTest::addColumn<QStringList>("expected");
  // The body takes an empty last paragraph; after a written one it opens its own.
  QTest::newRow("empty last paragraph") << QStringList{"标题", "说明", ""}
                                        << QStringList{"标题", "说明", "问：你好", "答：好", "    其他"};
  QTest::newRow("written last paragraph") << QStringList{"标题"}
                                          << QStringList{"标题", "问：你好", "答：好", "    其他"};
}

void TestWordProc::appendsBodyAfterLastParagraph() {
  QFETCH(QStringList, templateParagraphs);
  QFETCH(QStringList, expected);
  writeTemplate(path("body.fodt"), templateParagraphs);
  DocumentJob job;
  job.templatePath = path("body.fodt");
  job.targetPath = path("body.doc");
  job.content.body = {{"问：你好", true}, {"答：好", true}, {"    其他", false}};
  m_office->produce(job);
  const QVector<ParagraphLook> doc = m_office->readParagraphs(job.targetPath);
  QCOMPARE(textsOf(doc), expected);
  const int first = expected.size() - 3;
  for (int i = first; i < first + 2; ++i) {
    QVERIFY2(doc.at(i).firstBold, qPrintable(doc.at(i).text));
    QVERIFY2(!doc.at(i).secondBold, qPrintable(doc.at(i).text));
  }
  QVERIFY(!doc.at(first + 2).firstBold);
}

void TestWordProc::writesWordFormats_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("magic");
  QTest::newRow("doc") << "out.doc" << QByteArray("\xD0\xCF\x11\xE0", 4);  // compound file
  QTest::newRow("docx") << "out.docx" << QByteArray("PK");
}

void TestWordProc::writesWordFormats() {
  QFETCH(QString, name);
  QFETCH(QByteArray, magic);
  writeTemplate(path("fmt.fodt"), {"#XM"});
  DocumentJob job;
  job.templatePath = path("fmt.fodt");
  job.targetPath = path(name);
  job.content.replacements = {{"#XM", "张三"}};
  m_office->produce(job);
  QFile f(job.targetPath);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.read(magic.size()), magic);
  QCOMPARE(textsOf(m_office->readParagraphs(job.targetPath)), QStringList{"张三"});
}

void TestWordProc::failureLeavesNoFile() {
  writeTemplate(path("模板.fodt"), {"#XM"});
  DocumentJob job;
  job.templatePath = path("模板.fodt");
  // A file stands where the target's folder should be.
  job.targetPath = path("模板.fodt/导出.doc");
  try {
    m_office->produce(job);
    QFAIL("writing into a missing folder succeeded");
  } catch (const Error &e) {
    // What failed and the file's real path, not the office's address of it.
    QVERIFY2(e.message().startsWith(QStringLiteral("保存文件失败（") + QDir::toNativeSeparators(job.targetPath) + "）"),
             qPrintable(e.message()));
    QVERIFY2(!e.message().contains("%E"), qPrintable(e.message()));
  }
  QVERIFY(!QFile::exists(job.targetPath));
  // The office is still there for the next document.
  job.targetPath = path("after-failure.doc");
  m_office->produce(job);
  QVERIFY(QFile::exists(job.targetPath));
}

void TestWordProc::failureKeepsEarlierFile() {
  // A template that is a spreadsheet, not a text document, fails after the
  // target was set aside: the earlier file comes back unchanged.
  QFile earlier(path("keep.doc"));
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  QFile bad(path("sheet.fods"));
  QVERIFY(bad.open(QIODevice::WriteOnly));
  bad.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:body><office:spreadsheet/></office:body></office:document>");
  bad.close();
  DocumentJob job;
  job.templatePath = bad.fileName();
  job.targetPath = earlier.fileName();
  QVERIFY_THROWS_EXCEPTION(Error, m_office->produce(job));
  QVERIFY(earlier.open(QIODevice::ReadOnly));
  QCOMPARE(earlier.readAll(), QByteArray("earlier"));
  QVERIFY(!QFile::exists(job.targetPath + ".tarvelon-old"));
}

void TestWordProc::missingTemplate() {
  DocumentJob job;
  job.templatePath = path("missing.doc");
  job.targetPath = path("x.doc");
  try {
    m_office->produce(job);
    QFAIL("a missing template succeeded");
  } catch (const Error &e) {
    QVERIFY(e.message().contains(QStringLiteral("模板文件不存在")));
  }
  QVERIFY(!QFile::exists(job.targetPath));
}

void TestWordProc::missingOffice() {
  OfficeSettings s;
  s.programDir = path("no-office");
  s.headless = true;
  s.pluginDir = TARVELON_PLUGIN_DIR;
  std::unique_ptr<LibreOfficeWriter> none = LoadLibreOfficeWriter(s);
  writeTemplate(path("t2.fodt"), {"x"});
  QElapsedTimer clock;
  clock.start();
  try {
    none->produce({path("t2.fodt"), path("y.doc"), QString(), {}});
    QFAIL("producing without an office succeeded");
  } catch (const Error &e) {
    QVERIFY2(e.message().contains(QStringLiteral("libreoffice-writer")), qPrintable(e.message()));
  }
  QVERIFY(clock.elapsed() < 5000);
}

void TestWordProc::restartsAfterOfficeWentAway() {
  // The user may end the office (close its last window); the next document
  // starts a new one.
  m_office->shutdown(false);
  QVERIFY(!m_office->running());
  writeTemplate(path("again.fodt"), {"#XM"});
  m_office->produce({path("again.fodt"), path("again.doc"), QString(), {{{"#XM", "再次"}}, {}}});
  QCOMPARE(textsOf(m_office->readParagraphs(path("again.doc"))), QStringList{"再次"});
}

// The office started while this process holds a recording, a socket pair
// and a pipe open holds none of them, nor does its launcher.
void TestWordProc::officeHoldsNoneOfOurDescriptors() {
  const HeldDescriptors held(path("录像.asf"));
  QVERIFY(held.ok());
  m_office->shutdown(false);
  writeTemplate(path("held.fodt"), {"#XM"});
  m_office->produce({path("held.fodt"), path("held.doc"), QString(), {{{"#XM", "持有"}}, {}}});
  QCOMPARE(textsOf(m_office->readParagraphs(path("held.doc"))), QStringList{"持有"});
  const QList<qint64> office = ProcessesWithProfile(path("profile"), false);
  QVERIFY(!office.isEmpty());
  for (qint64 pid : office) QCOMPARE(held.heldBy(pid), QStringList());
}

void TestWordProc::controlCharacters_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("shown");  // what stands between 甲 and 乙 afterwards
  QTest::newRow("form feed") << "\f" << "";
  QTest::newRow("U+0001") << QString(QChar(0x01)) << "";
  QTest::newRow("U+000B") << "\v" << "";
  QTest::newRow("U+001F") << QString(QChar(0x1F)) << "";
  QTest::newRow("U+007F") << QString(QChar(0x7F)) << "";
  QTest::newRow("line separator") << QString(QChar(0x2028)) << "";
  QTest::newRow("tab stays") << "\t" << "\t";
}

// The office drops a whole inserted text that holds one character it cannot
// show; every other character of the body and the values reaches the file.
void TestWordProc::controlCharacters() {
  QFETCH(QString, control);
  QFETCH(QString, shown);
  writeTemplate(path("ctl.fodt"), {"姓名：#XM", ""});
  DocumentJob job;
  job.templatePath = path("ctl.fodt");
  job.targetPath = path("ctl.doc");
  job.content.replacements = {{"#XM", "张" + control + "三"}};
  job.content.body = {{"问：甲" + control + "乙", true}, {"答：好", true}, {"    以上属实", false}};
  QVERIFY_THROWS_NO_EXCEPTION(m_office->produce(job));
  const QVector<ParagraphLook> doc = m_office->readParagraphs(job.targetPath);
  QCOMPARE(textsOf(doc), QStringList({"姓名：张" + shown + "三", "问：甲" + shown + "乙", "答：好", "    以上属实"}));
  QVERIFY(doc.at(1).firstBold && !doc.at(1).secondBold);
  QVERIFY(doc.at(2).firstBold);
}

void TestWordProc::formFeedBeginsNewPage() {
  writeTemplate(path("page.fodt"), {"标题"});
  DocumentJob job;
  job.templatePath = path("page.fodt");
  job.targetPath = path("page.doc");
  job.content.body = {{"问：一", true}, {"答：二", true, true}, {"    三", false}};
  QVERIFY_THROWS_NO_EXCEPTION(m_office->produce(job));
  const QVector<ParagraphLook> doc = m_office->readParagraphs(job.targetPath);
  QCOMPARE(textsOf(doc), QStringList({"标题", "问：一", "答：二", "    三"}));
  QVERIFY(!doc.at(1).newPage);
  QVERIFY(doc.at(2).newPage && doc.at(2).firstBold && !doc.at(2).secondBold);
  QVERIFY(!doc.at(3).newPage);
}

void TestWordProc::damagedTemplateRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QByteArray random(20 * 1024, '\0');
  QRandomGenerator gen(19);
  for (char &c : random) c = char(gen.bounded(256));
  QTest::newRow("random bytes") << "询问模版.doc" << random;
  QTest::newRow("empty file") << "呈请立案报告书.doc" << QByteArray();
  // A sound document that holds none of the tags.
  QTest::newRow("no tags") << "无标记.fodt" << QByteArray();
}

void TestWordProc::damagedTemplateRefused() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  const QString tpl = path(name);
  if (name.endsWith(".fodt"))
    writeTemplate(tpl, {"标题", "正文"});
  else
    writeBytes(tpl, bytes);
  DocumentJob job;
  job.templatePath = tpl;
  job.targetPath = path("damaged.doc");
  job.content.replacements = {{"#XM", "张三"}, {"#yyyymmdd", "2026年12月12日"}};
  job.content.body = {{"问：你好", true}};
  try {
    m_office->produce(job);
    QFAIL("a damaged template was filled");
  } catch (const Error &e) {
    QVERIFY2(e.message().contains(QDir::toNativeSeparators(tpl)), qPrintable(e.message()));
  }
  QVERIFY(!QFile::exists(job.targetPath));
}

// The writer is loaded (initTestCase): a write into a pipe whose reader went
// away, as the bridge's to an office that ended, is an error the call sees,
// not SIGPIPE ending the program.
void TestWordProc::brokenPipeIsAnError() {
  int fds[2];
  QCOMPARE(::pipe(fds), 0);
  ::close(fds[0]);
  errno = 0;
  const ssize_t written = ::write(fds[1], "x", 1);
  const int error = errno;
  ::close(fds[1]);
  QCOMPARE(written, ssize_t(-1));
  QCOMPARE(error, EPIPE);
}

// An office that shows the documents it writes refuses to write over one it
// holds open: the open copy is closed first, and the new document written.
void TestWordProc::rewritesDocumentItHoldsOpen() {
  PrivateDisplay display;
  QVERIFY(display.ok());
  OfficeSettings s;
  s.profileDir = path("profile-open");
  s.pluginDir = TARVELON_PLUGIN_DIR;
  std::unique_ptr<LibreOfficeWriter> office = LoadLibreOfficeWriter(s);
  const auto end = qScopeGuard([&office] { office->shutdown(false); });
  writeTemplate(path("again.fodt"), {"#XM"});
  const QString target = path("某公司事故案.doc");
  QVERIFY_THROWS_NO_EXCEPTION(office->produce({path("again.fodt"), target, QString(), {{{"#XM", "第一次"}}, {}}}));
  QCOMPARE(office->openCopy(target), OpenCopy::Saved);
  QCOMPARE(office->openCopy(path("other.doc")), OpenCopy::None);
  QVERIFY_THROWS_NO_EXCEPTION(office->produce({path("again.fodt"), target, QString(), {{{"#XM", "第二次"}}, {}}}));
  QCOMPARE(office->openCopy(target), OpenCopy::Saved);
  QCOMPARE(textsOf(m_office->readParagraphs(target)), QStringList{"第二次"});
  office->shutdown(false);
  QCOMPARE(officesWithProfile(s.profileDir), 0);
}

void TestWordProc::pluginNotFound_data() {
  QTest::addColumn<bool>("officeInstalled");
  QTest::addColumn<QString>("expected");  // %1: the plugin's path
  // The plugin comes with the program: with the office installed, the
  // program is what is incomplete.
  QTest::newRow("office installed") << true << "程序文件夹中缺少LibreOffice Writer的接口组件%1，请重新安装本程序！";
  QTest::newRow("no office") << false
                             << "未找到LibreOffice Writer的接口组件%1，请先安装LibreOffice Writer（软件包 libreoffice-writer）！";
}

void TestWordProc::pluginNotFound() {
  QFETCH(bool, officeInstalled);
  QFETCH(QString, expected);
  QTemporaryDir empty;
  OfficeSettings s;
  s.pluginDir = empty.path();
  if (!officeInstalled) s.programDir = empty.filePath("no-office");
  try {
    LoadLibreOfficeWriter(s);
    QFAIL("a missing plugin was loaded");
  } catch (const Error &e) {
    QCOMPARE(e.message(), expected.arg(QDir::toNativeSeparators(empty.filePath("libtarvelon_libreoffice.so"))));
  }
  // The program's own office says the same at its first document.
  ConfigureOffice(s);
  writeTemplate(path("p.fodt"), {"#XM"});
  try {
    Office().produce({path("p.fodt"), path("p.doc"), QString(), {}});
    QFAIL("a document was made without the plugin");
  } catch (const Error &e) {
    QCOMPARE(e.message(), expected.arg(QDir::toNativeSeparators(empty.filePath("libtarvelon_libreoffice.so"))));
  }
  QVERIFY(!QFile::exists(path("p.doc")));
  ConfigureOffice(OfficeSettings());
}

void TestWordProc::officeCannotStart_data() {
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("userEntry");  // a file laid where the office keeps its settings
  QTest::addColumn<QString>("expected");
  QTest::newRow("profile below a file") << "blocker/profile" << QString()
                                        << "LibreOffice的用户配置文件夹%1无法创建或写入！";
  QTest::newRow("profile the office cannot lay out") << "broken-profile" << "user"
                                                     << "LibreOffice已启动，但无法使用其用户配置文件夹%1（退出码";
}

void TestWordProc::officeCannotStart() {
  QFETCH(QString, profile);
  QFETCH(QString, userEntry);
  QFETCH(QString, expected);
  writeBytes(path("blocker"), "a file, not a folder");
  const QString profileDir = path(profile);
  if (!userEntry.isEmpty()) {
    QVERIFY(QDir().mkpath(profileDir));
    writeBytes(profileDir + "/" + userEntry, "a file, not a folder");
  }
  OfficeSettings s;
  s.headless = true;
  s.profileDir = profileDir;
  s.pluginDir = TARVELON_PLUGIN_DIR;
  const OfficeLeftovers leftovers({profileDir});  // of an office that could not start
  std::unique_ptr<LibreOfficeWriter> office = LoadLibreOfficeWriter(s);
  writeTemplate(path("s.fodt"), {"#XM"});
  try {
    office->produce({path("s.fodt"), path("s.doc"), QString(), {{{"#XM", "x"}}, {}}});
    QFAIL("an office without a usable profile made a document");
  } catch (const Error &e) {
    QVERIFY2(e.message().startsWith(expected.arg(QDir::toNativeSeparators(profileDir))), qPrintable(e.message()));
  }
  QVERIFY(!office->running());
  // No process of that office is left behind.
  QCOMPARE(officesWithProfile(profileDir), 0);
}

// The program starts where no office is installed: only the plugin links
// the office's libraries, neither the program nor a test that loads it.
void TestWordProc::programLinksNoOfficeLibrary() {
  for (const QString &exe : {QStringLiteral(TARVELON_PROGRAM), QCoreApplication::applicationFilePath()}) {
    QProcess ldd;
    ldd.start("ldd", {exe});
    QVERIFY(ldd.waitForFinished());
    const QByteArray libs = ldd.readAllStandardOutput();
    QVERIFY2(libs.contains("libQt6Core"), libs.constData());  // ldd did read it
    QVERIFY2(!libs.contains("libuno_"), qPrintable(exe));
  }
  QProcess ldd;
  ldd.start("ldd", {WriterPluginFile(TARVELON_PLUGIN_DIR)});
  QVERIFY(ldd.waitForFinished());
  QVERIFY(ldd.readAllStandardOutput().contains("libuno_cppu"));
}

// Two copies of the program in different folders never share an office (the
// second would hand its documents to the first); one folder keeps its own.
void TestWordProc::profilePerProgramFolder() {
  const QString a = OfficeProfileFor("/opt/tarvelon");
  QCOMPARE(OfficeProfileFor("/opt/tarvelon/"), a);
  QCOMPARE(OfficeProfileFor("/opt/tarvelon/sys/.."), a);
  QVERIFY(OfficeProfileFor("/home/user/tarvelon") != a);
  QVERIFY(OfficeProfileFor("/opt/tarvelon2") != a);
  QVERIFY(a.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/office-profile-"));
}

void TestWordProc::unansweringOfficeIsEnded_data() {
  QTest::addColumn<QString>("call");
  QTest::addColumn<bool>("fails");  // the call reports the office's silence
  QTest::newRow("fill a document") << "produce" << true;
  // Stopped once the earlier file was set aside: in the middle of the work.
  QTest::newRow("fill a document, stopped midway") << "produce midway" << true;
  QTest::newRow("ask for an open copy") << "openCopy" << true;
  QTest::newRow("read a document") << "read" << true;
  QTest::newRow("end at program end") << "shutdown" << false;
}

// An office that stops answering (here: stopped with SIGSTOP) is waited for
// no longer than the limit, the caller's events are handled meanwhile, and
// every process of that office is gone afterwards.
void TestWordProc::unansweringOfficeIsEnded() {
  QFETCH(QString, call);
  QFETCH(bool, fails);
  OfficeSettings s;
  s.headless = true;
  s.profileDir = path("profile-stopped-" + call.section(' ', 0, 0) + (call.contains(' ') ? "-2" : ""));
  s.pluginDir = TARVELON_PLUGIN_DIR;
  s.answerTimeoutMs = 3000;
  const OfficeLeftovers leftovers({s.profileDir});  // of the office ended here
  std::unique_ptr<LibreOfficeWriter> office = LoadLibreOfficeWriter(s);
  writeTemplate(path("stop.fodt"), {"#XM"});
  const QString target = path("停止.doc");
  QVERIFY_THROWS_NO_EXCEPTION(office->produce({path("stop.fodt"), target, QString(), {{{"#XM", "甲"}}, {}}}));
  const QList<qint64> stopped = officeBinaries(s.profileDir);
  QCOMPARE(stopped.size(), 1);
  const bool midway = call.endsWith(" midway");
  if (!midway) QCOMPARE(::kill(pid_t(stopped.first()), SIGSTOP), 0);

  int ticks = 0;
  bool stopSent = !midway;
  QTimer tick;
  connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    if (!stopSent && QFile::exists(target + ".tarvelon-old")) stopSent = ::kill(pid_t(stopped.first()), SIGSTOP) == 0;
  });
  tick.start(midway ? 0 : 100);
  QElapsedTimer clock;
  clock.start();
  QString message;
  try {
    if (call.startsWith("produce")) {
      DocumentJob job{path("stop.fodt"), target, QString(), {{{"#XM", "乙"}}, {}}};
      // A long text keeps the office busy long enough to be stopped in the middle.
      if (midway)
        for (int i = 0; i < 3000; ++i) job.content.body.append({QStringLiteral("问：第%1个问题？").arg(i), true});
      office->produce(job);
    }
    if (call == "openCopy") office->openCopy(target);
    if (call == "read") office->readParagraphs(target);
    if (call == "shutdown") office->shutdown(true);
  } catch (const Error &e) {
    message = e.message();
  }
  const qint64 took = clock.elapsed();
  tick.stop();
  QVERIFY2(took >= 2900 && took < 15000, qPrintable(QString::number(took)));
  // The caller's events were handled while it waited.
  QVERIFY2(ticks >= 15, qPrintable(QString::number(ticks)));
  QVERIFY(stopSent);
  if (fails)
    QCOMPARE(message, "处理文件" + QDir::toNativeSeparators(target) + "时LibreOffice在3秒内没有响应，已将其结束！");
  else
    QCOMPARE(message, QString());
  QTRY_COMPARE_WITH_TIMEOUT(officesWithProfile(s.profileDir), 0, 5000);
  QVERIFY(!office->running());
  if (call.startsWith("produce")) {
    // The document written before is back as it was.
    QCOMPARE(textsOf(m_office->readParagraphs(target)), QStringList{"甲"});
    QVERIFY(!QFile::exists(target + ".tarvelon-old"));
    // The ended office's locks do not bar the template and the target.
    QVERIFY(!QFile::exists(path(".~lock.stop.fodt#")));
    QVERIFY(!QFile::exists(path(".~lock.停止.doc#")));
  }
}

void TestWordProc::officeKilledMidway_data() {
  QTest::addColumn<bool>("earlier");  // a file stands under the target's name
  QTest::addColumn<QString>("expected");
  QTest::newRow("earlier file") << true << "生成文件%1时LibreOffice意外结束，文件未能生成，原有的文件已保留！";
  QTest::newRow("no earlier file") << false << "生成文件%1时LibreOffice意外结束，文件未能生成！";
}

// The office killed (SIGKILL) while it fills the template: the message says
// so, not that the template could not be opened; the earlier file is back,
// and no lock of the dead office stays beside the template or the target.
void TestWordProc::officeKilledMidway() {
  QFETCH(bool, earlier);
  QFETCH(QString, expected);
  OfficeSettings s;
  s.headless = true;
  s.profileDir = path("profile-killed-" + QString::fromUtf8(QTest::currentDataTag()));
  s.pluginDir = TARVELON_PLUGIN_DIR;
  std::unique_ptr<LibreOfficeWriter> office = LoadLibreOfficeWriter(s);
  const auto end = qScopeGuard([&] {
    KillProcessesWithProfile(s.profileDir);
    office->shutdown(false);
  });
  writeTemplate(path("kill.fodt"), {"#XM"});
  const QString target = path("被结束.doc");
  QFile::remove(target);
  if (earlier)
    QVERIFY_THROWS_NO_EXCEPTION(office->produce({path("kill.fodt"), target, QString(), {{{"#XM", "甲"}}, {}}}));
  else
    office->start();
  QVERIFY(!officeBinaries(s.profileDir).isEmpty());
  const QStringList leavings = officeLeavings(officeBinaries(s.profileDir));
  QVERIFY2(leavings.size() >= 2, qPrintable(leavings.join(' ')));  // a socket and a temporary folder at least

  // Killed once it holds the template open.
  const QString templateLock = path(".~lock.kill.fodt#");
  bool killed = false;
  QTimer watch;
  connect(&watch, &QTimer::timeout, [&] {
    if (killed || !QFile::exists(templateLock)) return;
    for (qint64 pid : ProcessesWithProfile(s.profileDir, false)) ::kill(pid_t(pid), SIGKILL);
    killed = true;
  });
  watch.start(0);
  DocumentJob job{path("kill.fodt"), target, QString(), {{{"#XM", "乙"}}, {}}};
  // A long text keeps the office busy long enough.
  for (int i = 0; i < 3000; ++i) job.content.body.append({QStringLiteral("问：第%1个问题？").arg(i), true});
  QElapsedTimer clock;
  clock.start();
  QString message;
  try {
    office->produce(job);
  } catch (const Error &e) {
    message = e.message();
  }
  watch.stop();
  QVERIFY(killed);
  QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(message, expected.arg(QDir::toNativeSeparators(target)));
  QCOMPARE(officesWithProfile(s.profileDir), 0);
  QVERIFY(!QFile::exists(templateLock));
  QVERIFY(!QFile::exists(path(".~lock.被结束.doc#")));
  QVERIFY(!QFile::exists(target + ".tarvelon-old"));
  // Nothing of the killed office stays in the temporary folders.
  for (const QString &left : leavings) QVERIFY2(!QFileInfo::exists(left), qPrintable(left));
  if (earlier)
    QCOMPARE(textsOf(m_office->readParagraphs(target)), QStringList{"甲"});
  else
    QVERIFY(!QFile::exists(target));
  // The next document starts a new office.
  QVERIFY_THROWS_NO_EXCEPTION(office->produce({path("kill.fodt"), target, QString(), {{{"#XM", "丙"}}, {}}}));
  QCOMPARE(textsOf(m_office->readParagraphs(target)), QStringList{"丙"});
}

void TestWordProc::laterRunReusesTheOffice_data() {
  QTest::addColumn<bool>("userTypes");  // the user types into the shown document between the runs
  QTest::addColumn<QString>("answer");  // "drop": the user agreed to drop the changes
  QTest::addColumn<QString>("asked");   // what the later run learns of the open copy
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("written");
  QTest::newRow("saved copy") << false << "keep" << "Saved" << 0 << "第二次";
  QTest::newRow("unsaved copy, user agrees") << true << "drop" << "Unsaved" << 0 << "第二次";
  QTest::newRow("unsaved copy, user declines") << true << "keep" << "Unsaved" << 1 << "第一次";
}

// The program ends with its office showing the document it wrote; a later
// run of the program finds that office through the profile, asks it about
// the document it shows, and writes over it without a second office, or
// leaves the user's unsaved changes alone.
void TestWordProc::laterRunReusesTheOffice() {
  QFETCH(bool, userTypes);
  QFETCH(QString, answer);
  QFETCH(QString, asked);
  QFETCH(int, exitCode);
  QFETCH(QString, written);
  PrivateDisplay display;
  QVERIFY(display.ok());
  // A profile of each case's own (no office of an earlier case answers), with
  // a blank in its path.
  const QString profile = path("profile-two-runs-" + QString::fromUtf8(QTest::currentDataTag()));
  OfficeSettings s;
  s.profileDir = profile;
  s.pluginDir = TARVELON_PLUGIN_DIR;
  const auto end = qScopeGuard([&] { LoadLibreOfficeWriter(s)->shutdown(false); });
  writeTemplate(path("runs.fodt"), {"#XM"});
  const QString target = path("某公司事故案（" + QString::fromUtf8(QTest::currentDataTag()) + "）.doc");
  auto run = [&](const QString &value, const QString &drop) {
    WatchedProcess program;
    program.start(QCoreApplication::applicationFilePath(),
                  {"--as-program", profile, path("runs.fodt"), target, value, drop});
    if (!program.waitForFinished(90000)) program.kill();
    return QPair<int, QString>(program.exitCode(), QString::fromUtf8(program.standardOutput()).trimmed());
  };
  QCOMPARE(run("第一次", "keep"), (QPair<int, QString>(0, "None")));
  const QList<qint64> office = officeBinaries(profile);
  QCOMPARE(office.size(), 1);
  if (userTypes) {
    // A click into the document the office shows, and a key.
    QCOMPARE(QProcess::execute("xdotool", {"mousemove", "512", "450", "click", "1", "sleep", "0.5", "type", "x"}), 0);
    std::unique_ptr<LibreOfficeWriter> look = LoadLibreOfficeWriter(s);
    QTRY_COMPARE_WITH_TIMEOUT(look->openCopy(target), OpenCopy::Unsaved, 10000);
  }
  const QPair<int, QString> second = run("第二次", answer);
  QCOMPARE(second.first, exitCode);
  QCOMPARE(second.second.section('\n', 0, 0), asked);
  if (exitCode != 0)
    QCOMPARE(second.second.section('\n', 1),
             "文件" + QDir::toNativeSeparators(target) + "已在LibreOffice中打开，且有未保存的修改！");
  QCOMPARE(officeBinaries(profile), office);
  QCOMPARE(textsOf(m_office->readParagraphs(target)), QStringList{written});
}

// An office already running with the profile (started otherwise, not
// accepting the program) gets the new launcher's arguments, and the launcher
// ends at once: the program waits for that office and works with it, and
// no second office runs.
void TestWordProc::officeOfTheProfileTakesTheWork() {
  const QString profile = path("profile-taken-over");
  QVERIFY(QDir().mkpath(profile));
  QProcess other;
  other.setProgram("/usr/lib/libreoffice/program/soffice");
  other.setArguments({"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(), "--headless", "--invisible",
                      "--nologo", "--norestore", "--nodefault", "--accept=pipe,name=tarvelon_test_other;urp;"});
  other.start();
  QVERIFY(other.waitForStarted());
  // Accepting on its own pipe once it has laid out its profile (a first
  // start restarts the office once).
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString("/tmp/OSL_PIPE_%1_tarvelon_test_other").arg(::getuid())), 30000);
  QCOMPARE(officeBinaries(profile).size(), 1);
  const QList<qint64> running = officeBinaries(profile);

  OfficeSettings s;
  s.headless = true;
  s.profileDir = profile;
  s.pluginDir = TARVELON_PLUGIN_DIR;
  std::unique_ptr<LibreOfficeWriter> office = LoadLibreOfficeWriter(s);
  const auto end = qScopeGuard([&] {
    office->shutdown(false);
    other.waitForFinished(5000);
  });
  writeTemplate(path("taken.fodt"), {"#XM"});
  QVERIFY_THROWS_NO_EXCEPTION(office->produce({path("taken.fodt"), path("taken.doc"), QString(), {{{"#XM", "接管"}}, {}}}));
  QCOMPARE(textsOf(office->readParagraphs(path("taken.doc"))), QStringList{"接管"});
  QCOMPARE(officeBinaries(profile), running);
  office->shutdown(false);
  QCOMPARE(officesWithProfile(profile), 0);
}

// Characters of Unicode's private-use area are where offices keep characters
// of their own (rare characters of names); every one reaches the document,
// in the values and in the body, whatever marks the body's bold first
// characters and page breaks.
void TestWordProc::privateUseCharactersReachTheDocument() {
  QString own;
  for (ushort u = 0xE000; u <= 0xE005; ++u) own += QChar(u);
  own += QChar(0xF8FF);
  writeTemplate(path("own.fodt"), {"姓名：#XM", ""});
  DocumentJob job;
  job.templatePath = path("own.fodt");
  job.targetPath = path("own.doc");
  job.content.replacements = {{"#XM", "张" + own + "三"}};
  job.content.body = {{"问：" + own, true}, {QString(QChar(0xE000)) + "答：好", true, true}, {"    " + own, false}};
  QVERIFY_THROWS_NO_EXCEPTION(m_office->produce(job));
  const QVector<ParagraphLook> doc = m_office->readParagraphs(job.targetPath);
  QCOMPARE(textsOf(doc), QStringList({"姓名：张" + own + "三", "问：" + own, QString(QChar(0xE000)) + "答：好", "    " + own}));
  QVERIFY(doc.at(1).firstBold && !doc.at(1).secondBold && !doc.at(1).newPage);
  QVERIFY(doc.at(2).firstBold && !doc.at(2).secondBold && doc.at(2).newPage);
  QVERIFY(!doc.at(3).firstBold && !doc.at(3).newPage);
}

int main(int argc, char **argv) {
  if (argc > 1 && qstrcmp(argv[1], "--as-program") == 0) {
    QCoreApplication app(argc, argv);
    return runAsProgram(app.arguments().mid(2));
  }
  QCoreApplication app(argc, argv);
  TestWordProc test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_wordproc.moc"
