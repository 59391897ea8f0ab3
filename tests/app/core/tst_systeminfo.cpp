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

  void plainValueInProgramIniFails() {
    writeGbk(QStringLiteral("tst_systeminfo.ini"), QStringLiteral("[Login]\r\nUserNo=secret907\r\n"));
    try {
      LoadSystemInfo();
      QFAIL("a plain value was taken");
    } catch (const DamagedSetting &e) {
      // Which file and key, in Chinese; never the value (it may be a password).
      QVERIFY(e.message().contains(ProgramPath(QStringLiteral("tst_systeminfo.ini"))));
      QVERIFY(e.message().contains(QStringLiteral("节[Login]中的“UserNo”")));
      QVERIFY(e.message().contains(QStringLiteral("已损坏")));
      QVERIFY(!e.message().contains(QStringLiteral("secret907")));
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
