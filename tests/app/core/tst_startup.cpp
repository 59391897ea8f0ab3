// The shared values the program starts with, from sys/dwsz.ini.
#include "app/core/SystemInfo.h"
#include "app/core/Cipher.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SysShare.h"
#include "support/TestFolder.h"

#include <QtTest>

class TestStartup : public QObject {
  Q_OBJECT
private slots:
  void emptySettingsGiveDefaults();
  void presentValuesWinAndNamesIgnoreCase();
};

// Only fontName is present, and it is empty, so every docInfo and printInfo value here comes from
// its default while the unit values stay empty. No connection exists right after DataModuleCreate,
// and VersionText takes its fixed value.
void TestStartup::emptySettingsGiveDefaults() {
  TestFolder tf(false);
  // An empty key counts as missing: its default is filled in.
  writeGbkFile(tf.path("sys/dwsz.ini"), "[docInfo]\r\nfontName=\r\n");
  DataModuleCreate();
  QCOMPARE(DocFontName, QString("宋体"));
  QCOMPARE(DocFontSize, QString("16"));
  QCOMPARE(DocUnderline, QString("1"));
  QCOMPARE(DocColorSplit, QString("1"));
  QCOMPARE(PrintBodyFontName, QString("仿宋"));
  QCOMPARE(PrintBodyFontSize, QString("16"));
  QCOMPARE(PrintIndent, QString("有"));
  QCOMPARE(PrintCountStyle, QString("不打印"));
  QCOMPARE(PrintSignBlock, QString("无"));
  QCOMPARE(PrintSignLabel, QString("无"));
  QCOMPARE(PrintRuling, QString("带虚线"));
  for (const QString *v : {&UnitName, &UnitShortName, &AskAddress, &FileShort, &FileUnit, &AdminNo,
                           &longDatetime, &PrintLineSpacing, &PrintTitle, &PrintLine, &PrintSignHint})
    QVERIFY(v->isEmpty());
  QVERIFY(!ADOConn);
  QCOMPARE(VersionText, QString("build20170702"));
}

// Section names match in any case ([DOCINFO], [unitinfo]), and so do key names (UnderLine,
// printline, LONGDATETIME), so values present in the file override the defaults. ZT fills
// PrintBodyFontName, dyqmts fills PrintSignHint.
void TestStartup::presentValuesWinAndNamesIgnoreCase() {
  TestFolder tf(false);
  writeGbkFile(tf.path("sys/dwsz.ini"),
               "[DOCINFO]\r\nfontSize=小四\r\nUnderLine=0\r\n"
               "[printInfo]\r\nZT=黑体\r\ndyqmts=以上笔录我看过，和我说的相符。\r\nprintline=0\r\n"
               "[unitinfo]\r\nunitname=某某单位\r\nLONGDATETIME=0\r\n");
  // DataModuleCreate runs only after the file is written, since it reads sys/dwsz.ini at the
  // moment it is called.
  DataModuleCreate();
  QCOMPARE(DocFontSize, QString("小四"));
  QCOMPARE(DocUnderline, QString("0"));
  QCOMPARE(PrintBodyFontName, QString("黑体"));
  QCOMPARE(PrintSignHint, QString("以上笔录我看过，和我说的相符。"));
  QCOMPARE(PrintLine, QString("0"));
  QCOMPARE(UnitName, QString("某某单位"));
  QCOMPARE(longDatetime, QString("0"));
  // Defaults are filled in memory only; the file keeps what it had.
  QVERIFY(ReadIniString(tf.path("sys/dwsz.ini"), "docInfo", "fontName").isEmpty());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
