#include "app/core/SystemInfo.h"
#include "app/core/Cipher.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"
#include "platform/core/Gbk.h"

#include <QtTest>

#include <stdexcept>

// A bare program folder: only the files each case writes, so the defaults
// and the read-back values are plainly the settings record's own doing.
class TestSystemInfo : public QObject {
  Q_OBJECT

  QTemporaryDir *m_dir = nullptr;

  QString key() const { return QLatin1String(CipherKey); }
  void writeGbk(const QString &relative, const QString &text) {
    QDir().mkpath(QFileInfo(ProgramPath(relative)).path());
    QFile f(ProgramPath(relative));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(gbk::encode(text));
  }

private slots:
  void init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    SetProgramFolder(m_dir->path());
  }
  void cleanup() {
    SetProgramFolder(QString());
    delete m_dir;
    m_dir = nullptr;
  }

  void programPaths() {
    QCOMPARE(ProgramFolder(), m_dir->path());
    QCOMPARE(ProgramPath(QStringLiteral("sys/dwsz.ini")), m_dir->path() + "/sys/dwsz.ini");
    SetProgramFolder(QString());
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
  }

  void defaultsWithoutIniFiles() {
    const QDateTime before = QDateTime::currentDateTime();
    LoadSystemInfo();
    // The program's own file name with ".ini": here the test program's.
    QCOMPARE(SystemInfo.IniFile, m_dir->path() + "/tst_systeminfo.ini");
    QCOMPARE(SystemInfo.DBPassword, QStringLiteral("wyrm"));
    QCOMPARE(SystemInfo.UserNo, QStringLiteral("wyrm"));
    QCOMPARE(SystemInfo.Version, QStringLiteral("060820"));
    QCOMPARE(SystemInfo.SkinId, QStringLiteral("1"));
    QCOMPARE(SystemInfo.DbSaveType, QStringLiteral("plumtreeway"));
    QVERIFY(SystemInfo.UnitName.isEmpty());
    QVERIFY(SystemInfo.AdminNo.isEmpty());
    QVERIFY(SystemInfo.StartTime >= before.addSecs(-1));
    QVERIFY(SystemInfo.StartTime <= QDateTime::currentDateTime());
    QVERIFY(!QFile::exists(SystemInfo.IniFile));  // reading writes nothing
  }

  void encipheredValuesAreDeciphered() {
    const QString ini = ProgramPath(QStringLiteral("tst_systeminfo.ini"));
    // Names spelled in other cases still match.
    QVERIFY(WriteIniString(ini, QStringLiteral("localparams"), QStringLiteral("dbpassword"),
                           EncryptStr(QStringLiteral("库密码Zx9"), key())));
    QVERIFY(WriteIniString(ini, QStringLiteral("Login"), QStringLiteral("UserNo"),
                           EncryptStr(QStringLiteral("0007"), key())));
    QVERIFY(WriteIniString(ini, QStringLiteral("Data"), QStringLiteral("version"),
                           EncryptStr(QStringLiteral("build20170702"), key()).toLower()));
    // Present but empty: empty, not the default.
    QVERIFY(WriteIniString(ini, QStringLiteral("Skin"), QStringLiteral("Skinid"), QString()));
    writeGbk(QStringLiteral("sys/dwsz.ini"),
             QStringLiteral("[unitinfo]\r\nUnitName=某某市检察院\r\nUnitShortName=某检\r\n"
                            "AskAddress=询问室\r\nFileShort=检\r\nFileUnit=某某市\r\nAdminNo=110000\r\n"));

    LoadSystemInfo();
    QCOMPARE(SystemInfo.DBPassword, QStringLiteral("库密码Zx9"));
    QCOMPARE(SystemInfo.UserNo, QStringLiteral("0007"));
    QCOMPARE(SystemInfo.Version, QStringLiteral("build20170702"));
    QCOMPARE(SystemInfo.SkinId, QString());
    QCOMPARE(SystemInfo.DbSaveType, QStringLiteral("plumtreeway"));
    QCOMPARE(SystemInfo.UnitName, QStringLiteral("某某市检察院"));
    QCOMPARE(SystemInfo.UnitShortName, QStringLiteral("某检"));
    QCOMPARE(SystemInfo.AskAddress, QStringLiteral("询问室"));
    QCOMPARE(SystemInfo.FileShort, QStringLiteral("检"));
    QCOMPARE(SystemInfo.FileUnit, QStringLiteral("某某市"));
    QCOMPARE(SystemInfo.AdminNo, QStringLiteral("110000"));
  }

  // A damaged value is named with its file and key, never shown. Any other
  // value may go; the database key may not, since nothing else opens the
  // database and its backups.
  void plainValueInProgramIniFails_data() {
    QTest::addColumn<QString>("section");  // as written in the file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");  // {ini} and {folder} stand for the paths
    const QString head = QStringLiteral("程序设置文件“{ini}”已损坏：节[%1]中的“%2”不是有效的加密值。");
    const QString mayGo = QStringLiteral("请删除该项或整个文件后重新启动程序。");
    const QString keyAdvice = QStringLiteral(
        "没有这个数据库密码，数据库 {folder}/data/local.db 及其备份都无法打开。请把该文件的完好副本放回原处"
        "（文件夹 {folder}/backup 中每份备份旁边的“日期tst_systeminfo.ini”就是一份，放回时改名为 "
        "tst_systeminfo.ini），然后重新启动程序。");
    QTest::newRow("last user") << "Login" << "UserNo" << head.arg("Login", "UserNo") + mayGo;
    QTest::newRow("version") << "Data" << "version" << head.arg("Data", "version") + mayGo;
    QTest::newRow("database key") << "LocalParams" << "DBPassword" << head.arg("LocalParams", "DBPassword") + keyAdvice;
    QTest::newRow("database key, other spelling")
        << "localparams" << "dbpassword" << head.arg("LocalParams", "DBPassword") + keyAdvice;
  }

  void plainValueInProgramIniFails() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, message);
    message.replace("{ini}", ProgramPath(QStringLiteral("tst_systeminfo.ini"))).replace("{folder}", m_dir->path());
    writeGbk(QStringLiteral("tst_systeminfo.ini"), QStringLiteral("[%1]\r\n%2=secret907\r\n").arg(section, key));
    try {
      LoadSystemInfo();
      QFAIL("a plain value was taken");
    } catch (const DamagedSetting &e) {
      // Which file and key, in Chinese; never the value (it may be a password).
      QCOMPARE(e.message(), message);
    }
  }

  void dictionaryList() {
    writeGbk(QStringLiteral("sys/zdxx.ini"),
             QStringLiteral("[学历]\r\n3=高中\r\n1=本科\r\n2=专科\r\n"));
    QCOMPARE(ReadDictList(ProgramPath(QStringLiteral("sys/zdxx.ini")), QStringLiteral("学历")),
             (QStringList{QStringLiteral("高中"), QStringLiteral("本科"), QStringLiteral("专科")}));
    QVERIFY(ReadDictList(ProgramPath(QStringLiteral("sys/zdxx.ini")), QStringLiteral("民族")).isEmpty());
    QCOMPARE(ReadIniString(ProgramPath(QStringLiteral("sys/zdxx.ini")), QStringLiteral("学历"),
                           QStringLiteral("1")),
             QStringLiteral("本科"));
  }

  void localAddressIsDottedIpv4() {
    const QString ip = GetLocalIP();
    if (ip.isEmpty()) QSKIP("no network address on this machine");
    const QStringList parts = ip.split('.');
    QCOMPARE(parts.size(), 4);
    for (const QString &p : parts) {
      bool ok = false;
      const int n = p.toInt(&ok);
      QVERIFY(ok && n >= 0 && n <= 255);
    }
    QVERIFY(!ip.startsWith(QStringLiteral("127.")));
  }
};

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
