// The print-format dialog: what it reads from section "printInfo", the
// defaults of "printInfo_mr", the trimmed writes and untrimmed shared values,
// cancel, stored values its lists cannot show, and a file it cannot write.
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/core/IniFile.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/TestFolder.h"
#include "transcript/preview/SysDYSZ.h"
#include "transcript/report/ReportProbe.h"
#include "transcript/report/TranscriptSample.h"

#include "platform/report/ReportExport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// ListNames and Keys run in parallel: the list at each index shows the key of section "printInfo"
// at the same index. shownTexts reads the lists in this order and then the title box, so its nine
// texts line up with these eight keys followed by blmc.
const char *const ListNames[] = {"cmbZT", "cmbDX", "cmbHJ", "cmbGS", "cmbCS", "cmbQM", "cmbthqm", "cmbSJ"};
const char *const Keys[] = {"zt", "dx", "hj", "gs", "cs", "qm", "thqm", "sj"};

// The file each test starts from. Under "printInfo", printline and dyqmts have no field in the
// dialog; a save must leave them as they are. Each of the nine fields in "printInfo_mr" differs
// from its value in "printInfo", so a shown text tells which section it came from.
const QString Stored = QStringLiteral(
    "[UnitInfo]\r\nUnitName=测试单位\r\n\r\n"
    "[printInfo]\r\nzt=宋体\r\ndx=小二\r\nhj=8 毫米\r\ngs=带实线\r\ncs=打印(中文数字[一])\r\n"
    "qm=有\r\nthqm=签名左下角\r\nsj=无\r\nblmc=询 问 笔 录\r\nprintline=0\r\ndyqmts=以上看过\r\n\r\n"
    "[printInfo_mr]\r\nzt=仿宋\r\ndx=三号\r\nhj=10毫米\r\ngs=带虚线\r\ncs=不打印\r\nsj=有\r\nqm=无\r\n"
    "thqm=无\r\nblmc=询问笔录\r\n");

// Returns nine texts: the current text of each list in ListNames order, then the title. In
// readsEveryKey the first is "宋体" from zt and the last is "询 问 笔 录" from blmc.
QStringList shownTexts(TfrmSysDYSZ &d) {
  QStringList out;
  for (const char *name : ListNames) out << child<QComboBox>(&d, name)->currentText();
  out << child<QLineEdit>(&d, "edtblmc")->text();
  return out;
}

// A snapshot of the nine shared print values. Tests compare one taken before with one taken after
// to show that a cancel or a failed save left them unchanged.
QStringList sharedValues() {
  return {PrintBodyFontName, PrintBodyFontSize, PrintLineSpacing, PrintRuling, PrintCountStyle,
          PrintSignBlock,    PrintSignLabel,    PrintIndent,      PrintTitle};
}

// An unreadable or missing file gives an empty array, so comparing bytes taken before and after
// shows whether the dialog wrote anything.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSysDYSZ : public GuiTestCase {
  Q_OBJECT

  std::unique_ptr<TestFolder> m_folder;
  // Valid only between setUp and tearDown, while m_folder exists.
  QString ini() const { return m_folder->path("sys/dwsz.ini"); }
  // Reads what the file holds now, not what the dialog shows.
  QString stored(const char *key) { return ini::readString(ini(), "printInfo", key); }

protected:
  // Each test gets a fresh folder, and the ini file is written before DataModuleCreate is called.
  void setUp() override {
    m_folder = std::make_unique<TestFolder>(false);
    writeGbkFile(ini(), Stored);
    DataModuleCreate();
  }
  void tearDown() override { m_folder.reset(); }

private slots:
  // The dialog opens on "printInfo", not on the defaults. The face list also offers more entries
  // than the one stored.
  void readsEveryKey() {
    TfrmSysDYSZ d;
    QCOMPARE(shownTexts(d), QStringList({"宋体", "小二", "8 毫米", "带实线", "打印(中文数字[一])", "有",
                                         "签名左下角", "无", "询 问 笔 录"}));
    QCOMPARE(d.windowTitle(), QStringLiteral("询(讯)问内容打印格式设置"));
    QVERIFY(child<QComboBox>(&d, "cmbZT")->count() > 4);
  }

  // Clicking radMRSZ loads "printInfo_mr". Every shown field changes (zt 宋体→仿宋, sj 无→有), and the
  // file stays byte for byte the same.
  void defaultsLoadOnceAndWriteNothing() {
    const QByteArray before = fileBytes(ini());
    TfrmSysDYSZ d;
    child<QRadioButton>(&d, "radMRSZ")->click();
    QCOMPARE(shownTexts(d), QStringList({"仿宋", "三号", "10毫米", "带虚线", "不打印", "无", "无", "有",
                                         "询问笔录"}));
    // A second click loads nothing: the choice made after it stays.
    child<QComboBox>(&d, "cmbGS")->setCurrentText("不带线");
    child<QRadioButton>(&d, "radMRSZ")->click();
    QCOMPARE(child<QComboBox>(&d, "cmbGS")->currentText(), QStringLiteral("不带线"));
    QCOMPARE(fileBytes(ini()), before);
  }

  // The defaults here hold only cs. A list without a default keeps what "printInfo" gave it (gs
  // stays 带实线), cs takes 不打印, and the title is emptied because the defaults lack blmc.
  void incompleteDefaultsKeepListsAndEmptyTheTitle() {
    writeGbkFile(ini(), QStringLiteral("[printInfo]\r\ngs=带实线\r\nblmc=笔录\r\n\r\n[printInfo_mr]\r\ncs=不打印\r\n"));
    TfrmSysDYSZ d;
    child<QRadioButton>(&d, "radMRSZ")->click();
    QCOMPARE(child<QComboBox>(&d, "cmbGS")->currentText(), QStringLiteral("带实线"));
    QCOMPARE(child<QComboBox>(&d, "cmbCS")->currentText(), QStringLiteral("不打印"));
    QCOMPARE(child<QLineEdit>(&d, "edtblmc")->text(), QString());
  }

  // The file gets the title trimmed, while PrintTitle keeps its spaces as typed. PrintRuling still
  // takes the stored 带实线, because gs was left alone.
  void okWritesTrimmedAndSetsSharedUntrimmed() {
    TfrmSysDYSZ d;
    child<QComboBox>(&d, "cmbDX")->setCurrentText("四号");
    child<QLineEdit>(&d, "edtblmc")->setText("  询 问 笔 录 ");
    child<QPushButton>(&d, "btnSave")->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(stored("dx"), QStringLiteral("四号"));
    QCOMPARE(stored("blmc"), QStringLiteral("询 问 笔 录"));
    QCOMPARE(PrintTitle, QStringLiteral("  询 问 笔 录 "));
    QCOMPARE(PrintBodyFontSize, QStringLiteral("四号"));
    QCOMPARE(PrintRuling, QStringLiteral("带实线"));
    // The keys the dialog does not show stay as they were.
    QCOMPARE(stored("printline"), QStringLiteral("0"));
    QCOMPARE(stored("dyqmts"), QStringLiteral("以上看过"));
  }

  // With no "printInfo" section, a save creates all nine keys in the order zt … blmc, each empty,
  // and PrintRuling becomes empty.
  void noSectionWritesNineEmptyKeys() {
    writeGbkFile(ini(), QStringLiteral("[UnitInfo]\r\nUnitName=测试单位\r\n"));
    TfrmSysDYSZ d;
    child<QPushButton>(&d, "btnSave")->click();
    QCOMPARE(ini::sectionKeys(ini(), "printInfo"),
             QStringList({"zt", "dx", "hj", "gs", "cs", "qm", "thqm", "sj", "blmc"}));
    for (const QString &key : ini::sectionKeys(ini(), "printInfo")) QCOMPARE(stored(key.toLatin1()), QString());
    QCOMPARE(PrintRuling, QString());
  }

  // A stored value missing from its list leaves the list with no current entry (index -1). Saving
  // without a choice writes that value back and sets the shared value to it. cs, absent from the
  // file, is written empty.
  void unshowableStoredValuesAreKept() {
    writeGbkFile(ini(), QStringLiteral("[printInfo]\r\nzt=方正小标宋简体\r\ndx=16\r\ngs=带虚线\r\n"));
    TfrmSysDYSZ d;
    QCOMPARE(child<QComboBox>(&d, "cmbZT")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(&d, "cmbDX")->currentIndex(), -1);
    child<QPushButton>(&d, "btnSave")->click();
    QCOMPARE(stored("zt"), QStringLiteral("方正小标宋简体"));
    QCOMPARE(stored("dx"), QStringLiteral("16"));
    QCOMPARE(PrintBodyFontName, QStringLiteral("方正小标宋简体"));
    QCOMPARE(PrintBodyFontSize, QStringLiteral("16"));
    QCOMPARE(stored("cs"), QString());
  }

  // Once an entry is chosen, the save writes it in place of the kept value.
  void choosingReplacesAKeptValue() {
    writeGbkFile(ini(), QStringLiteral("[printInfo]\r\ndx=16\r\n"));
    TfrmSysDYSZ d;
    child<QComboBox>(&d, "cmbDX")->setCurrentText("小四");
    child<QPushButton>(&d, "btnSave")->click();
    QCOMPARE(stored("dx"), QStringLiteral("小四"));
  }

  // Two ways of rejecting: the button (the row is named by its caption) or closing the window.
  void cancelAndCloseChangeNothing_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("退出(&Q)") << true;
    QTest::newRow("close box") << false;
  }
  void cancelAndCloseChangeNothing() {
    QFETCH(bool, byButton);
    const QByteArray before = fileBytes(ini());
    const QStringList shared = sharedValues();
    TfrmSysDYSZ d;
    child<QComboBox>(&d, "cmbGS")->setCurrentText("不带线");
    child<QLineEdit>(&d, "edtblmc")->setText("别的");
    // The handler is set up before d.exec(), which does not return until the dialog closes.
    whenModal([byButton](QWidget *w) {
      if (byButton) clickButton(w, "btnCancel");
      else w->close();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QCOMPARE(fileBytes(ini()), before);
    QCOMPARE(sharedValues(), shared);
  }

  void unwritableFileIsReported() {
    const QStringList shared = sharedValues();
    TfrmSysDYSZ d;
    child<QComboBox>(&d, "cmbGS")->setCurrentText("不带线");
    // A plain file where the sys folder was: nothing can be written below it.
    QVERIFY(QDir(m_folder->path("sys")).removeRecursively());
    writeGbkFile(m_folder->path("sys"), "x");
    child<QPushButton>(&d, "btnSave")->click();
    // A failed write leaves the dialog unaccepted, shows a critical message naming the file, and
    // leaves the shared values as they were.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(gate::last().text.contains("dwsz.ini"));
    QCOMPARE(sharedValues(), shared);
  }

  // Every face the list offers prints a PDF whose text reads back as typed:
  // chosen in the dialog, confirmed, printed and read with pdftotext. The
  // line holds ideographs that some faces draw with the glyph of a radical.
  void everyOfferedFaceExportsItsTextAsTyped() {
    const QString line = QStringLiteral("答：安全生产执法人员示意长门见走，页风飞马鱼鸟车贝龙龟齐齿黄青西民母"
                                        "言金食一二十工大小山水火日月木手心口田用立石目白米耳自舌色行衣角"
                                        "谷豆身里雨非面革音首香高鬼麻鼎鼓鼠鼻。");
    // Whitespace is removed from both sides, because the PDF's text may break the long line or
    // space its characters.
    const QRegularExpression blank(QStringLiteral("\\s"));
    QTemporaryDir dir;
    QStringList faces;
    {
      TfrmSysDYSZ d;
      QComboBox *list = child<QComboBox>(&d, "cmbZT");
      for (int i = 0; i < list->count(); ++i) faces << list->itemText(i);
    }
    QVERIFY(faces.contains(QStringLiteral("宋体")));
    QVERIFY(faces.size() > 4);
    TranscriptPrintRecord record = SampleRecord(0);
    record.lines = QStringList{line};
    QStringList broken;
    // Each face is chosen and saved so that PrintBodyFontName carries it into
    // PrintSettings::FromShared. Faces that fail are collected and named together, rather than
    // stopping at the first one.
    for (const QString &face : faces) {
      TfrmSysDYSZ d;
      child<QComboBox>(&d, "cmbZT")->setCurrentText(face);
      child<QPushButton>(&d, "btnSave")->click();
      QCOMPARE(PrintBodyFontName, face);
      // Every pass writes over the same file.
      const QString pdf = dir.filePath(QStringLiteral("face.pdf"));
      QString error;
      QVERIFY2(report::ExportPdf(BuildTranscriptReport(record, PrintSettings::FromShared()), pdf, &error),
               qPrintable(error));
      QString text = PdfText(pdf);
      if (!text.remove(blank).contains(QString(line).remove(blank))) broken << face;
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
  }

  // frmSysDYSZ points to the dialog while it exists and is null once it is destroyed.
  void pointerClearedWhenDestroyed() {
    { TfrmSysDYSZ d; QCOMPARE(frmSysDYSZ, &d); }
    QCOMPARE(frmSysDYSZ, nullptr);
  }
};

QTEST_MAIN(TstSysDYSZ)
#include "tst_printformat.moc"
