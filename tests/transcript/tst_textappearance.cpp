// The Chinese font sizes and the editor's remembered look: each tool-bar
// choice reaches the editor, section "docInfo" of the GBK sys/dwsz.ini and
// the shared value the next editor window starts from.
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/gui/Fonts.h"
#include "platform/core/Gbk.h"
#include "support/TestFolder.h"
#include "transcript/textedit/TextAppearance.h"
#include "transcript/textedit/TranscriptEdit.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The four tool-bar choices; test rows carry them as ints, and both helpers below switch on them,
// so any value outside the first three falls to the colour-split branch through default.
enum Choice { FontName, FontSize, Underline, ColorSplit };

// A file that cannot be opened yields empty bytes, so a missing ini makes the later containment
// check fail instead of aborting the test.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns a reference to the shared global the next editor window starts from, so the test can
// compare it after a change or reset it by assignment.
QString &sharedValue(int choice) {
  switch (choice) {
  case FontName: return DocFontName;
  case FontSize: return DocFontSize;
  case Underline: return DocUnderline;
  default: return DocColorSplit;
  }
}

// Only the exact input "1" turns dividers or colouring on; any other text means off. The result
// tells whether the setting reached the file.
bool change(int choice, TranscriptEdit *edit, const QString &input) {
  switch (choice) {
  case FontName: return ChangeDocFontName(edit, input);
  case FontSize: return ChangeDocFontSize(edit, input);
  case Underline: return ChangeDocUnderline(edit, input == "1");
  default: return ChangeDocColorSplit(edit, input == "1");
  }
}

} // namespace

class TstTextAppearance : public QObject {
  Q_OBJECT

private slots:
  void sizeNameToPoints_data();
  void sizeNameToPoints();
  void sizeNamesInTableOrder();
  void choiceWritten_data();
  void choiceWritten();
  void nextEditorStartsFromSavedChoices();
  void defaultsOfAnEmptyDocInfo();
  void unwritableSettingsKeepSharedValue();
};

void TstTextAppearance::sizeNameToPoints_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("points");
  // Each pair gives a row's name and its expected points; the same order is checked against
  // ChineseFontSizeNames below.
  const QList<QPair<QString, int>> table = {
      {"小五", 10}, {"五号", 11}, {"小四", 12}, {"四号", 14}, {"小三", 15}, {"三号", 16},
      {"小二", 18}, {"二号", 22}, {"小一", 24}, {"一号", 26}, {"小初", 36}, {"初号", 42}};
  for (const auto &row : table) QTest::newRow(qPrintable(row.first)) << row.first << row.second;
  // Anything that is not exactly a table name maps to 16 points: empty, plain numbers such as
  // "12", names with a blank on either side, and part of a name.
  QTest::newRow("empty") << QString() << 16;
  QTest::newRow("start-up default 16") << QString("16") << 16;
  QTest::newRow("points as text") << QString("12") << 16;
  QTest::newRow("leading blank not trimmed") << QString(" 小四") << 16;
  QTest::newRow("trailing blank not trimmed") << QString("小四 ") << 16;
  QTest::newRow("part of a name") << QString("五") << 16;
  QTest::newRow("Latin") << QString("large") << 16;
}

void TstTextAppearance::sizeNameToPoints() {
  QFETCH(QString, name);
  QFETCH(int, points);
  QCOMPARE(FontSizeNameToPoints(name), points);
}

void TstTextAppearance::sizeNamesInTableOrder() {
  QCOMPARE(ChineseFontSizeNames(),
           QStringList({"小五", "五号", "小四", "四号", "小三", "三号", "小二", "二号", "小一",
                        "一号", "小初", "初号"}));
}

void TstTextAppearance::choiceWritten_data() {
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("key");  // as spelled in the file
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("points");  // the text's size after a size choice

  // The font name is trimmed before it is stored, so " 黑体 " is written as "黑体"; points 0 marks
  // rows whose size is not checked.
  QTest::newRow("font name, trimmed") << int(FontName) << " 黑体 " << "fontName" << "黑体" << 0;
  QTest::newRow("size 小四") << int(FontSize) << "小四" << "fontSize" << "小四" << 12;
  QTest::newRow("size 初号") << int(FontSize) << "初号" << "fontSize" << "初号" << 42;
  // An empty size is stored as empty, and the text falls back to 16 points as in the conversion
  // table's rows.
  QTest::newRow("no size chosen") << int(FontSize) << "" << "fontSize" << "" << 16;
  QTest::newRow("dividers off") << int(Underline) << "0" << "underline" << "0" << 0;
  QTest::newRow("dividers on") << int(Underline) << "1" << "underline" << "1" << 0;
  QTest::newRow("colouring off") << int(ColorSplit) << "0" << "colorsplit" << "0" << 0;
  QTest::newRow("colouring on") << int(ColorSplit) << "1" << "colorsplit" << "1" << 0;
}

void TstTextAppearance::choiceWritten() {
  QFETCH(int, choice);
  QFETCH(QString, input);
  QFETCH(QString, key);
  QFETCH(int, points);
  QFETCH(QString, value);

  TestFolder folder(false);
  QVERIFY(folder.ok());
  const QString ini = folder.path("sys/dwsz.ini");
  // The settings path must resolve inside the test folder, so every write lands in that temporary
  // tree.
  QCOMPARE(DwszIni(), ini);
  // The unit name is read first so the test can show that writing docInfo leaves the other section
  // unchanged.
  const QString unitBefore = ReadIniString(ini, "UnitInfo", "UnitName");
  QVERIFY(!unitBefore.isEmpty());

  TranscriptEdit edit;
  // Start from the opposite state so that the change is visible.
  edit.setDividersVisible(input != "1");
  edit.setColouring(input != "1");
  // Size 30 matches no expected size, so a change that did nothing cannot pass.
  edit.setTextPointSize(30);

  QVERIFY(change(choice, &edit, input));

  // The file: GBK bytes, the key spelled as written, read back without regard to case.
  QVERIFY2(fileBytes(ini).contains(gbk::encode(key + "=" + value + "\r\n")) ||
               fileBytes(ini).contains(gbk::encode(key + "=" + value + "\n")),
           fileBytes(ini).constData());
  QCOMPARE(ReadIniString(ini, "docinfo", key.toLower()), value);
  QCOMPARE(ReadIniString(ini, "UnitInfo", "UnitName"), unitBefore);
  QCOMPARE(sharedValue(choice), value);

  // The editor shows the choice at once.
  switch (choice) {
  case FontName:
    // The family is compared through MapChineseFamily, not against the raw Chinese name.
    QCOMPARE(edit.textFont().family(), MapChineseFamily("黑体"));
    break;
  case FontSize:
    QCOMPARE(edit.textFont().pointSize(), points);
    break;
  case Underline:
    QCOMPARE(edit.dividersVisible(), input == "1");
    break;
  case ColorSplit:
    QCOMPARE(edit.colouring(), input == "1");
    break;
  }
}

void TstTextAppearance::nextEditorStartsFromSavedChoices() {
  TestFolder folder(false);
  QVERIFY(folder.ok());
  {
    // The inner scope destroys the first editor, so only the file and the shared values carry its
    // choices.
    TranscriptEdit first;
    QVERIFY(ChangeDocFontName(&first, "楷体"));
    QVERIFY(ChangeDocFontSize(&first, "小四"));
    QVERIFY(ChangeDocUnderline(&first, false));
    QVERIFY(ChangeDocColorSplit(&first, false));
  }
  // Start-up reads the section again (the size under "fontsize").
  DocFontName = DocFontSize = DocUnderline = DocColorSplit = QString();
  DataModuleCreate();
  QCOMPARE(DocFontName, QString("楷体"));
  QCOMPARE(DocFontSize, QString("小四"));
  QCOMPARE(DocUnderline, QString("0"));
  QCOMPARE(DocColorSplit, QString("0"));

  TranscriptEdit next;
  ApplyDocAppearance(&next);
  // "小四" from the file gives 12 points through the size table.
  QCOMPARE(next.textFont().pointSize(), 12);
  QCOMPARE(next.textFont().family(), MapChineseFamily("楷体"));
  QVERIFY(!next.dividersVisible());
  QVERIFY(!next.colouring());
}

void TstTextAppearance::defaultsOfAnEmptyDocInfo() {
  TestFolder folder(false);
  QVERIFY(folder.ok());
  // With no size in the file, the shared size is the start-up "16", and an applied editor gets 16
  // points, 宋体, and dividers and colouring on.
  QCOMPARE(ReadIniString(DwszIni(), "docInfo", "fontsize"), QString());
  QCOMPARE(DocFontSize, QString("16"));
  TranscriptEdit edit;
  edit.setDividersVisible(false);
  edit.setColouring(false);
  ApplyDocAppearance(&edit);
  QCOMPARE(edit.textFont().pointSize(), 16);
  QCOMPARE(edit.textFont().family(), MapChineseFamily("宋体"));
  QVERIFY(edit.dividersVisible());
  QVERIFY(edit.colouring());
}

void TstTextAppearance::unwritableSettingsKeepSharedValue() {
  TestFolder folder(false);
  QVERIFY(folder.ok());
  // A folder in the file's place cannot be written, whoever runs the test.
  QVERIFY(QFile::remove(DwszIni()));
  QVERIFY(QDir().mkpath(DwszIni()));
  DocUnderline = "1";
  DocFontSize = "三号";

  TranscriptEdit edit;
  // The write fails and returns false, yet the editor already shows the change while the shared
  // value keeps "1".
  QVERIFY(!ChangeDocUnderline(&edit, false));
  QVERIFY(!edit.dividersVisible());  // already applied on screen
  QCOMPARE(DocUnderline, QString("1"));

  QVERIFY(!ChangeDocFontSize(&edit, "二号"));
  // "二号" is 22 points and shows at once, while the shared size keeps "三号" since nothing was
  // written.
  QCOMPARE(edit.textFont().pointSize(), 22);
  QCOMPARE(DocFontSize, QString("三号"));
}

QTEST_MAIN(TstTextAppearance)
#include "tst_textappearance.moc"
