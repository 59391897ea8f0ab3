/*
 * Checks the ini reader and writer against real files on disk: readString with and without a
 * fallback, sectionKeys and sectionValues in file order, and writeString's in-place edits, new
 * keys and new sections, the file mode it sets and the case where it refuses to write. init hands
 * every test function, and every data row, the same test.ini path in one temporary folder, removed
 * beforehand so each starts without a file. writeRaw and writeText lay down the starting bytes,
 * and readRaw reads back exactly what the write left. Section and key names are matched without
 * regard to case or surrounding blanks throughout, and several tests lean on that.
 */
#include "platform/core/IniFile.h"
#include "platform/core/Gbk.h"

#include "support/FileMode.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"

#include <QtTest>

#include <sys/stat.h>

// Files are written and checked as raw bytes: what matters is what lies on
// disk in GBK with CR LF line ends, as the installation and other tools see it.
class TestIni : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Set anew by init for each test; the tests that need a second file or a missing folder build
  // other paths from m_dir instead.
  QString m_path;

  // Truncates, so a second call within one test replaces the whole file instead of appending to
  // it.
  void writeRaw(const QByteArray &bytes) {
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Lets a test state its content as text while the file holds the GBK bytes that gbk::encode
  // gives for it.
  void writeText(const QString &text) { writeRaw(gbk::encode(text)); }
  // Returns an empty array when the file cannot be opened, so a missing file compares equal to
  // empty content.
  QByteArray readRaw() {
    QFile f(m_path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private slots:
  // QtTest runs this before every test function and every data row, so no test sees a file left by
  // another.
  void init() {
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("test.ini"));
    QFile::remove(m_path);
  }

  void readsRegardlessOfCase_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("as written") << QStringLiteral("printInfo") << QStringLiteral("fontSize");
    QTest::newRow("lower") << QStringLiteral("printinfo") << QStringLiteral("fontsize");
    QTest::newRow("upper") << QStringLiteral("PRINTINFO") << QStringLiteral("FONTSIZE");
    // Blanks around the requested names are ignored as well as case.
    QTest::newRow("padded request") << QStringLiteral(" printinfo ") << QStringLiteral(" fontsize ");
  }
  void readsRegardlessOfCase() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    // Both sections hold fontSize, so a match in the wrong section would read 三号 rather than 小四.
    writeText(QStringLiteral("[docInfo]\r\nfontSize=三号\r\n[printInfo]\r\nfontSize=小四\r\n"));
    QCOMPARE(ini::readString(m_path, section, key), QStringLiteral("小四"));
  }

  void valueForms_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("k=宋体") << QStringLiteral("宋体");
    // Spaces and tabs around the key and the value are trimmed, while the blank inside the value
    // stays.
    QTest::newRow("blanks around") << QStringLiteral("  k \t=  有 空格  ") << QStringLiteral("有 空格");
    // The ideographic spaces are not trimmed as blanks, so they stay part of the value.
    QTest::newRow("ideographic space is text") << QStringLiteral("k=　中　") << QStringLiteral("　中　");
    // One pair of matching quotes is stripped, and the blanks inside it are kept.
    QTest::newRow("double quotes") << QStringLiteral("k=\" 引号 \"") << QStringLiteral(" 引号 ");
    QTest::newRow("single quotes") << QStringLiteral("k='x'") << QStringLiteral("x");
    // A lone opening quote is not stripped: the value reads exactly as written.
    QTest::newRow("unbalanced quote") << QStringLiteral("k=\"x") << QStringLiteral("\"x");
    // The line splits at its first '=', so later ones belong to the value.
    QTest::newRow("equals in value") << QStringLiteral("k=a=b") << QStringLiteral("a=b");
    QTest::newRow("empty") << QStringLiteral("k=") << QString();
  }
  void valueForms() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    writeText(QStringLiteral("[s]\r\n") + line + QStringLiteral("\r\n"));
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("k")), expected);
  }

  void missingReadsEmptyOrFallback() {
    // The file holds a key before any section, an empty value, a line with no '=', and k only
    // inside a comment.
    writeText(QStringLiteral("top=outside\r\n[s]\r\nempty=\r\nbare\r\n;k=commented\r\n"));
    const QString missingFile = m_dir.filePath(QStringLiteral("none.ini"));
    QCOMPARE(ini::readString(missingFile, QStringLiteral("s"), QStringLiteral("k")), QString());
    QCOMPARE(ini::readString(m_path, QStringLiteral("nosection"), QStringLiteral("k")), QString());
    // k appears only in the commented line, so it counts as absent.
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("k")), QString());
    // A key before any section belongs to none.
    QCOMPARE(ini::readString(m_path, QString(), QStringLiteral("top")), QString());

    const QString fb = QStringLiteral("default");
    QCOMPARE(ini::readString(missingFile, QStringLiteral("s"), QStringLiteral("k"), fb), fb);
    QCOMPARE(ini::readString(m_path, QStringLiteral("nosection"), QStringLiteral("k"), fb), fb);
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("k"), fb), fb);
    // A line without '=' defines no key, so the fallback is returned.
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("bare"), fb), fb);
    // Present but empty is not missing.
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("empty"), fb), QString());
  }

  void firstSectionAndKeyWin() {
    // Lookup stops at the first matching key of the first matching section: K and the later [S]
    // are never reached.
    writeText(QStringLiteral("[s]\r\nk=1\r\nK=2\r\n[S]\r\nk=3\r\n"));
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1"));
  }

  void dictionaryListsInFileOrder() {
    // The 学历 keys are out of order, with a comment and a trailing blank line; 民族 has an empty
    // value and a key repeated in another case.
    writeText(QStringLiteral("[学历]\r\n3=高中\r\n1=本科\r\n; 注释\r\n2=专科\r\n\r\n"
                             "[民族]\r\na=汉族\r\nb=\r\nA=回族\r\nc=满族\r\n"));
    // Keys come back in file order, not sorted, and the comment line contributes none.
    QCOMPARE(ini::sectionKeys(m_path, QStringLiteral("学历")),
             (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(ini::sectionValues(m_path, QStringLiteral("学历")),
             (QStringList{QStringLiteral("高中"), QStringLiteral("本科"), QStringLiteral("专科")}));
    // "A" is "a" again: it yields the first value twice; "b" an empty entry.
    QCOMPARE(ini::sectionKeys(m_path, QStringLiteral("民族")),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A"),
                          QStringLiteral("c")}));
    QCOMPARE(ini::sectionValues(m_path, QStringLiteral("民族")),
             (QStringList{QStringLiteral("汉族"), QString(), QStringLiteral("汉族"),
                          QStringLiteral("满族")}));
    QVERIFY(ini::sectionKeys(m_path, QStringLiteral("国籍")).isEmpty());
    // A missing file yields an empty list, as a missing section does at the line above.
    QVERIFY(ini::sectionValues(m_dir.filePath(QStringLiteral("none.ini")), QStringLiteral("学历"))
                .isEmpty());
  }

  // A file saved by an editor as UTF-8 with its byte-order mark reads whole,
  // first section included, and stays UTF-8 when a value is written.
  void utf8FileWithMarkReadsWhole() {
    // The mark is followed directly by the first section header, so a reader that kept it would
    // not find UnitInfo.
    writeRaw(QByteArray("\xEF\xBB\xBF") +
             QStringLiteral("[UnitInfo]\r\nUnitName=某区应急管理局\r\n[询问类型]\r\n1=证人询问\r\n").toUtf8());
    QCOMPARE(ini::readString(m_path, "UnitInfo", "UnitName"), QStringLiteral("某区应急管理局"));
    QCOMPARE(ini::sectionValues(m_path, QStringLiteral("询问类型")), QStringList{QStringLiteral("证人询问")});
    QVERIFY(ini::writeString(m_path, "UnitInfo", "AskAddress", QStringLiteral("询问室")));
    const QByteArray bytes = readRaw();
    // After the write the mark is still first, and the new line follows as UTF-8 rather than GBK.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF[UnitInfo]"));
    QVERIFY(bytes.contains(QStringLiteral("AskAddress=询问室").toUtf8()));
    QCOMPARE(ini::readString(m_path, "UnitInfo", "UnitName"), QStringLiteral("某区应急管理局"));
  }

  // Without the mark a file is GBK, even where its bytes would pass as UTF-8.
  void fileWithoutMarkIsGbk() {
    // Valid UTF-8 with no mark is read as GBK.
    writeRaw(QByteArray("[k]\r\nv=") + QStringLiteral("中").toUtf8() + "\r\n");
    // The expected value is computed through gbk::decode rather than written out, since those
    // bytes decode to other characters.
    QCOMPARE(ini::readString(m_path, "k", "v"), gbk::decode(QStringLiteral("中").toUtf8()));
  }

  void lfOnlyFileReads() {
    // LF-only line ends and no final newline: the last line, j, must still be read.
    writeRaw(gbk::encode(QStringLiteral("[s]\nk=甲\nj=乙")));
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("j")), QStringLiteral("乙"));
  }

  void writeCreatesFileInGbk() {
    QVERIFY(ini::writeString(m_path, QStringLiteral("询问类型"), QStringLiteral("名称"),
                             QStringLiteral("询问笔录")));
    // A new file holds exactly the section header and the key line, each ended by CR LF.
    QCOMPARE(readRaw(), gbk::encode(QStringLiteral("[询问类型]\r\n名称=询问笔录\r\n")));
    // Checks that no UTF-8 form of the text slipped into the file.
    QVERIFY(!readRaw().contains(QStringLiteral("询问").toUtf8()));
    QCOMPARE(ini::readString(m_path, QStringLiteral("询问类型"), QStringLiteral("名称")),
             QStringLiteral("询问笔录"));
  }

  void writeExistingKeyKeepsPlaceAndSpelling() {
    writeText(QStringLiteral("[UnitInfo]\r\n;单位设置\r\nUnitName=旧名\r\nAskAddress=办公室\r\n\r\n"
                             "[docInfo]\r\nfontName=宋体\r\n"));
    // The section and key are given in other cases than the file uses, yet they still match the
    // existing line.
    QVERIFY(ini::writeString(m_path, QStringLiteral("unitinfo"), QStringLiteral("UNITNAME"),
                             QStringLiteral("新的单位")));
    // Only the value changes: the key keeps its spelling UnitName, and the comment, the blank line
    // and the other section stay byte for byte.
    QCOMPARE(readRaw(), gbk::encode(QStringLiteral(
                            "[UnitInfo]\r\n;单位设置\r\nUnitName=新的单位\r\nAskAddress=办公室\r\n\r\n"
                            "[docInfo]\r\nfontName=宋体\r\n")));
  }

  void writeNewKeyGoesToEndOfItsSection() {
    writeText(QStringLiteral("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"));
    // "A" matches [a]; z lands after x but before the blank line that ends the section.
    QVERIFY(ini::writeString(m_path, QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3")));
    QVERIFY(ini::writeString(m_path, QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("4")));
    // No [c] exists, so the section is appended at the end of the file with no blank line before
    // it.
    QVERIFY(ini::writeString(m_path, QStringLiteral("c"), QStringLiteral("v"), QStringLiteral("5")));
    QCOMPARE(readRaw(), QByteArray("[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\nw=4\r\n[c]\r\nv=5\r\n"));
    QCOMPARE(ini::sectionKeys(m_path, QStringLiteral("a")),
             (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
  }

  void writeKeepsOtherLinesByteForByte() {
    // An untouched line keeps even bytes that are no valid GBK, and LF line
    // ends become CR LF.
    writeRaw(QByteArray("[s]\nodd=\xFF\xFE\x80\nk=1\n"));
    // Only the k line is rewritten; the invalid bytes on the odd line must pass through untouched.
    QVERIFY(ini::writeString(m_path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
    QCOMPARE(readRaw(), QByteArray("[s]\r\nodd=\xFF\xFE\x80\r\nk=2\r\n"));
  }

  void writeThenReadRoundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("chinese") << QStringLiteral("以上笔录我看过，和我说的相符。");
    // These characters fall outside GBK, yet they must read back exactly as written.
    QTest::newRow("beyond gbk") << QStringLiteral("𠀀😀");
    QTest::newRow("hex") << QStringLiteral("A5AEB29CA2AEAD");
    // An empty value must read back as empty, not as the fallback "x" given below.
    QTest::newRow("empty") << QString();
  }
  void writeThenReadRoundTrip() {
    QFETCH(QString, value);
    // Written under lowercase names and read under mixed case, so the round trip also exercises
    // case-insensitive matching.
    QVERIFY(ini::writeString(m_path, QStringLiteral("printinfo"), QStringLiteral("dyqmts"), value));
    QCOMPARE(ini::readString(m_path, QStringLiteral("printInfo"), QStringLiteral("DYQMTS"), "x"),
             value);
  }

  void lineBreakInValueStaysOnOneLine() {
    // The CR LF inside the value must not split it into a second line that would read as a key.
    QVERIFY(ini::writeString(m_path, QStringLiteral("s"), QStringLiteral("k"),
                             QStringLiteral("第一行\r\n第二行")));
    QVERIFY(ini::writeString(m_path, QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("2")));
    // Only k and j exist, so the text after the break did not become an entry.
    QCOMPARE(ini::sectionKeys(m_path, QStringLiteral("s")),
             (QStringList{QStringLiteral("k"), QStringLiteral("j")}));
    // The CR LF pair comes back as a single space.
    QCOMPARE(ini::readString(m_path, QStringLiteral("s"), QStringLiteral("k")),
             QStringLiteral("第一行 第二行"));
  }

  // Returns the file's inode number, or 0 when stat fails; the same inode means the file was
  // neither rewritten nor replaced.
  static ino_t node(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
  }
  // A value the file already holds writes nothing; a new value puts a new
  // file in the old one's place, never writes into it.
  void onlyChangedValuesAreWritten() {
    // The value is already A5AE, so the first write below changes nothing.
    writeText(QStringLiteral("[Login]\r\nUserNo=A5AE\r\n"));
    const ino_t before = node(m_path);
    QVERIFY(ini::writeString(m_path, QStringLiteral("login"), QStringLiteral("userno"), QStringLiteral("A5AE")));
    QCOMPARE(node(m_path), before);
    QVERIFY(ini::writeString(m_path, QStringLiteral("Login"), QStringLiteral("UserNo"), QStringLiteral("B6BF")));
    // A changed value gives the path a new inode, so the file was replaced rather than edited in
    // place.
    QVERIFY(node(m_path) != before);
    QCOMPARE(readRaw(), QByteArray("[Login]\r\nUserNo=B6BF\r\n"));
  }

  // A new file is readable by its owner only; an existing one keeps its mode.
  void modeOfTheWrittenFile() {
    QVERIFY(ini::writeString(m_path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1")));
    // fileMode comes from the test support code; a file the write creates gets 0600.
    QCOMPARE(fileMode(m_path), 0600);
    // Widening to 0640 checks that a replacement of an existing file copies its mode instead of
    // resetting it.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0640) == 0);
    QVERIFY(ini::writeString(m_path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
    QCOMPARE(fileMode(m_path), 0640);
  }

  // When no new file can be made beside it (a read-only folder, a full disk),
  // the file is not written at all, not even where it could be written in
  // place: every byte stays, and no temporary file is left.
  void refusedWriteKeepsEveryByte_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("why");  // what the write says stood in the way; {d}: the folder
    QTest::newRow("read-only folder, writable file")
        << "read-only folder" << QStringLiteral("文件夹“{d}”是只读的（没有写入权限）");
    // The full-disk message names the file itself, while the read-only message names only the
    // folder.
    QTest::newRow("full disk") << "full disk" << QStringLiteral("文件“{d}/tarvelon.ini”所在的磁盘空间不足");
  }
  void refusedWriteKeepsEveryByte() {
    QFETCH(QString, obstacle);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelon.ini"));
    std::unique_ptr<SmallDisk> disk;
    if (obstacle == "full disk") {
      // A 64 KiB disk mounted on the test folder; the row is skipped where mounting is not
      // allowed.
      disk = std::make_unique<SmallDisk>(dir.path(), 64 * 1024);
      if (!disk->mounted()) QSKIP("no right to mount a small disk here");
    }
    const QByteArray before("[LocalParams]\r\nDBPassword=A5AEB29CA2\r\n[Login]\r\nUserNo=A5AE\r\n");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(before);
    }
    {
      std::unique_ptr<ReadOnlyPath> readOnly;
      // Fills the small disk so that no byte is left free for a new file.
      if (disk) QVERIFY(disk->leaveFree(0));
      else readOnly = std::make_unique<ReadOnlyPath>(dir.path());
      QString said;
      // 5000 characters guarantee the new content cannot fit in the little space there may be; the
      // reason is written into said.
      QVERIFY(!ini::writeString(path, QStringLiteral("Login"), QStringLiteral("UserNo"), QString(5000, 'C'), &said));
      // The placeholder {d} is swapped for the real folder before comparing messages.
      QCOMPARE(said, why.replace(QStringLiteral("{d}"), dir.path()));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // .filler is excluded from the listing; any entry other than tarvelon.ini would be a leftover
    // of the failed write.
    left.removeAll(QStringLiteral(".filler"));
    QCOMPARE(left, QStringList{QStringLiteral("tarvelon.ini")});
  }

  void writeToMissingFolderFails() {
    const QString path = m_dir.filePath(QStringLiteral("nofolder/x.ini"));
    // The folder does not exist and must not be created, so the write fails and leaves no file.
    QVERIFY(!ini::writeString(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    QVERIFY(!QFile::exists(path));
  }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
