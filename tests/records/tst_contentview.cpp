// The read-only content view: the lines built for plain and encrypted rows,
// the person line with and without its optional items, load failures, and the
// single view that keeps the transcript it loaded.
#include "records/core/ContentLines.h"
#include "records/NRCK.h"

#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/EditorAccess.h"
#include "transcript/core/TranscriptStore.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

namespace {

// The expected line in place of encrypted text: with flag "1" it is the whole view, with flag "2"
// it follows the six header lines instead of the transcript text.
const QString kBanner = QStringLiteral("****************内容已加密*******************");

// Every person item is filled; the case name and the name carry blanks around them, which header()
// and kFullPerson expect trimmed, and the text's \r\n breaks become separate expected lines, the
// blank one included.
QVariantMap fullRow() {
  return {{"sfjm", "0"},
          {"ajmc", " 盗窃案 "},
          {"thdx_xm", " 张三 "},
          {"thlx", "证人"},
          {"thdx_cym", "张小三"},
          {"thdx_xb", "男"},
          {"thdx_csrq", "1980-1-2"},
          {"thdx_mz", "汉族"},
          {"thdx_zzmm", "群众"},
          {"thdx_xl", "大学"},
          {"thdx_jg", "北京"},
          {"thdx_zw", "职员"},
          {"thdx_jtzz", "某路1号"},
          {"thdx_lxfs", "13800000000"},
          {"thnr", "问：姓名？\r\n答：张三。\r\n\r\n问：完？\r\n"}};
}

// The person line expected from fullRow(): items joined by full-width commas, the stored 1980-1-2
// shown with two-digit month and day.
const QString kFullPerson = QStringLiteral(
    "张三，曾用名张小三，男，1980年01月02日出生，汉族，群众，大学文化程度，籍贯北京，职务职员，"
    "家住某路1号，联系方式13800000000");

// The used name is blanks only and the birth date empty, so both drop out of the person line,
// leaving "李四，女"; columns absent from the map are stored as NULL by insertRow.
QVariantMap nameAndSexOnly() {
  return {{"ajmc", "案"}, {"thdx_xm", "李四"}, {"thlx", "证人"}, {"thdx_xb", "女"},
          {"thdx_cym", "  "}, {"thdx_csrq", ""}, {"thnr", "一行"}};
}

// The first six lines of a plain view: case name, blank, name:type, blank, person line, blank,
// fixed to fullRow's trimmed case name, name and type.
QStringList header(const QString &person) {
  return {"盗窃案", "", "张三:证人", "", person, ""};
}

// Values bind AJBH first, then each column in cols order; "?" plus one ", ?" per column gives 16
// placeholders for the 16 values. The returned row id, not AJBH, is what the loader and the view
// are given.
qint64 insertRow(const QVariantMap &r, const QString &ajbh) {
  static const QStringList cols{"sfjm",      "ajmc",     "thdx_xm", "thlx",    "thdx_cym",
                                "thdx_xb",   "thdx_csrq", "thdx_mz", "thdx_zzmm", "thdx_xl",
                                "thdx_jg",   "thdx_zw",  "thdx_jtzz", "thdx_lxfs", "thnr"};
  QVariantList values{ajbh};
  for (const QString &c : cols) values << r.value(c);  // missing keys go as NULL
  SharedConnection().exec(
      "INSERT INTO THXX (AJBH, " + cols.join(", ") + ") VALUES (?" +
          QString(", ?").repeated(cols.size()) + ")",
      values);
  return SharedConnection().lastInsertId();
}

// A new transcript number for every stored row of the run.
QString nextNumber() {
  // Static, so numbers stay distinct across every test function and data row of the run; the first
  // call yields "20240100001".
  static int n = 0;
  return QString("2024010%1").arg(++n, 4, 10, QChar('0'));
}

QStringList memoLines(TfrmNRCK *v) {
  const QString t = v->memo()->toPlainText();
  // An empty memo gives an empty list, where split would give one empty string and fail the
  // comparisons with QStringList().
  return t.isEmpty() ? QStringList() : t.split('\n');
}

} // namespace

class TestNRCK : public GuiTestCase {
  Q_OBJECT
  TestFolder *m_tf = nullptr;

protected:
  void setUp() override {
    m_tf->loginAdmin();
  }

private slots:
  void initTestCase() {
    gate::setTestMode(true);
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
  }
  void cleanupTestCase() { delete m_tf; }

  // Rows reuse one map r, so each change carries into later rows until r is reset from fullRow().
  void lines_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fails");

    const QStringList text{"问：姓名？", "答：张三。", "", "问：完？"};
    QVariantMap r = fullRow();
    QTest::newRow("plain, every person item") << r << header(kFullPerson) + text << false;
    r["sfjm"] = QVariant();
    QTest::newRow("flag null is plain") << r << header(kFullPerson) + text << false;
    r["sfjm"] = " ";
    QTest::newRow("flag blank is plain") << r << header(kFullPerson) + text << false;
    r["sfjm"] = "1";
    QTest::newRow("encrypted: banner only") << r << QStringList{kBanner} << false;
    // Any flag other than blank, "0" or "1" seen here keeps the particulars and hides only the
    // text.
    r["sfjm"] = "2";
    QTest::newRow("other flag: particulars, banner for the text")
        << r << header(kFullPerson) + QStringList{kBanner} << false;
    r = fullRow();
    r["thdx_csrq"] = "1980/13/45";
    QTest::newRow("birth date not a date: shown as stored")
        << r << header(QStringLiteral("张三，曾用名张小三，男，1980/13/45出生，汉族，群众，大学文化程度，籍贯北京，"
                                "职务职员，家住某路1号，联系方式13800000000")) + text << false;
    r = fullRow();
    r["thnr"] = QVariant();
    QTest::newRow("no text") << r << header(kFullPerson) << false;
    QTest::newRow("name and sex only")
        << nameAndSexOnly()
        << QStringList{"案", "", "李四:证人", "", "李四，女", "", "一行"} << false;
  }

  void lines() {
    QFETCH(QVariantMap, row);
    QFETCH(QStringList, expected);
    QFETCH(bool, fails);
    TranscriptRecord stored;
    // The id passed here is the numeric row id, so the load must find the row just inserted.
    QVERIFY(loadTranscript(SharedConnection(), QString::number(insertRow(row, nextNumber())), stored));
    const auto c = records::buildContentLines(stored);
    QCOMPARE(c.lines, expected);
    // Every row here has fails false, so the builder must report no error for any of them.
    QCOMPARE(!c.error.isEmpty(), fails);
  }

  void viewShowsStoredRow_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("message");
    // What the message names; the stored value itself is never shown.
    QTest::addColumn<QString>("names");
    QVariantMap r = fullRow();
    QTest::newRow("plain") << r << header(kFullPerson) + QStringList{"问：姓名？", "答：张三。", "", "问：完？"}
                           << 0 << false << QString();
    r["sfjm"] = "1";
    QTest::newRow("encrypted") << r << QStringList{kBanner} << 1 << false << QString();
    r["sfjm"] = " ";
    QTest::newRow("blank flag is plain")
        << r << header(kFullPerson) + QStringList{"问：姓名？", "答：张三。", "", "问：完？"} << 0 << false
        << QString();
    r["sfjm"] = "x";
    // An unreadable flag shows no lines and exactly one message naming the column.
    QTest::newRow("bad flag") << r << QStringList() << 0 << true << QString("加密标志（SFJM）");
    r = fullRow();
    r["thdx_csrq"] = "not a date";
    QTest::newRow("birth date not a date: shown as stored")
        << r << header(QStringLiteral("张三，曾用名张小三，男，not a date出生，汉族，群众，大学文化程度，籍贯北京，"
                                "职务职员，家住某路1号，联系方式13800000000")) +
                    QStringList{"问：姓名？", "答：张三。", "", "问：完？"}
        << 0 << false << QString();
  }

  void viewShowsStoredRow() {
    QFETCH(QVariantMap, row);
    QFETCH(QStringList, expected);
    QFETCH(int, flag);
    QFETCH(bool, message);
    QFETCH(QString, names);
    // The view loads its row in the constructor, so the memo and the message are already set here.
    TfrmNRCK view(QString::number(insertRow(row, nextNumber())));
    QCOMPARE(memoLines(&view), expected);
    QCOMPARE(view.encryptionFlag(), flag);
    QVERIFY(view.memo()->isReadOnly());
    QCOMPARE(gate::shown().size(), message ? 1 : 0);
    if (message) {
      QVERIFY(gate::last().text.startsWith(QString("连接服务器失败，错误原因：")));
      QVERIFY2(gate::last().text.contains(names), qPrintable(gate::last().text));
      // Chinese, and without the stored text ("x", "not a date").
      QVERIFY2(!gate::last().text.contains(QRegularExpression("[a-z]")), qPrintable(gate::last().text));
    }
  }

  void missingRowGivesEmptyView_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("empty id") << "";
    QTest::newRow("deleted row") << "999999";
    // An id that is not a number is treated like a deleted row: empty view and no message.
    QTest::newRow("not a number") << "1 or 1=1";
  }
  void missingRowGivesEmptyView() {
    QFETCH(QString, id);
    TfrmNRCK view(id);
    QVERIFY(view.memo()->toPlainText().isEmpty());
    QVERIFY(gate::shown().isEmpty());
  }

  // Renaming the table makes the load query fail; the view lives in its own scope so it is
  // destroyed before the table gets its name back.
  void databaseFailureShowsEntry26() {
    const QString id = QString::number(insertRow(fullRow(), "20240202001"));
    ADOConn->exec("ALTER TABLE THXX RENAME TO THXX_away");
    {
      TfrmNRCK view(id);
      QVERIFY(view.memo()->toPlainText().isEmpty());
      QCOMPARE(gate::shown().size(), 1);
      QVERIFY(gate::last().text.startsWith(QString("连接服务器失败，错误原因：")));
      // The message must carry a reason after its fixed prefix, not the prefix alone.
      QVERIFY(gate::last().text.size() > QString("连接服务器失败，错误原因：").size());
    }
    ADOConn->exec("ALTER TABLE THXX_away RENAME TO THXX");
  }

  void singleViewKeepsItsTranscript() {
    const QString a = QString::number(insertRow(fullRow(), "20240303001"));
    const QString b = QString::number(insertRow(nameAndSexOnly(), "20240303002"));
    QVERIFY(!frmNRCK);
    // ShowContentView keeps one view in frmNRCK and returns it while open, so the call for b gets
    // the same view still showing a's "盗窃案".
    QPointer<TfrmNRCK> first = ShowContentView(nullptr, a);
    QVERIFY(first && frmNRCK == first);
    QCOMPARE(ShowContentView(nullptr, b), first.data());
    QCOMPARE(memoLines(first).first(), QString("盗窃案"));

    // Closing deletes the view later; QTRY_VERIFY waits until that delete has run and frmNRCK is
    // cleared, after which a new view is built for b.
    first->close();  // frees itself
    QTRY_VERIFY(first.isNull());
    QVERIFY(!frmNRCK);
    QPointer<TfrmNRCK> second = ShowContentView(nullptr, b);
    QCOMPARE(memoLines(second).first(), QString("案"));
    // Deleting the view directly must also clear frmNRCK.
    delete second;
    QVERIFY(!frmNRCK);
  }
};

QTEST_MAIN(TestNRCK)
#include "tst_contentview.moc"
