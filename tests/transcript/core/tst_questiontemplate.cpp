// Question templates and common answers read from GBK files: line splitting,
// question rows, stored answers, the particulars sentence and the popup place.
#include "app/core/SystemInfo.h"
#include "platform/core/Gbk.h"
#include "transcript/core/PersonalSentence.h"
#include "transcript/core/PopupPlace.h"
#include "transcript/core/QuestionTemplate.h"
#include "transcript/core/TemplateFile.h"

#include <QtTest>
#include <sys/file.h>

namespace {
// Exercises the template helpers that turn GBK file bytes into lines, pick question rows out of
// them, collect the ~D-marked answers under a question, fill the DW placeholder, build the
// particulars sentence from a TranscriptRecord and place the answer popup. Lines from
// ReadTemplateFile or SplitTemplateLines feed QuestionRows, CollectTemplateAnswers and
// AnswerSuggestionsFor, so a cut question row must still find the answers stored under its full
// line. gb and lines build GBK bytes and string lists from UTF-8 literals, and fullParticulars and
// nameSexBirth supply records for the sentence tests. kitTemplates reads the installation kit
// under TARVELON_KIT_DIR rather than temporary files.
QByteArray gb(const char *utf8) { return gbk::encode(QString::fromUtf8(utf8)); }
QStringList lines(std::initializer_list<const char *> l) {
  QStringList out;
  for (const char *s : l) out << QString::fromUtf8(s);
  return out;
}

// Sets all eleven fields the sentence uses. thdx_xm has blanks around it and thdx_zw holds a CR
// LF, so the expected sentence shows that the name is trimmed while the inner line break is kept.
TranscriptRecord fullParticulars() {
  TranscriptRecord p;
  p.thdx_xm = " 张三 ";
  p.thdx_cym = "张小三";
  p.thdx_xb = "男";
  p.thdx_csrq = "1980-05-07";
  p.thdx_mz = "汉族";
  p.thdx_xl = "高中";
  p.thdx_jg = "江苏南京";
  p.thdx_sfzm = "320102198005070011";
  p.thdx_zw = "某公司\r\n仓库主管";  // stored with CR LF
  p.thdx_jtzz = "南京市玄武区";
  p.thdx_lxfs = "13900000000";
  return p;
}

TranscriptRecord nameSexBirth() {
  TranscriptRecord p;
  p.thdx_xm = "李四";
  p.thdx_xb = "女";
  p.thdx_csrq = "1990-12-01";
  return p;
}
} // namespace

class TstQuestionTemplate : public QObject {
  Q_OBJECT

private slots:
  // The rows expect CR LF, a lone LF and a lone CR each to count as one break, and a final break
  // to add no empty line. In the mixed row, CR LF followed by LF yields one blank line, and CR
  // followed by CR yields another.
  void splitLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("CR LF") << gb("问一\r\n问二\r\n") << lines({"问一", "问二"});
    QTest::newRow("LF") << gb("问一\n问二") << lines({"问一", "问二"});
    QTest::newRow("CR") << gb("问一\r问二\r") << lines({"问一", "问二"});
    QTest::newRow("mixed, blank lines kept") << gb("a\r\n\nb\r\rc") << lines({"a", "", "b", "", "c"});
    QTest::newRow("only a break") << gb("\r\n") << lines({""});
    // Everything from the first NUL byte on is ignored, so the third question never appears.
    QTest::newRow("NUL ends the text") << gb("问一\r\n问二").append('\0').append(gb("\r\n问三"))
                                       << lines({"问一", "问二"});
    // The length 4 is passed because the array would otherwise stop at the leading NUL and come
    // out empty.
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QStringList();
  }
  void splitLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(SplitTemplateLines(bytes), expected);
  }

  // Any line holding the upper-case mark ~D, wherever it sits, is an answer and is dropped. A
  // blank line still counts as an empty question row.
  void questionRows_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("answer lines skipped")
        << lines({"你叫什么名字？", "~D张三", "你在DW做什么？", "我~D是职工"})
        << lines({"你叫什么名字？", "你在DW做什么？"});
    QTest::newRow("first line an answer") << lines({"~D无主答案", "问"}) << lines({"问"});
    QTest::newRow("blank line is an empty question") << lines({"问一", "", "问二"})
                                                     << lines({"问一", "", "问二"});
    QTest::newRow("lower-case ~d is no mark") << lines({"~d不算"}) << lines({"~d不算"});
  }
  void questionRows() {
    QFETCH(QStringList, file);
    QFETCH(QStringList, rows);
    QCOMPARE(QuestionRows(file), rows);
  }

  void commonAnswersKeepEveryLine() {
    const QStringList file = lines({"是。", "", "~D不是", "DW"});
    QCOMPARE(CommonAnswerRows(file), file);
  }

  // A row holds 264 GBK bytes; a cut never splits a character, and the cut
  // question still finds the answers stored under its full line.
  void longQuestionCut_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("row");
    // Each 问 takes 2 GBK bytes, so 140 of them make 280 bytes, which is past the 264-byte row; the
    // cut keeps 264 / 2 = 132 characters.
    const QString han(140, QChar(0x95EE));  // 问 x 140 = 280 bytes
    QTest::newRow("Chinese") << han << QString(132, QChar(0x95EE));
    // With the 1-byte a first, 1 + 131 × 2 = 263 bytes. A 132nd character would need bytes 264 and
    // 265, so it is dropped whole rather than split.
    const QString odd = QStringLiteral("a") + han;  // a boundary falls inside a character
    QTest::newRow("odd start") << odd << QStringLiteral("a") + QString(131, QChar(0x95EE));
    QTest::newRow("exactly 264 bytes") << QString(132, QChar(0x95EE)) << QString(132, QChar(0x95EE));
  }
  void longQuestionCut() {
    QFETCH(QString, line);
    QFETCH(QString, row);
    QCOMPARE(QuestionRows({line}), QStringList{row});
    QVERIFY(gbk::byteLength(row) <= TemplateRowBytes);
    // The answers sit under the full 280-byte line, yet asking with the cut row still finds them.
    QCOMPARE(CollectTemplateAnswers({line, "~D答一", "~D答二", "下一问"}, row),
             (QStringList{"答一", "答二"}));
  }

  // Answers are the run of ~D lines right under an exact, untrimmed match of the question, with
  // every ~D removed, so 我~D不~D是 reads 我不是. A blank line or any other line ends the run. Runs
  // under separate copies of the question are joined in file order, but a copy that directly
  // follows the answers ends the run.
  void collectAnswers_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("run under the question")
        << lines({"问一", "~D是的", "我~D不~D是", "问二", "~D别的"}) << "问一" << lines({"是的", "我不是"});
    QTest::newRow("none stored") << lines({"问一", "问二", "~D答二"}) << "问一" << QStringList();
    QTest::newRow("question stored twice")
        << lines({"问一", "~D甲", "问二", "问一", "~D乙", "~D丙"}) << "问一" << lines({"甲", "乙", "丙"});
    QTest::newRow("Q A Q A: the repeated question ends the run")
        << lines({"问一", "~D甲", "问一", "~D乙"}) << "问一" << lines({"甲"});
    QTest::newRow("blank line before the answers") << lines({"问一", "", "~D甲"}) << "问一"
                                                   << QStringList();
    QTest::newRow("exact match only") << lines({"问一 ", "~D甲", "问一", "~D乙"}) << "问一"
                                      << lines({"乙"});
    QTest::newRow("answers of the empty question") << lines({"", "~D甲"}) << "" << lines({"甲"});
    QTest::newRow("no template") << QStringList() << "问一" << QStringList();
  }
  void collectAnswers() {
    QFETCH(QStringList, file);
    QFETCH(QString, question);
    QFETCH(QStringList, answers);
    QCOMPARE(CollectTemplateAnswers(file, question), answers);
  }

  // Only the upper-case DW is replaced, every occurrence of it, and an empty unit name simply
  // deletes the placeholder.
  void unitPlaceholder_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("written");
    QTest::newRow("every DW") << "我们是DW的，DW依法询问" << "某市应急管理局"
                              << "我们是某市应急管理局的，某市应急管理局依法询问";
    QTest::newRow("case-sensitive") << "dw Dw dW DW" << "局" << "dw Dw dW 局";
    QTest::newRow("empty unit name") << "我们是DW的" << "" << "我们是的";
  }
  void unitPlaceholder() {
    QFETCH(QString, question);
    QFETCH(QString, unit);
    QFETCH(QString, written);
    QCOMPARE(QuestionWithUnit(question, unit), written);
  }

  // Each generated row blanks one field, and PersonalSentence trims that field to empty. The row
  // then expects the full sentence minus that field's comma-led piece. The name is the exception:
  // 我叫 stays with nothing after it.
  void personalSentence_data() {
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("all filled")
        << ""
        << "我叫张三，曾用名张小三，男，1980年05月07日出生，汉族，高中文化程度，江苏南京人，"
           "身份证号320102198005070011，职务某公司\r\n仓库主管，家住南京市玄武区，联系方式13900000000。";
    const char *const all = "我叫张三，曾用名张小三，男，1980年05月07日出生，汉族，高中文化程度，江苏南京人，"
                            "身份证号320102198005070011，职务某公司\r\n仓库主管，家住南京市玄武区，联系方式13900000000。";
    const struct {
      const char *field, *piece;
    } pieces[] = {{"thdx_cym", "，曾用名张小三"}, {"thdx_xb", "，男"},
                  {"thdx_csrq", "，1980年05月07日出生"},
                  {"thdx_mz", "，汉族"},        {"thdx_xl", "，高中文化程度"},
                  {"thdx_jg", "，江苏南京人"},  {"thdx_sfzm", "，身份证号320102198005070011"},
                  {"thdx_zw", "，职务某公司\r\n仓库主管"}, {"thdx_jtzz", "，家住南京市玄武区"},
                  {"thdx_lxfs", "，联系方式13900000000"}};
    for (const auto &p : pieces)
      QTest::newRow(p.field) << p.field << QString::fromUtf8(all).remove(QString::fromUtf8(p.piece));
    QTest::newRow("thdx_xm") << "thdx_xm" << QString::fromUtf8(all).replace("我叫张三", "我叫");
  }
  void personalSentence() {
    QFETCH(QString, leftOut);
    QFETCH(QString, sentence);
    TranscriptRecord p = fullParticulars();
    QString *fields[] = {&p.thdx_xm, &p.thdx_cym, &p.thdx_xb, &p.thdx_csrq, &p.thdx_mz, &p.thdx_xl,
                         &p.thdx_jg, &p.thdx_sfzm, &p.thdx_zw, &p.thdx_jtzz, &p.thdx_lxfs};
    const char *names[] = {"thdx_xm", "thdx_cym", "thdx_xb", "thdx_csrq", "thdx_mz", "thdx_xl",
                           "thdx_jg", "thdx_sfzm", "thdx_zw", "thdx_jtzz", "thdx_lxfs"};
    // Only the field named by leftOut is overwritten; the all-filled row matches no name and keeps
    // every field.
    for (int i = 0; i < 11; ++i)
      if (leftOut == QLatin1String(names[i])) *fields[i] = QStringLiteral(" \t");  // blank: trimmed away
    QCOMPARE(PersonalSentence(p), sentence);
  }

  void sentenceWithNameSexBirthOnly() {
    QCOMPARE(PersonalSentence(nameSexBirth()), QStringLiteral("我叫李四，女，1990年12月01日出生。"));
  }

  // A particulars question gets the sentence, never the answers stored under it.
  void suggestions_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // Both particulars questions get exactly the sentence, although the template stores 存着的答案
    // under the first.
    QTest::newRow("个人基本情况") << "请讲一下你的个人基本情况？" << 1 << "我叫李四，女，1990年12月01日出生。";
    QTest::newRow("个人情况") << "你的个人情况" << 1 << "我叫李四，女，1990年12月01日出生。";
    // The other question's two stored answers come back in file order.
    QTest::newRow("stored answers") << "你是否清楚？" << 2 << "清楚。";
    QTest::newRow("nothing to offer") << "别的问题" << 0 << "";
  }
  void suggestions() {
    QFETCH(QString, question);
    QFETCH(int, count);
    QFETCH(QString, first);
    const TranscriptRecord p = nameSexBirth();
    const QStringList file = lines({"请讲一下你的个人基本情况？", "~D存着的答案", "你的个人情况",
                                    "你是否清楚？", "~D清楚。", "~D不清楚。", "别的问题"});
    const QStringList got = AnswerSuggestionsFor(question, file, p);
    QCOMPARE(got.size(), count);
    if (count) QCOMPARE(got.first(), first);
  }

  // Every way a file can fail to be read is told apart, so it can be reported.
  void readFile() {
    // Before anything is written the path reports Missing, and reading the folder itself gives
    // Unreadable.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("一般询问类.txt"));
    QCOMPARE(ReadTemplateFile(path).state, TemplateFile::Missing);
    QCOMPARE(ReadTemplateFile(dir.path()).state, TemplateFile::Unreadable);
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(gb("问一\r\n~D答一\r\n"));
    }
    TemplateFile read = ReadTemplateFile(path);
    QCOMPARE(read.state, TemplateFile::Read);
    QCOMPARE(read.lines, lines({"问一", "~D答一"}));

    QFile holder(path);
    QVERIFY(holder.open(QIODevice::ReadWrite));
    // An exclusive non-blocking flock on a second handle makes the read report InUse with no
    // lines. The lock is released before the permissions change.
    QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    read = ReadTemplateFile(path);
    QCOMPARE(read.state, TemplateFile::InUse);
    QVERIFY(read.lines.isEmpty());
    ::flock(holder.handle(), LOCK_UN);
    holder.close();

    // A read-only template is read like any other.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QCOMPARE(ReadTemplateFile(path).state, TemplateFile::Read);

    for (auto state : {TemplateFile::Missing, TemplateFile::InUse, TemplateFile::Unreadable})
      QVERIFY(TemplateFileProblem(state, path).contains(QStringLiteral("一般询问类.txt")));
    QVERIFY(TemplateFileProblem(TemplateFile::Read, path).isEmpty());
  }

  // The installation kit gives every interview type of sys/zdxx.ini a template
  // in GBK with stored answers, and a common-answer file.
  void kitTemplates() {
    const QString kit = QStringLiteral(TARVELON_KIT_DIR);
    const QStringList types = ReadDictList(kit + "/sys/zdxx.ini", QStringLiteral("询问类型"));
    QVERIFY(types.contains(QStringLiteral("一般询问类")));
    QStringList files = {QStringLiteral("回答")};
    files << types;
    for (const QString &name : files) {
      const QString path = kit + QStringLiteral("/提问模板/%1.txt").arg(name);
      QFile f(path);
      QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
      const QByteArray bytes = f.readAll();
      // A file whose bytes do not survive decoding and re-encoding as GBK fails here.
      QVERIFY2(gbk::encode(gbk::decode(bytes)) == bytes, qPrintable(path));  // plain GBK
      QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
      const TemplateFile t = ReadTemplateFile(path);
      QCOMPARE(t.state, TemplateFile::Read);
      for (const QString &line : t.lines) QVERIFY(gbk::byteLength(line) <= TemplateRowBytes);
      if (name == QStringLiteral("回答")) {
        QVERIFY(t.lines.size() >= 5);
        continue;
      }
      const QStringList questions = QuestionRows(t.lines);
      QVERIFY2(questions.size() >= 10, qPrintable(name));
      QVERIFY2(questions.first().contains(QStringLiteral("DW")), qPrintable(name + ": " + questions.first()));
      QVERIFY(questions.contains(QStringLiteral("请讲一下你的个人基本情况？")));
      // The first question of each type must have 听清楚了。 as its first stored answer. value(0) gives
      // an empty string instead of failing when there is none.
      QCOMPARE(CollectTemplateAnswers(t.lines, questions.first()).value(0), QStringLiteral("听清楚了。"));
    }
  }

  // The popup stays inside the main window's client area, wherever that area
  // lies on the screen, under the caret's line (a line 16 pixels high here)
  // or, without room there, above it: never over the line.
  void popupPosition_data() {
    // The expected places imply a popup 400 wide and 100 high. Near the right edge x becomes 1366
    // − 400 = 966, or 1000 − 400 = 600 in the moved area. Without room below, y becomes the caret
    // top minus 100, as in 650 − 100 = 550.
    QTest::addColumn<QRect>("caret");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    const QRect origin(0, 0, 1366, 700);
    const QRect moved(200, 150, 800, 500);  // right edge 1000, bottom 650
    QTest::newRow("room below the caret") << QRect(300, 200, 1, 16) << origin << QPoint(300, 216);
    QTest::newRow("near the right edge") << QRect(1100, 200, 1, 16) << origin << QPoint(966, 216);
    QTest::newRow("near the bottom: above the line") << QRect(300, 650, 1, 16) << origin << QPoint(300, 550);
    QTest::newRow("moved area, inside") << QRect(300, 300, 1, 16) << moved << QPoint(300, 316);
    QTest::newRow("moved area, right") << QRect(700, 300, 1, 16) << moved << QPoint(600, 316);
    QTest::newRow("moved area, bottom") << QRect(300, 600, 1, 16) << moved << QPoint(300, 500);
    // Below the line the popup would end at 550 + 100 = 650, exactly the moved area's bottom, so
    // it stays there. One pixel lower it would end at 651, so it moves above to 535 − 100 = 435.
    QTest::newRow("just fits below") << QRect(599, 534, 1, 16) << moved << QPoint(599, 550);
    QTest::newRow("one pixel short below") << QRect(599, 535, 1, 16) << moved << QPoint(599, 435);
    // In a 110-pixel area neither 36 + 100 nor 20 − 100 fits, so the popup is pinned to the area
    // top at y 0.
    QTest::newRow("no room either way") << QRect(10, 20, 1, 16) << QRect(0, 0, 1366, 110) << QPoint(10, 0);
  }
  void popupPosition() {
    QFETCH(QRect, caret);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(AnswerPopupPosition(caret, area), place);
  }
};

QTEST_GUILESS_MAIN(TstQuestionTemplate)
#include "tst_questiontemplate.moc"
