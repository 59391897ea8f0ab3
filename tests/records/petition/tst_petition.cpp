// The petition window driven offscreen: its controls, its search with its own
// date rules, the refusals of "确定", and petitions generated end to end
// through a real headless LibreOffice (one office for the program, and one
// of each row started in a locale of the user's) and, for the failures, a
// recording word processor and an office stopped while it shows a petition.
#include "records/petition/CQBG.h"
#include "records/petition/RadioGroup.h"
#include "records/petition/Register.h"

#include "app/kit/AppLife.h"
#include "app/kit/FeatureWindows.h"
#include "app/core/SysShare.h"
#include "app/core/SystemInfo.h"
#include "app/core/EditorRequest.h"
#include "platform/gui/MessageGate.h"
#include "platform/wordproc/LibreOfficeWriter.h"
#include "platform/wordproc/RecordingWordProcessor.h"
#include "records/CheckDateEdit.h"
#include "records/ListGrid.h"
#include "records/NRCK.h"
#include "app/core/PrivateFiles.h"
#include "support/FileMode.h"
#include "support/OfficeLeftovers.h"
#include "support/OfficeProcesses.h"
#include "support/PrivateDisplay.h"
#include "support/UserLocale.h"
#include "support/TestFolder.h"
#include "../DateFilterTyping.h"
#include "support/gui/DeviceFakes.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QtTest>
#include <csignal>
#include <memory>

using records::CheckDateEdit;

namespace {

struct Row {
  const char *ajbh, *xm, *kssj, *jssj;
};
// Stored with and without clock times around 2026-03-10.
const Row kRows[] = {
    {"20260309001", "甲", "2026-03-09 09:00", "2026-03-09 10:00"},
    {"20260310001", "乙", "2026-03-10", "2026-03-10"},
    {"20260310002", "丙", "2026-03-10 08:00", "2026-03-10 09:00"},
    {"20260311001", "丁", "2026-03-11 23:00", "2026-03-12 00:30"},
};

void insertRows() {
  SharedConnection().exec("DELETE FROM THXX");
  for (const Row &r : kRows)
    SharedConnection().exec(
        "INSERT INTO THXX (AJBH, ajmc, thlx, thdx_xm, thdx_xb, thdx_csrq, thdx_nl, thdx_mz, thdx_zzmm, "
        "thdx_sfzm, thkssj, thjssj, thcs, thnr, sfjm) VALUES (?, '某案', '一般询问类', ?, '男', "
        "'1980-03-07', '46', '汉族', NULL, 'bad<#XM>', ?, ?, '1', '问：x', 0)",
        {QString::fromUtf8(r.ajbh), QString::fromUtf8(r.xm), QString::fromUtf8(r.kssj),
         QString::fromUtf8(r.jssj)});
}

} // namespace

class TestCQBG : public GuiTestCase {
  Q_OBJECT
  TestFolder *m_tf = nullptr;
  QPointer<TfrmCQBG> w;
  wordproc::RecordingWordProcessor m_fake;
  QTemporaryDir m_profile;
  std::unique_ptr<wordproc::LibreOfficeWriter> m_office;

  wordproc::OfficeSettings officeSettings(const QString &profile) const {
    wordproc::OfficeSettings s;
    s.headless = true;
    s.profileDir = profile;
    s.pluginDir = TARVELON_PLUGIN_DIR;
    return s;
  }
  void search() { child<QPushButton>(w, "btnSearch")->click(); }
  void chooseRow(int row) {
    auto *grid = child<records::ListGrid>(w, "DBGrid");
    grid->setCurrentIndex(grid->model()->index(row, 0));
  }
  void chooseKind(int index) { child<records::RadioGroup>(w, "RadioGroup1")->setItemIndex(index); }
  void clickOk() { child<QPushButton>(w, "btnok")->click(); }
  // The first kind of petition for 甲 (the last row), made by the office.
  void petitionForLastRow(wordproc::WordProcessor *office) {
    UseOffice(office);
    search();
    chooseRow(3);
    chooseKind(0);
    clickOk();
  }
  QStringList listed() const {
    QStringList out;
    for (int i = 0; i < w->result().count(); ++i) out << w->result().value(i, "AJBH").toString();
    return out;
  }

protected:
  void setUp() override {
    m_tf->loginAdmin();
    insertRows();
    m_fake.jobs.clear();
    m_fake.failWith.clear();
    UseOffice(&m_fake);
    w = new TfrmCQBG;
    w->show();
  }
  void tearDown() override {
    delete frmNRCK;
    delete w;
    QVERIFY(!frmCQBG);
  }

private slots:
  void initTestCase() {
    // As the program runs: what it and the office it starts write is owner-only.
    KeepFilesPrivate();
    gate::setTestMode(true);
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
    m_office = wordproc::LoadLibreOfficeWriter(officeSettings(m_profile.path()));
  }
  void cleanupTestCase() {
    wordproc::SetOffice(nullptr);
    m_office->shutdown(false);
    delete m_tf;
  }

  void controlsAtCreation() {
    QCOMPARE(w->windowTitle(), QStringLiteral("呈请报告书"));
    QCOMPARE(w->size(), QSize(1108, 576));
    QCOMPARE(frmCQBG, w.data());
    QCOMPARE(child<QLineEdit>(w, "edttk")->text(), QStringLiteral("10"));
    auto *kinds = child<records::RadioGroup>(w, "RadioGroup1");
    QCOMPARE(kinds->items(), QStringList({"呈请立案报告书", "呈请调查取证报告书", "呈请行政处罚报告书",
                                          "呈请结案报告书"}));
    QCOMPARE(kinds->itemIndex(), -1);
    auto *types = child<QComboBox>(w, "cmbTHLX");
    QCOMPARE(types->itemText(0), QStringLiteral("全部"));
    QCOMPARE(types->count(), 5);  // "全部" and the kit's four interview kinds
    QVERIFY(child<QLabel>(w, "lblts")->isHidden());
    auto *grid = child<records::ListGrid>(w, "DBGrid");
    QCOMPARE(grid->model()->columnCount(), 7);
    QVERIFY(grid->isColumnHidden(6));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("谈话开始时间"));
    QVERIFY(child<QPushButton>(w, "Button3"));
    // The main window's "呈请文书" reaches this window through its registration.
    RegisterPetitionWindow();
    QVERIFY(features::isRegistered(features::Window::Petition));
  }

  void searchDateRules_data() {
    QTest::addColumn<QDate>("start");  // invalid: not ticked
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("expected");
    const QDate d10(2026, 3, 10), d11(2026, 3, 11);
    QTest::newRow("none") << QDate() << QDate()
                          << QStringList{"20260311001", "20260310002", "20260310001", "20260309001"};
    // After the midnight that begins the day: the day stored alone is not listed.
    QTest::newRow("start alone") << d10 << QDate() << QStringList{"20260311001", "20260310002"};
    // Before the midnight that begins the end day: nothing ended that day.
    QTest::newRow("end alone") << QDate() << d11 << QStringList{"20260310002", "20260310001", "20260309001"};
    QTest::newRow("end day itself") << QDate() << d10 << QStringList{"20260309001"};
    QTest::newRow("both") << d10 << d11 << QStringList{"20260310002"};
    // An end before the start runs without a message and matches both pieces.
    QTest::newRow("end before start") << d11 << d10 << QStringList{};
  }
  void searchDateRules() {
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, expected);
    auto *b = child<CheckDateEdit>(w, "dtPk_B");
    auto *e = child<CheckDateEdit>(w, "dtPk_E");
    b->setChecked(start.isValid());
    e->setChecked(end.isValid());
    if (start.isValid()) b->setDate(start);
    if (end.isValid()) e->setDate(end);
    search();
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(listed(), expected);
    QCOMPARE(child<QLabel>(w, "lblResult")->text(),
             expected.isEmpty() ? QStringLiteral(" 0 条匹配记录") : QString());
  }

  // A date typed into a filter as it is written, after a click on its year,
  // is the date searched; one that names no day is refused with a hint and
  // the filter keeps its date.
  void datesTypedIntoFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("start") << "dtPk_B" << "2026-03-10" << "" << QStringList{"20260311001", "20260310002"};
    QTest::newRow("start, digits alone") << "dtPk_B" << "20260310" << ""
                                         << QStringList{"20260311001", "20260310002"};
    QTest::newRow("end, short month") << "dtPk_E" << "2026-3-11" << ""
                                      << QStringList{"20260310002", "20260310001", "20260309001"};
    QTest::newRow("start, no such day") << "dtPk_B" << "2026-02-30" << "“2026-02-30”不是有效的日期，请重新输入"
                                        << QStringList{};
  }
  void datesTypedIntoFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(QStringList, expected);
    QCOMPARE(typeIntoDateFilter(w, filter, typed), hint);
    search();
    QCOMPARE(listed(), expected);
  }

  void searchFiltersAndLimit() {
    child<QLineEdit>(w, "edttk")->clear();
    child<QLineEdit>(w, "edtTHDXXM")->setText("乙");
    search();
    QCOMPARE(listed(), QStringList{"20260310001"});
    QCOMPARE(child<QLineEdit>(w, "edttk")->text(), QStringLiteral("20"));
    // Typed keys: letters become capitals in the name, only digits in the limit.
    auto *name = child<QLineEdit>(w, "edtTHDXXM");
    name->clear();
    QTest::keyClicks(name, "ab");
    QCOMPARE(name->text(), QStringLiteral("AB"));
    auto *limit = child<QLineEdit>(w, "edttk");
    limit->clear();
    QTest::keyClicks(limit, "1x2");
    QCOMPARE(limit->text(), QStringLiteral("12"));
  }

  void okRefusals() {
    clickOk();  // no kind
    QCOMPARE(gate::last().text, QStringLiteral("请选择呈报文书！"));
    chooseKind(0);
    clickOk();  // a kind, but no row before any search
    QCOMPARE(gate::last().text, QStringLiteral("请选择询问记录！"));
    QVERIFY(m_fake.jobs.isEmpty());
    QVERIFY(child<QLabel>(w, "lblts")->isHidden());
  }

  void generatesThroughRealOffice() {
    UseOffice(m_office.get());
    longDatetime = "0";
    search();
    chooseRow(3);  // 甲
    chooseKind(0);
    clickOk();
    longDatetime = "1";
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    const QString file = w->lastPetition();
    QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(m_tf->path("temp")).absoluteFilePath());
    QVERIFY(QRegularExpression("^\\d{14}(_\\d+)?\\.doc$").match(QFileInfo(file).fileName()).hasMatch());
    QCOMPARE(fileMode(file), 0600);  // written by the office

    QStringList texts;
    for (const auto &p : m_office->readParagraphs(file)) texts << p.text;
    const QString all = texts.join('\n');
    // Every tag filled; a stored value that holds a tag's text stays as stored.
    QVERIFY(all.contains(QStringLiteral("身份证号码：bad<#XM>")));
    QVERIFY2(all.count('#') == 1, qPrintable(all));
    QVERIFY2(texts.contains(QStringLiteral("姓名：甲  性别：男  出生日期：1980年3月7日  年龄：46岁")),
             qPrintable(all));
    // An empty political status removes its tag.
    QVERIFY(all.contains(QStringLiteral("政治面貌：  籍贯：")));
    QVERIFY(all.contains(SystemInfo.UnitName));
    QVERIFY(all.contains(QStringLiteral("于2026年3月9日 至 2026年3月9日对甲进行了询问")));
    QVERIFY(all.contains(docplan_today()));
  }

  // Whatever locale the user's session names, the office the program starts
  // opens the template under its Chinese name and writes the petition.
  void generatesInEveryLocale_data() {
    QTest::addColumn<QStringList>("variables");
    for (const auto &row : UserLocale::nonUtf8().mid(0, 4)) QTest::newRow(row.first) << row.second;
  }
  void generatesInEveryLocale() {
    QFETCH(QStringList, variables);
    const UserLocale locale(variables);
    QTemporaryDir profile;
    std::unique_ptr<wordproc::LibreOfficeWriter> office = wordproc::LoadLibreOfficeWriter(officeSettings(profile.path()));
    const auto end = qScopeGuard([&office] { office->shutdown(false); });
    petitionForLastRow(office.get());
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QStringList texts;
    for (const auto &p : office->readParagraphs(w->lastPetition())) texts << p.text;
    QVERIFY2(texts.contains(QStringLiteral("姓名：甲  性别：男  出生日期：1980年3月7日  年龄：46岁")),
             qPrintable(texts.join('\n')));
  }

  // The office shows a petition, then stops answering (SIGSTOP) while the
  // next one is made: after the limit the petition says so, the office is
  // ended, and none of its locks stays beside the petitions, the one it
  // showed included; the shown petition itself stays.
  void stoppedOfficeLeavesNoLock() {
    PrivateDisplay display;  // the office shows the petition there
    QVERIFY(display.ok());
    QTemporaryDir profile;
    const OfficeLeftovers leftovers({profile.path()});  // of the office ended here
    wordproc::OfficeSettings s = officeSettings(profile.path());
    s.headless = false;
    s.answerTimeoutMs = 3000;
    std::unique_ptr<wordproc::LibreOfficeWriter> office = wordproc::LoadLibreOfficeWriter(s);
    const auto end = qScopeGuard([&] {
      KillProcessesWithProfile(profile.path());
      office->shutdown(false);
    });
    petitionForLastRow(office.get());
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    const QString shown = w->lastPetition();
    const QDir temp(m_tf->path("temp"));
    QCOMPARE(temp.entryList({".~lock.*"}, QDir::Files | QDir::Hidden),
             QStringList{".~lock." + QFileInfo(shown).fileName() + "#"});
    const QList<qint64> bins = ProcessesWithProfile(profile.path(), true);
    QCOMPARE(bins.size(), 1);
    QCOMPARE(::kill(pid_t(bins.first()), SIGSTOP), 0);

    QTest::qWait(1100);  // the next petition's name is of a later second
    QElapsedTimer clock;
    clock.start();
    clickOk();
    QVERIFY2(clock.elapsed() >= 2900 && clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(gate::last().text.startsWith(QStringLiteral("连接服务器失败，错误原因：处理文件")) &&
                 gate::last().text.endsWith(QStringLiteral("时LibreOffice在3秒内没有响应，已将其结束！")),
             qPrintable(gate::last().text));
    QCOMPARE(ProcessesWithProfile(profile.path(), false), QList<qint64>());
    QCOMPARE(temp.entryList({".~lock.*"}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(QFile::exists(shown));
  }

  // A value typed on several lines fills its gap as one line, as the print
  // shows it; characters of the private-use area reach the petition.
  void valuesAsTyped() {
    QString own;
    for (ushort u = 0xE000; u <= 0xE005; ++u) own += QChar(u);
    SharedConnection().exec("UPDATE THXX SET thdx_jtzz = ?, thdx_xm = ? WHERE AJBH = '20260309001'",
                            {QStringLiteral("某市\r\n某路1号") + QChar(0x2028) + QStringLiteral("3楼"), "甲" + own});
    UseOffice(m_office.get());
    search();
    chooseRow(3);  // 甲
    chooseKind(0);
    clickOk();
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QStringList texts;
    for (const auto &p : m_office->readParagraphs(w->lastPetition())) texts << p.text;
    const QString all = texts.join('\n');
    QVERIFY2(all.contains(QStringLiteral("某市 某路1号 3楼")), qPrintable(all));
    QVERIFY2(texts.contains("姓名：甲" + own + QStringLiteral("  性别：男  出生日期：1980年3月7日  年龄：46岁")),
             qPrintable(all));
  }

  void samesecondPetitionsKeepBothFiles() {
    search();
    chooseKind(1);
    QVERIFY(QDir(m_tf->path("temp")).removeRecursively());  // a missing folder is made
    clickOk();
    clickOk();
    QCOMPARE(m_fake.jobs.size(), 2);
    QVERIFY(m_fake.jobs.at(0).targetPath != m_fake.jobs.at(1).targetPath);
    QVERIFY(QFileInfo(m_tf->path("temp")).isDir());
    QCOMPARE(m_fake.jobs.at(0).templatePath, m_tf->path("呈报模板/呈请调查取证报告书.doc"));
    QCOMPARE(m_fake.jobs.at(0).caption, QStringLiteral("呈请报告"));
    QVERIFY(m_fake.jobs.at(0).content.body.isEmpty());
  }

  void missingTemplateStopsOnlyThePetition() {
    const QString tpl = m_tf->path("呈报模板/呈请结案报告书.doc");
    QVERIFY(QFile::rename(tpl, tpl + ".away"));
    search();
    chooseKind(3);
    clickOk();
    QVERIFY(QFile::rename(tpl + ".away", tpl));
    QCOMPARE(gate::last().text, QStringLiteral("文件不存在：") + QDir::toNativeSeparators(tpl));
    QVERIFY(m_fake.jobs.isEmpty());
    QVERIFY(!applife::terminated());
    QVERIFY(w && w->isVisible());
  }

  void failureIsReportedAndClosesTheWindow() {
    m_fake.failWith = QStringLiteral("LibreOffice Writer 在60秒内未能启动");
    search();
    chooseKind(0);
    clickOk();
    QCOMPARE(gate::last().text, QStringLiteral("连接服务器失败，错误原因：") + m_fake.failWith);
    QTRY_VERIFY(!w || !w->isVisible());
  }

  void accessKeyQCloses() {
    // "退出(&Q)" lies under the radio group; its access key still closes.
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    QTRY_VERIFY(!w || !w->isVisible());
  }

  void doubleClickShowsContent() {
    search();
    auto *grid = child<records::ListGrid>(w, "DBGrid");
    const QPoint at = grid->visualRect(grid->model()->index(1, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);  // the press a double-click follows
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(frmNRCK);
    QCOMPARE(frmNRCK->memo()->toPlainText().split('\n').mid(0, 3), QStringList({"某案", "", "丙:一般询问类"}));
  }

private:
  static QString docplan_today() { return QDate::currentDate().toString("yyyy年M月d日"); }
};

QTEST_MAIN(TestCQBG)
#include "tst_petition.moc"
