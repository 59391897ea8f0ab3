// The law texts: the list in the law folder's zdxx.ini, plain GBK law files,
// rich-text law files shown with their formatting (in every locale of the
// user, the office killed, stopped, or left by a run ended by a signal,
// nothing of it left in the temporary folder), and missing files and folders
// reported by name. Also checks the kit's sample law.
#include "platform/core/Gbk.h"
#include "platform/core/OfficePipes.h"
#include "transcript/core/LawSearchText.h"
#include "transcript/core/LawTexts.h"
#include "transcript/core/RtfToHtml.h"
#include "support/HeldDescriptors.h"
#include "support/OfficeProcesses.h"
#include "support/UserLocale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A rich-text law: "第一条" bold, then "总则", as GBK escapes.
QByteArray richLaw() {
  QByteArray first, second;
  for (char c : gbk::encode("第一条")) first += QByteArray("\\'") + QByteArray::number(uchar(c), 16);
  for (char c : gbk::encode("总则")) second += QByteArray("\\'") + QByteArray::number(uchar(c), 16);
  return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
         "\\f0\\fs24{\\b " + first + "}\\par " + second + "\\par}";
}

// What stays in the temporary folder of a run converting there: the run's
// folder, holding its lock, the office's temporary folder and the profile
// the next office starts on; anything else (an office's temporary files, a
// conversion's files, the profile of an office that was killed, another
// run's folder) is a leftover.
QStringList leftovers(const QString &temp, const QString &killedProfile = {}) {
  QStringList out;
  const QDir dir(temp);
  const QStringList runs = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  if (runs.size() != 1 || !runs.first().startsWith("tarvelon-rtf-office-")) return runs;
  const QDir run(dir.filePath(runs.first()));
  for (const QString &name : run.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (name != ".in-use" && name != "tmp" && (!name.startsWith("profile-") || name == killedProfile)) out << name;
  out << QDir(run.filePath("tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return out;
}

// The profile folder's name an office runs with.
QString profileOf(qint64 pid) {
  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!cmdline.open(QIODevice::ReadOnly)) return QString();
  for (const QByteArray &arg : cmdline.readAll().split('\0'))
    if (arg.startsWith("-env:UserInstallation=")) return QString::fromUtf8(arg).section('/', -1);
  return QString();
}

} // namespace

class TstLawTexts : public QObject {
  Q_OBJECT
  // The temporary folder of this process and the offices it starts, and one
  // made before it for the tests' own files (none in the other run below).
  std::unique_ptr<QTemporaryDir> m_files, m_temp;
  QByteArray m_oldTemp;
  QStringList m_sockets;  // of every office seen, removed at the end whatever a test ended in

  // The conversion's office once it runs: its processes and the sockets of
  // its pipes in /tmp.
  void whenOfficeRuns(const std::function<void(const QList<qint64> &, const QStringList &)> &act, bool *acted) {
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [=] {
      const QList<qint64> office = ProcessesWithProfile(m_temp->path(), true);
      const QStringList sockets = OfficeSocketFiles(office);
      if (office.isEmpty() || sockets.isEmpty()) return;
      watch->stop();
      watch->deleteLater();
      m_sockets << sockets;
      act(ProcessesWithProfile(m_temp->path(), false), sockets);
      *acted = true;
    });
    watch->start(20);
  }

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("TARVELON_CONVERT")) return;
    m_files = std::make_unique<QTemporaryDir>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid() && m_temp->isValid());
    m_oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
  }
  void cleanupTestCase() {
    if (!m_temp) return;
    KillProcessesWithProfile(m_temp->path());
    RemoveDeadSockets(m_sockets);
    if (m_oldTemp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", m_oldTemp);
    m_temp.reset();
  }

  void listInFileOrder() {
    QTemporaryDir dir;
    writeBytes(dir.filePath("zdxx.ini"),
               gbk::encode("[其他]\r\n1=不是法规\r\n[法规类别]\r\nb=乙法\r\na=甲法\r\nc=\r\n"));
    const LawList list = readLawList(dir.path());
    QCOMPARE(list.names, QStringList({"乙法", "甲法", ""}));
    QCOMPARE(list.problem, QString());
    QCOMPARE(lawFilePath(dir.path(), "甲法"), dir.filePath("甲法.txt"));
  }

  void missingListOrFolderIsReported() {
    QTemporaryDir dir;
    LawList list = readLawList(dir.path());
    QVERIFY(list.names.isEmpty());
    QVERIFY(list.problem.contains("zdxx.ini"));
    list = readLawList(dir.filePath("法律法规"));
    QVERIFY(list.names.isEmpty());
    QVERIFY2(list.problem.contains("文件夹") && list.problem.contains("法律法规"), qPrintable(list.problem));
  }

  void plainLawIsGbk() {
    QTemporaryDir dir;
    const QString path = dir.filePath("甲法.txt");
    writeBytes(path, gbk::encode("第一章　总则\r\n第一条　本法PPE条款。\r\n"));
    const LawText law = readLawText(path);
    QCOMPARE(law.kind, LawText::Plain);
    QCOMPARE(law.text, QString("第一章　总则\n第一条　本法PPE条款。\n"));
  }

  void missingLawIsReported() {
    QTemporaryDir dir;
    const LawText law = readLawText(dir.filePath("无此法.txt"));
    QCOMPARE(law.kind, LawText::Missing);
    QCOMPARE(law.text, QString());
    QVERIFY(law.problem.contains("无此法.txt"));
  }

  // A law saved as rich text keeps its bold text and its Chinese characters
  // (written as GBK escapes) when it is shown.
  void richLawKeepsFormatting() {
    QTemporaryDir dir;
    const QString path = dir.filePath("丙法.txt");
    // "第一条" and "总则" as GBK bytes in RTF escapes.
    QByteArray gb;
    for (char c : gbk::encode("总则")) gb += QByteArray("\\'") + QByteArray::number(uchar(c), 16);
    QByteArray gb2;
    for (char c : gbk::encode("第一条")) gb2 += QByteArray("\\'") + QByteArray::number(uchar(c), 16);
    writeBytes(path, "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
                     "\\f0\\fs24{\\b " + gb + "}\\par " + gb2 + " Rich text\\par}");
    const LawText law = readLawText(path);
    QVERIFY2(law.problem.isEmpty(), qPrintable(law.problem));
    QCOMPARE(law.kind, LawText::Rich);
    QVERIFY(law.text.contains("总则"));
    QVERIFY(law.text.contains("第一条"));
    QVERIFY2(law.text.contains("<b>") || law.text.contains("font-weight"), qPrintable(law.text.left(2000)));
  }

  // In any locale of the user a law in a Chinese folder under a Chinese
  // name is converted, its Chinese text and bold kept.
  void richLawInEveryLocale_data() {
    QTest::addColumn<QStringList>("variables");
    for (const auto &row : UserLocale::nonUtf8()) QTest::newRow(row.first) << row.second;
  }
  void richLawInEveryLocale() {
    QFETCH(QStringList, variables);
    QTemporaryDir dir(m_files->filePath("XXXXXX"));
    QVERIFY(QDir(dir.path()).mkdir("法律法规"));
    const QString path = dir.filePath(QStringLiteral("法律法规/安全生产法%1.txt").arg(QTest::currentDataTag()));
    writeBytes(path, richLaw());
    const UserLocale locale(variables);
    QString problem;
    const QString html = rtfToHtml(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QString text = html.mid(html.indexOf("<body"));
    text.remove(QRegularExpression("<[^>]*>"));
    QCOMPARE(text.simplified(), QString("第一条 总则"));
    QVERIFY2(html.contains("<b>") || html.contains("font-weight"), qPrintable(html.left(2000)));
  }

  // The conversion's office holds none of this process's descriptors.
  void officeHoldsNoneOfOurDescriptors() {
    QTemporaryDir dir(m_files->filePath("XXXXXX"));
    const HeldDescriptors held(dir.filePath("录像.asf"));
    QVERIFY(held.ok());
    const QString path = dir.filePath("戊法.txt");
    writeBytes(path, richLaw());
    QStringList heldByOffice;
    bool seen = false;
    whenOfficeRuns([&](const QList<qint64> &office, const QStringList &) {
      for (qint64 pid : office) heldByOffice << held.heldBy(pid);
    }, &seen);
    QString problem;
    rtfToHtml(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(seen);
    QCOMPARE(heldByOffice, QStringList());
  }

  // The office killed during a conversion, or stopped until the time limit
  // ends it: the conversion says so, and neither its temporary files nor
  // the sockets of its pipes stay; this run's folder holds only its lock.
  // The next conversion works.
  void endedOfficeLeavesNothing_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("limit");  // seconds
    QTest::addColumn<QString>("why");
    QTest::newRow("kill -9") << int(SIGKILL) << 120 << "LibreOffice未能转换该文件。";
    QTest::newRow("stopped, time limit")
        << int(SIGSTOP) << 10 << "LibreOffice在10秒内未完成转换，已停止。请确认LibreOffice能正常运行，或将该文件另存为纯文本。";
  }
  void endedOfficeLeavesNothing() {
    QFETCH(int, signal);
    QFETCH(int, limit);
    QFETCH(QString, why);
    QTemporaryDir dir(m_files->filePath("XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("己法%1.txt").arg(signal));
    writeBytes(path, richLaw());
    QStringList sockets;
    QString profile;
    bool acted = false;
    whenOfficeRuns([&](const QList<qint64> &processes, const QStringList &pipes) {
      profile = profileOf(processes.first());
      sockets = pipes;
      for (qint64 pid : processes) ::kill(pid_t(pid), signal);
    }, &acted);
    setOfficeTimeout(limit);
    QString problem;
    const QString html = rtfToHtml(path, &problem);
    setOfficeTimeout(120);
    QVERIFY(acted);
    QVERIFY(html.isEmpty());
    QVERIFY2(problem.endsWith(why), qPrintable(problem));
    QCOMPARE(ProcessesWithProfile(m_temp->path(), false), QList<qint64>());
    for (const QString &socket : sockets) QVERIFY2(!QFile::exists(socket), qPrintable(socket));
    QVERIFY(profile.startsWith("profile-"));
    const QStringList left = leftovers(m_temp->path(), profile);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));

    problem.clear();
    rtfToHtml(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // A second process stands in for a run of the program ended by SIGTERM
  // while it converts: what it and its office left goes at this run's next
  // conversion, once that office has ended.
  void earlierRunsLeftoversGo() {
    QTemporaryDir dir(m_files->filePath("XXXXXX"));
    const QString path = dir.filePath("庚法.txt");
    writeBytes(path, richLaw());
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVELON_CONVERT", path);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {"convertsForAnotherRun"});
    QVERIFY(other.waitForStarted());
    QStringList sockets;
    bool acted = false;
    whenOfficeRuns([&](const QList<qint64> &, const QStringList &pipes) {
      sockets = pipes;
      ::kill(pid_t(other.processId()), SIGTERM);
    }, &acted);
    QTRY_VERIFY_WITH_TIMEOUT(acted, 30000);
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(other.exitStatus(), QProcess::CrashExit);
    // Its office finishes on its own.
    QTRY_COMPARE_WITH_TIMEOUT(ProcessesWithProfile(m_temp->path(), false), QList<qint64>(), 30000);
    QVERIFY(QDir(m_temp->path()).entryList({"tarvelon-rtf-office-*"}, QDir::Dirs).size() >= 1);

    QString problem;
    writeBytes(path, richLaw() + " ");  // changed: converted again
    rtfToHtml(path, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (const QString &socket : sockets) QVERIFY2(!QFile::exists(socket), qPrintable(socket));
    const QStringList left = leftovers(m_temp->path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
  }

  // The other run of the test above, started by it.
  void convertsForAnotherRun() {
    const QString path = qEnvironmentVariable("TARVELON_CONVERT");
    if (path.isEmpty()) QSKIP("started by earlierRunsLeftoversGo only");
    QString problem;
    rtfToHtml(path, &problem);
    QTest::qWait(60000);  // ended by the test meanwhile
  }

  void richLawWithoutOfficeIsReported() {
    QTemporaryDir dir;
    const QString path = dir.filePath("丁法.txt");
    writeBytes(path, "{\\rtf1\\ansi plain\\par}");
    setOfficeProgram("no-such-office-program");
    const LawText law = readLawText(path);
    setOfficeProgram("soffice");
    QCOMPARE(law.kind, LawText::Failed);
    QVERIFY(law.problem.contains("丁法.txt"));
    QVERIFY(law.problem.contains("libreoffice"));
  }

  // The kit's sample law is listed, GBK, in chapters, and every one of its
  // articles is found by the article search text of its number.
  void kitSampleLaw() {
    const QString folder = QStringLiteral(TARVELON_KIT_DIR) + "/法律法规";
    const LawList list = readLawList(folder);
    QCOMPARE(list.names.size(), 1);
    QVERIFY(list.names.first().contains("示例"));
    const LawText law = readLawText(lawFilePath(folder, list.names.first()));
    QCOMPARE(law.kind, LawText::Plain);
    QVERIFY(law.text.contains("第一章") && law.text.contains("第七章"));
    int n = 1;
    for (;; ++n) {
      const QList<TextHit> hits = findHits(law.text, articleSearchText(QString::number(n)).text);
      if (hits.isEmpty()) break;
      QCOMPARE(hits.size(), 1);
    }
    QVERIFY2(n - 1 > 100, qPrintable(QString::number(n - 1)));
  }
};

QTEST_GUILESS_MAIN(TstLawTexts)
#include "tst_lawtexts.moc"
