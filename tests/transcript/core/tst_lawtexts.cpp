// The law texts: the list in the law folder's zdxx.ini, plain GBK law files,
// rich-text law files shown with their formatting, and missing files and
// folders reported by name. Also checks the kit's sample law.
#include "platform/core/Gbk.h"
#include "transcript/core/LawSearchText.h"
#include "transcript/core/LawTexts.h"
#include "transcript/core/RtfToHtml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

} // namespace

class TstLawTexts : public QObject {
  Q_OBJECT

private slots:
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
