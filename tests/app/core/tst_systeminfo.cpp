#include "app/core/SystemInfo.h"
#include "app/core/Cipher.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"
#include "platform/core/Gbk.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"

#include <QtTest>

#include <memory>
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

  // A damaged database key is named with its file and key, never shown, and
  // the way back is an intact copy of the file; nothing tells the user to
  // delete anything, since without the key the database never opens again.
  void damagedKeyStopsTheStart_data() {
    QTest::addColumn<QString>("section");  // as written in the file
    QTest::addColumn<QString>("key");
    QTest::newRow("as the program writes it") << "LocalParams" << "DBPassword";
    QTest::newRow("other spelling") << "localparams" << "dbpassword";
  }

  void damagedKeyStopsTheStart() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QString file = QStringLiteral("[%1]\r\n%2=secret907\r\n[Login]\r\nUserNo=also-bad\r\n").arg(section, key);
    writeGbk(QStringLiteral("tst_systeminfo.ini"), file);
    try {
      LoadSystemInfo();
      QFAIL("a plain key was taken");
    } catch (const DamagedSetting &e) {
      QCOMPARE(e.message(),
               QStringLiteral("程序设置文件“%1/tst_systeminfo.ini”已损坏：节[LocalParams]中的“DBPassword”不是有效的加密值。"
                              "没有这个数据库密码，数据库 %1/data/local.db 及其备份都无法打开。请把该文件的完好副本放回原处"
                              "（文件夹 %1/backup 中每份备份旁边的“日期tst_systeminfo.ini”就是一份，放回时改名为 "
                              "tst_systeminfo.ini），然后重新启动程序。")
                   .arg(m_dir->path()));
      QVERIFY(!e.message().contains(QStringLiteral("删除")));
    }
    // The file is left exactly as it was.
    QFile f(ProgramPath(QStringLiteral("tst_systeminfo.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), gbk::encode(file));
  }

  // A value the program can do without is put back to its default after one
  // message that names the file, says it holds the database key and does not
  // tell the user to delete anything; every other line stays byte for byte.
  void damagedValueIsReset_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("fallback");  // the default it then reads as
    QTest::newRow("last user, no hex") << "Login" << "UserNo" << "not-hex" << "wyrm";
    QTest::newRow("last user, odd length") << "Login" << "UserNo" << "A5AEB" << "wyrm";
    QTest::newRow("last user, Chinese") << "Login" << "UserNo" << "管理员" << "wyrm";
    QTest::newRow("version, too short") << "Data" << "version" << "A5" << "060820";
    QTest::newRow("version, hex and more") << "Data" << "version" << "A5AEB29CZZ" << "060820";
    QTest::newRow("skin") << "Skin" << "Skinid" << "1" << "1";
    QTest::newRow("save type") << "DbSaveType" << "type" << "plumtreeway" << "plumtreeway";
  }

  void damagedValueIsReset() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, damaged);
    QFETCH(QString, fallback);
    const QString iniPath = ProgramPath(QStringLiteral("tst_systeminfo.ini"));
    const QString keyLine = QStringLiteral("DBPassword=") + EncryptStr(QStringLiteral("库密码Zx9"), this->key());
    const QString damagedLine = QStringLiteral("%1=%2").arg(key, damaged);
    writeGbk(QStringLiteral("tst_systeminfo.ini"),
             QStringLiteral("; 本机设置\r\n[LocalParams]\r\n%1\r\n\r\n[%2]\r\n%3\r\n[Other]\r\nx=1\r\n")
                 .arg(keyLine, section, damagedLine));

    const QString notice = LoadSystemInfo();
    QCOMPARE(notice, QStringLiteral("程序设置文件“%1”已损坏：节[%2]中的“%3”不是有效的加密值，已恢复为默认值。\n\n"
                                    "这个文件还保存着数据库的密码，没有它，数据库及其备份都无法打开，请妥善保管。")
                         .arg(iniPath, section, key));
    QVERIFY(!notice.contains(QStringLiteral("删除")));
    QCOMPARE(SystemInfo.DBPassword, QStringLiteral("库密码Zx9"));

    // Only the damaged line changed, to the default enciphered.
    QStringList lines = gbk::decode([&] {
                          QFile f(iniPath);
                          return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                        }()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 9);
    const QString resetLine = lines.at(5);
    QVERIFY(resetLine.startsWith(key + '='));
    QCOMPARE(DecryptStr(resetLine.mid(key.size() + 1), this->key()), fallback);
    lines[5] = damagedLine;
    QCOMPARE(lines, QStringList({"; 本机设置", "[LocalParams]", keyLine, "", "[" + section + "]", damagedLine,
                                 "[Other]", "x=1", ""}));

    // Said once: the next start reads the default without a word.
    QCOMPARE(LoadSystemInfo(), QString());
    QCOMPARE(SystemInfo.DBPassword, QStringLiteral("库密码Zx9"));
  }

  // Several damaged values: one message names them all.
  void damagedValuesToldInOneMessage() {
    writeGbk(QStringLiteral("tst_systeminfo.ini"), QStringLiteral("[Login]\r\nUserNo=x\r\n[Data]\r\nversion=y\r\n"));
    QCOMPARE(LoadSystemInfo(),
             QStringLiteral("程序设置文件“%1/tst_systeminfo.ini”已损坏：节[Data]中的“version”、节[Login]中的“UserNo”"
                            "不是有效的加密值，已恢复为默认值。\n\n"
                            "这个文件还保存着数据库的密码，没有它，数据库及其备份都无法打开，请妥善保管。")
                 .arg(m_dir->path()));
    QCOMPARE(SystemInfo.UserNo, QStringLiteral("wyrm"));
    QCOMPARE(SystemInfo.Version, QStringLiteral("060820"));
  }

  // A setting the login cannot save says why, naming the file: a full disk
  // as a full disk (removing a read-only mark would not help there), a
  // read-only folder with what to do about it. The file keeps every byte.
  void unsavedSettingSaysWhy_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message");  // {p} stands for the program folder
    QTest::newRow("full disk")
        << "full disk"
        << QStringLiteral("无法保存本程序的设置（如上次登录的用户编号）：无法写入文件 {p}/tst_systeminfo.ini："
                          "文件“{p}/tst_systeminfo.ini”所在的磁盘空间不足。程序照常运行，但这些设置不会保存。");
    QTest::newRow("read-only folder")
        << "read-only folder"
        << QStringLiteral("无法保存本程序的设置（如上次登录的用户编号）：无法写入文件 {p}/tst_systeminfo.ini："
                          "文件夹“{p}”是只读的（没有写入权限）。程序照常运行，但这些设置不会保存。\n\n"
                          "本程序需要在程序文件夹 {p} 中写入设置和数据，请取消该文件夹的只读属性"
                          "（或把程序放在可以写入的文件夹中）后重新启动程序。");
  }

  void unsavedSettingSaysWhy() {
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    std::unique_ptr<SmallDisk> disk;
    if (obstacle == "full disk") {
      disk = std::make_unique<SmallDisk>(m_dir->path(), 64 * 1024);
      if (!disk->mounted()) QSKIP(qPrintable("no right to mount a small disk here: " + disk->whyNot()));
    }
    const QByteArray before = "[LocalParams]\r\nDBPassword=" + EncryptStr("k1", key()).toLatin1() +
                              "\r\n[Login]\r\nUserNo=" + EncryptStr("admin", key()).toLatin1() + "\r\n";
    {
      QFile f(ProgramPath(QStringLiteral("tst_systeminfo.ini")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      QCOMPARE(f.write(before), before.size());
    }
    QCOMPARE(LoadSystemInfo(), QString());
    QString said;
    {
      std::unique_ptr<ReadOnlyPath> readOnly;
      if (disk) QVERIFY(disk->leaveFree(0));
      else readOnly = std::make_unique<ReadOnlyPath>(m_dir->path());
      said = SaveProgramSetting(QStringLiteral("Login"), QStringLiteral("UserNo"), QStringLiteral("u2"));
    }
    QCOMPARE(said, message.replace(QStringLiteral("{p}"), m_dir->path()));
    QFile f(SystemInfo.IniFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral(".filler"));
    QCOMPARE(left, QStringList{QStringLiteral("tst_systeminfo.ini")});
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
