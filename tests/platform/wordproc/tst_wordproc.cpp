// The word processor against a real headless LibreOffice (one office for the
// whole program): a small template is filled and the document read back.
#include "platform/wordproc/LibreOfficeWriter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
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
  writeTemplate(path("t.fodt"), {"#XM"});
  DocumentJob job;
  job.templatePath = path("t.fodt");
  // A file stands where the target's folder should be.
  job.targetPath = path("t.fodt/out.doc");
  try {
    m_office->produce(job);
    QFAIL("writing into a missing folder succeeded");
  } catch (const Error &e) {
    QVERIFY2(e.message().contains(QStringLiteral("保存文件失败")), qPrintable(e.message()));
    QVERIFY2(e.message().contains(QStringLiteral("out.doc")), qPrintable(e.message()));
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

QTEST_GUILESS_MAIN(TestWordProc)
#include "tst_wordproc.moc"
