// Storage of transcripts in THXX: numbering, insert, update, load and the
// stored text forms, on a real keyed database.
#include "app/core/SysShare.h"
#include "support/TestFolder.h"
#include "transcript/core/BirthDate.h"
#include "transcript/core/TranscriptStore.h"

#include <QtTest>
#include <memory>

// Checks the transcript store against the THXX table, reached through SharedConnection in a
// TestFolder built afresh for each test function. The pure helpers for trimming, time texts, birth
// dates and the raised interview count come first. The other tests insert rows, directly or
// through insertTranscript, then read them back with loadTranscript or count them. Transcript
// numbers are the day as yyyyMMdd followed by a three-digit sequence, so the numbering tests seed
// AJBH values with storeNumbers before asking for the next. Failing paths must leave no row and no
// open transaction behind.
class TstTranscriptStore : public QObject {
  Q_OBJECT

private:
  // Created in init and reset in cleanup, so each test function gets its own TestFolder with the
  // admin user logged in.
  std::unique_ptr<TestFolder> m_folder;
  db::Connection &conn() { return SharedConnection(); }
  // Used to show that refused or failed writes add no row.
  int rowCount() { return conn().query("select count(*) from THXX").value(0, 0).toInt(); }
  // Seeds rows holding only AJBH and ajmc, in one transaction, so numbering sees exactly these
  // numbers.
  void storeNumbers(const QStringList &numbers) {
    db::Transaction tx(conn());
    for (const QString &n : numbers) conn().exec("insert into THXX (AJBH, ajmc) values (?, ?)", {n, "x"});
    tx.commit();
  }
  // Gives every compared field a distinct value. thdx_zw carries a CR LF, and cuserno is admin,
  // which an update must keep.
  static TranscriptRecord sample() {
    TranscriptRecord r;
    r.ajmc = "张三盗窃案";
    r.thlx = "一般询问";
    r.rylx = "证人";
    r.thcs = "1";
    r.thkssj = "2018-01-26 09:05";
    r.thjssj = "2018-01-26 10:30";
    r.thdd = "询问室";
    r.thr = "王五";
    r.jlr = "赵六";
    r.thdx_xm = "张三";
    r.thdx_cym = "张小三";
    r.thdx_xb = "男";
    r.thdx_xl = "高中";
    r.thdx_csrq = "1980-05-07";
    r.thdx_nl = "37";
    r.thdx_mz = "汉族";
    r.thdx_zzmm = "群众";
    r.thdx_jg = "北京";
    r.thdx_gj = "中国";
    r.thdx_sfzm = "110101198005070011";
    r.thdx_zw = "某厂\r\n工人";
    r.thdx_jtzz = "某街1号";
    r.thdx_lxfs = "13800000000";
    r.thdx_ay = "盗窃";
    r.thdx_rddb = "否";
    r.thnr = "问：你叫什么名字？\r\n答：张三。\r\n";
    r.sfjm = 0;
    r.cuserno = "admin";
    return r;
  }

private slots:
  void init() {
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->ok());
    m_folder->loginAdmin();
  }
  void cleanup() { m_folder.reset(); }

  void trimText_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("blanks") << "  张三  " << "张三";
    // Blanks and control characters are stripped from both ends, while the inner space and the
    // full-width blank U+3000 are kept.
    QTest::newRow("controls") << "\t\r\n张 三\x01" << "张 三";
    QTest::newRow("full-width blank stays") << "\u3000张三\u3000" << "\u3000张三\u3000";
    QTest::newRow("only blanks") << "   " << "";
  }
  void trimText() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TrimText(in), out);
  }

  void timeTexts_data() {
    QTest::addColumn<bool>("withClock");
    QTest::addColumn<QString>("text");
    QTest::newRow("clock") << true << "2018-01-26 09:05";
    QTest::newRow("date only") << false << "2018-01-26";
  }
  void timeTexts() {
    QFETCH(bool, withClock);
    QFETCH(QString, text);
    // The 41 seconds are dropped by the clock form, so the parsed time is compared with 09:05.
    const QDateTime t(QDate(2018, 1, 26), QTime(9, 5, 41));
    QCOMPARE(TranscriptTimeText(t, withClock), text);
    // clock starts opposite to the expected value, so the comparison proves ParseTranscriptTime
    // writes it.
    bool clock = !withClock;
    const QDateTime back = ParseTranscriptTime(text, &clock);
    QCOMPARE(clock, withClock);
    QCOMPARE(back.date(), t.date());
    if (withClock) QCOMPARE(back.time(), QTime(9, 5));
  }

  // Two blanks, seconds and the ISO T are accepted. Day-first order, an hour of 25 and empty text
  // give an invalid QDateTime.
  void parseTimeForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("two blanks") << "2018-01-26  10:30" << QDateTime(QDate(2018, 1, 26), QTime(10, 30));
    QTest::newRow("seconds") << "2018-01-26 10:30:15" << QDateTime(QDate(2018, 1, 26), QTime(10, 30, 15));
    QTest::newRow("iso") << "2018-01-26T10:30:00" << QDateTime(QDate(2018, 1, 26), QTime(10, 30));
    QTest::newRow("garbage") << "26/01/2018" << QDateTime();
    QTest::newRow("bad clock") << "2018-01-26 25:99" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
  }
  void parseTimeForms() {
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    QCOMPARE(ParseTranscriptTime(text), value);
  }

  // The edges of the birth-date forms; each reader's text for the common
  // forms is checked through the windows and documents themselves.
  void birthDateForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("shown");  // in the form "yyyy年M月d日"
    const QDate d(1980, 1, 2);
    const QString t = "1980年1月2日";
    // The shown form has no zero padding, so every readable form of the day shows 1980年1月2日,
    // whatever clock part follows.
    QTest::newRow("month with zero, day without") << "1980-01-2" << d << t;
    QTest::newRow("clock without leading zero") << "1980-1-2 0:00" << d << t;
    QTest::newRow("ISO T and seconds") << "1980-01-02T00:00:00" << d << t;
    QTest::newRow("fractions of a second") << "1980-01-02 00:00:00.000" << d << t;
    QTest::newRow("two blanks before the clock") << "1980-01-02  00:00" << d << t;
    QTest::newRow("a clock time that is not midnight") << "1980-01-02 08:30" << d << t;
    QTest::newRow("leap day") << "2000-2-29" << QDate(2000, 2, 29) << "2000年2月29日";
    // 1900 is divisible by 100 but not 400, so it has no 29 February. Unreadable texts are shown
    // back unchanged, except blanks, which show as empty.
    QTest::newRow("not a leap year") << "1900-2-29" << QDate() << "1900-2-29";
    QTest::newRow("separators mixed") << "1980-01/02" << QDate() << "1980-01/02";
    QTest::newRow("two-digit year") << "80-1-2" << QDate() << "80-1-2";
    QTest::newRow("day first") << "02/01/1980" << QDate() << "02/01/1980";
    QTest::newRow("text after the day") << "1980-01-02出生" << QDate() << "1980-01-02出生";
    QTest::newRow("clock without minutes") << "1980-01-02 00" << QDate() << "1980-01-02 00";
    QTest::newRow("blanks only") << "   " << QDate() << "";
  }
  void birthDateForms() {
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QFETCH(QString, shown);
    QCOMPARE(ReadBirthDate(text), day);
    QCOMPARE(ShownBirthDate(text, "yyyy年M月d日"), shown);
  }

  // The stored forms sort like the times, so date filters can compare texts.
  void storedTimesSortAsTimes() {
    const QStringList texts = {TranscriptTimeText(QDateTime(QDate(2018, 1, 26), QTime(10, 30)), true),
                               TranscriptTimeText(QDateTime(QDate(2018, 1, 26), QTime(9, 5)), true),
                               TranscriptTimeText(QDateTime(QDate(2017, 12, 31), QTime(23, 59)), true),
                               TranscriptTimeText(QDateTime(QDate(2018, 1, 27), QTime(0, 0)), false)};
    QStringList sorted = texts;
    sorted.sort();
    QCOMPARE(sorted, QStringList({"2017-12-31 23:59", "2018-01-26 09:05", "2018-01-26 10:30", "2018-01-27"}));
    // A clock text extends its own date-only text, so it compares at least as great. Any time on
    // the 26th stays below 2018-01-27.
    QVERIFY(QStringLiteral("2018-01-26 09:05") >= QStringLiteral("2018-01-26"));
    QVERIFY(QStringLiteral("2018-01-26 23:59") < QStringLiteral("2018-01-27"));
  }

  void raisedCount_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("raised");  // empty: refused
    // The stored count is trimmed and must be a whole Arabic number. 二, empty text and 1.5 make
    // RaisedInterviewCount throw db::Error.
    QTest::newRow("2") << "2" << "3";
    QTest::newRow("blanks") << " 2 " << "3";
    QTest::newRow("chinese") << "二" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("fraction") << "1.5" << "";
  }
  void raisedCount() {
    QFETCH(QString, stored);
    QFETCH(QString, raised);
    if (raised.isEmpty())
      QVERIFY_THROWS_EXCEPTION(db::Error, RaisedInterviewCount(stored));
    else
      QCOMPARE(RaisedInterviewCount(stored), raised);
  }

  void numbering_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("next");
    // With no number on the day the sequence starts at 001. Otherwise it is the greatest same-day
    // suffix plus one, so 001, 007 and 003 give 008 and gaps are not refilled.
    QTest::newRow("empty table") << QStringList() << "20180126001";
    QTest::newRow("second") << QStringList({"20180126001"}) << "20180126002";
    QTest::newRow("other days do not count")
        << QStringList({"20180125009", "20180127003"}) << "20180126001";
    QTest::newRow("greatest plus one") << QStringList({"20180126001", "20180126007", "20180126003"})
                                       << "20180126008";
    // Only the 8-digit day followed by exactly three digits counts. The bare day, a four-digit
    // suffix and a non-digit suffix are skipped.
    QTest::newRow("foreign forms ignored") << QStringList({"20180126", "201801260051", "20180126abc"})
                                           << "20180126001";
    QTest::newRow("998 then 999") << QStringList({"20180126998"}) << "20180126999";
  }
  void numbering() {
    QFETCH(QStringList, stored);
    QFETCH(QString, next);
    storeNumbers(stored);
    QCOMPARE(nextTranscriptNumber(conn(), QDate(2018, 1, 26)), next);
  }

  // After 999 the day is full: refused, not wrapped to 000 or the next day.
  void thousandthRefused() {
    QStringList all;
    // arg pads each index to three digits, giving 001 to 999.
    for (int i = 1; i <= 999; ++i) all << QStringLiteral("20180126%1").arg(i, 3, 10, QLatin1Char('0'));
    storeNumbers(all);
    QVERIFY_THROWS_EXCEPTION(TranscriptNumbersExhausted, nextTranscriptNumber(conn(), QDate(2018, 1, 26)));
    // Inserting is refused the same way as asking for a number, and the message names the 999
    // limit.
    try {
      insertTranscript(conn(), sample(), QDate(2018, 1, 26));
      QFAIL("the 1000th transcript was stored");
    } catch (const TranscriptNumbersExhausted &e) {
      QVERIFY(e.message().contains("999"));
    }
    // The refused insert left neither a row nor an open transaction, and the next day still starts
    // at 001.
    QCOMPARE(rowCount(), 999);
    QVERIFY(!conn().inTransaction());
    QCOMPARE(nextTranscriptNumber(conn(), QDate(2018, 1, 27)), QString("20180127001"));
  }

  void insertThenLoadEveryField() {
    const TranscriptRecord in = sample();
    const QString number = insertTranscript(conn(), in, QDate(2018, 1, 26));
    QCOMPARE(number, QString("20180126001"));
    QCOMPARE(insertTranscript(conn(), in, QDate(2018, 1, 26)), QString("20180126002"));

    // loadTranscript is keyed by the row id, not the transcript number, so the id is looked up by
    // AJBH first.
    const QString id = conn().query("select id from THXX where AJBH=?", {number}).value(0, 0).toString();
    TranscriptRecord out;
    QVERIFY(loadTranscript(conn(), id, out));
    QCOMPARE(out.id, id);
    QCOMPARE(out.ajbh, number);
    const QList<QPair<QString, QString>> pairs = {
        {in.ajmc, out.ajmc},           {in.thlx, out.thlx},           {in.rylx, out.rylx},
        {in.thcs, out.thcs},           {in.thkssj, out.thkssj},       {in.thjssj, out.thjssj},
        {in.thdd, out.thdd},           {in.thr, out.thr},             {in.jlr, out.jlr},
        {in.thdx_xm, out.thdx_xm},     {in.thdx_cym, out.thdx_cym},   {in.thdx_xb, out.thdx_xb},
        {in.thdx_xl, out.thdx_xl},     {in.thdx_csrq, out.thdx_csrq}, {in.thdx_nl, out.thdx_nl},
        {in.thdx_mz, out.thdx_mz},     {in.thdx_zzmm, out.thdx_zzmm}, {in.thdx_jg, out.thdx_jg},
        {in.thdx_gj, out.thdx_gj},     {in.thdx_sfzm, out.thdx_sfzm}, {in.thdx_zw, out.thdx_zw},
        {in.thdx_jtzz, out.thdx_jtzz}, {in.thdx_lxfs, out.thdx_lxfs}, {in.thdx_ay, out.thdx_ay},
        {in.thdx_rddb, out.thdx_rddb}, {in.thnr, out.thnr},           {in.cuserno, out.cuserno}};
    for (const auto &p : pairs) QCOMPARE(p.second, p.first);
    QCOMPARE(out.sfjm, 0);
    // Reading the column itself checks the stored text 0, not only the loaded int.
    QCOMPARE(conn().query("select sfjm from THXX where id=?", {id}).value(0, 0).toString(), QString("0"));
  }

  // The statements bind their values: quotes, SQL-looking text and long text
  // come back exactly.
  void awkwardValuesRoundTrip() {
    TranscriptRecord in = sample();
    in.ajmc = "O'Brien's \"案\"; drop table THXX; --";
    in.thdx_xm = "'";
    // 20000 copies of 中, quotes and trailing CR LF pairs must all come back unchanged.
    in.thnr = QString("问：'\"\r\n答：") + QString(20000, QChar(0x4E2D)) + "\r\n\r\n";
    const QString number = insertTranscript(conn(), in, QDate(2018, 1, 26));
    const QString id = conn().query("select id from THXX where AJBH=?", {number}).value(0, 0).toString();
    TranscriptRecord out;
    QVERIFY(loadTranscript(conn(), id, out));
    QCOMPARE(out.ajmc, in.ajmc);
    QCOMPARE(out.thdx_xm, in.thdx_xm);
    QCOMPARE(out.thnr, in.thnr);
  }

  void updateKeepsNumberCreatorAndId() {
    const QString number = insertTranscript(conn(), sample(), QDate(2018, 1, 26));
    const QString id = conn().query("select id from THXX where AJBH=?", {number}).value(0, 0).toString();
    TranscriptRecord changed = sample();
    changed.ajmc = "改过的案件";
    changed.thnr = "新的内容\r\n";
    changed.sfjm = 1;
    changed.cuserno = "someone";
    // The update is keyed by number. ajmc, thnr and sfjm take the new values, while the loaded
    // cuserno stays admin although changed.cuserno differs.
    QVERIFY(updateTranscript(conn(), number, changed));
    QCOMPARE(rowCount(), 1);
    TranscriptRecord out;
    QVERIFY(loadTranscript(conn(), id, out));
    QCOMPARE(out.ajbh, number);
    QCOMPARE(out.ajmc, QString("改过的案件"));
    QCOMPARE(out.thnr, QString("新的内容\r\n"));
    QCOMPARE(out.sfjm, 1);
    QCOMPARE(out.cuserno, QString("admin"));
  }

  void updateOfMissingRowWritesNothing() {
    insertTranscript(conn(), sample(), QDate(2018, 1, 26));
    QVERIFY(!updateTranscript(conn(), "20180126099", sample()));
    QVERIFY(!updateTranscript(conn(), "", sample()));
    // Both misses return false, and only the one inserted row carries the sample's ajmc.
    QCOMPARE(conn().query("select count(*) from THXX where ajmc=?", {sample().ajmc}).value(0, 0).toInt(), 1);
  }

  // A failure inside the insert leaves no row behind and no open transaction.
  void failedInsertLeavesNothing() {
    // The trigger aborts any insert whose thnr contains FAIL, so the insert statement itself
    // fails.
    conn().exec("create trigger refuse before insert on THXX when new.thnr like '%FAIL%' "
                "begin select raise(abort, 'refused'); end");
    TranscriptRecord bad = sample();
    bad.thnr = "FAIL";
    QVERIFY_THROWS_EXCEPTION(db::Error, insertTranscript(conn(), bad, QDate(2018, 1, 26)));
    QCOMPARE(rowCount(), 0);
    QVERIFY(!conn().inTransaction());
    // The failed insert used up no number; the first of the day is still free.
    QCOMPARE(insertTranscript(conn(), sample(), QDate(2018, 1, 26)), QString("20180126001"));
  }

  void deleteRemovesOneRowOnce() {
    insertTranscript(conn(), sample(), QDate(2018, 1, 26));
    // lastInsertId is read before the second insert, so id names the first row.
    const qint64 id = conn().lastInsertId();
    insertTranscript(conn(), sample(), QDate(2018, 1, 26));
    // deleteTranscript returns the number of rows removed: 1, then 0 for the same id.
    QCOMPARE(deleteTranscript(conn(), id), 1);
    QCOMPARE(deleteTranscript(conn(), id), 0);
    QCOMPARE(rowCount(), 1);
    TranscriptRecord out;
    QVERIFY(!loadTranscript(conn(), QString::number(id), out));
  }

  void loadMisses_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("unknown") << "424242";
    QTest::newRow("not a number") << "1 or 1=1";
    QTest::newRow("empty") << "";
  }
  void loadMisses() {
    QFETCH(QString, id);
    insertTranscript(conn(), sample(), QDate(2018, 1, 26));
    TranscriptRecord out;
    out.ajmc = "unchanged";
    // Non-numeric and empty ids miss like an unknown one, and out keeps its earlier ajmc.
    QVERIFY(!loadTranscript(conn(), id, out));
    QCOMPARE(out.ajmc, QString("unchanged"));
  }

  void cipherFlagForms_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("flag");
    // Null and a blank string read as flag 0, and both the text 1 and the integer 1 read as 1.
    QTest::newRow("null") << QVariant() << 0;
    QTest::newRow("empty") << QVariant(QString(" ")) << 0;
    QTest::newRow("one") << QVariant(QString("1")) << 1;
    QTest::newRow("integer") << QVariant(1) << 1;
  }
  void cipherFlagForms() {
    QFETCH(QVariant, stored);
    QFETCH(int, flag);
    // Only AJBH and sfjm are set, leaving every other column at its default.
    conn().exec("insert into THXX (AJBH, sfjm) values ('20180126001', ?)", {stored});
    TranscriptRecord out;
    QVERIFY(loadTranscript(conn(), QString::number(conn().lastInsertId()), out));
    QCOMPARE(out.sfjm, flag);
  }

  // The editor shows this text when a transcript cannot be opened: it must
  // tell which transcript and which value.
  void unreadableCipherFlagNamesTheTranscript() {
    conn().exec("insert into THXX (AJBH, sfjm) values ('20180126001', 'x')");
    TranscriptRecord out;
    out.ajmc = "unchanged";
    try {
      loadTranscript(conn(), QString::number(conn().lastInsertId()), out);
      QFAIL("an unreadable cipher flag was accepted");
    } catch (const db::Error &e) {
      const QString message = e.message();
      // The message must name the transcript number, the 加密标记 label and the offending value in
      // Chinese quotes. out is checked afterwards to stay untouched by the throw.
      QVERIFY2(message.contains("20180126001") && message.contains("加密标记") && message.contains("“x”"),
               qPrintable(message));
    }
    QCOMPARE(out.ajmc, QString("unchanged"));
  }
};

QTEST_GUILESS_MAIN(TstTranscriptStore)
#include "tst_transcriptstore.moc"
