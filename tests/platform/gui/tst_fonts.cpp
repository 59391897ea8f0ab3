// Chinese face names stand for the installed CJK faces.
#include "platform/gui/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

class TstFonts : public QObject {
  Q_OBJECT

private slots:
  void candidates_data();
  void candidates();
  void mapped_data();
  void mapped();
  void substitutionsInstalled();
  void faceNamesAllHaveStandIns();
};

// ChineseFaceNames must give exactly these four names in this order, and each must have a
// non-empty candidate list, so a name added there without candidates fails here.
void TstFonts::faceNamesAllHaveStandIns() {
  const QStringList names = ChineseFaceNames();
  QCOMPARE(names, QStringList({"宋体", "仿宋", "楷体", "黑体"}));
  for (const QString &n : names) QVERIFY(!ChineseFamilyCandidates(n).isEmpty());
}

// Each row gives an input family and the expected first candidate. The rows cover an alias with a
// suffix, a Latin spelling in any case, and surrounding blanks.
void TstFonts::candidates_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<QString>("first");  // empty: no stand-in
  QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC";
  QTest::newRow("仿宋") << "仿宋" << "Noto Serif CJK SC";
  QTest::newRow("仿宋_GB2312") << "仿宋_GB2312" << "Noto Serif CJK SC";
  QTest::newRow("楷体") << "楷体" << "Noto Serif CJK SC";
  QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC";
  QTest::newRow("微软雅黑") << "微软雅黑" << "Noto Sans CJK SC";
  QTest::newRow("SimSun, any case") << "simsun" << "Noto Serif CJK SC";
  QTest::newRow("blanks around") << " 黑体 " << "Noto Sans CJK SC";
  QTest::newRow("Latin face") << "Courier New" << "";
  QTest::newRow("empty") << "" << "";
}

void TstFonts::candidates() {
  QFETCH(QString, family);
  QFETCH(QString, first);
  const QStringList c = ChineseFamilyCandidates(family);
  // value(0) yields an empty QString on an empty list, so the rows with "" pass only when there
  // are no candidates at all.
  QCOMPARE(c.value(0), first);
  if (!first.isEmpty()) QVERIFY(c.contains("WenQuanYi Zen Hei"));
}

void TstFonts::mapped_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<QString>("mapped");
  QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC";
  QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC";
  QTest::newRow("Latin kept") << "Courier New" << "Courier New";
  QTest::newRow("installed Chinese alias") << "文泉驿正黑" << "WenQuanYi Zen Hei";
}

void TstFonts::mapped() {
  QFETCH(QString, family);
  QFETCH(QString, mapped);
  // What MapChineseFamily returns depends on the installed faces, so the rows only hold with both
  // packages present.
  if (!QFontDatabase::hasFamily("Noto Serif CJK SC") ||
      !QFontDatabase::hasFamily("WenQuanYi Zen Hei"))
    QSKIP("fonts-noto-cjk and fonts-wqy-zenhei are needed");
  QCOMPARE(MapChineseFamily(family), mapped);
  // Whatever comes out can go through a Latin-1 interface unharmed.
  const QString out = MapChineseFamily(family);
  // The round trip equals the input only if every character fits in Latin-1, so even a Chinese
  // alias must map to a Latin family name.
  QCOMPARE(QString::fromLatin1(out.toLatin1()), out);
}

void TstFonts::substitutionsInstalled() {
  InstallFontSubstitutions();
  // The exact comparisons below would fail if a second call appended the substitutes again.
  InstallFontSubstitutions();  // twice does no harm
  // The expected lists are lowercased before comparing them with the substitute table read back
  // through QFont::substitutes.
  auto lower = [](QStringList l) {
    for (QString &s : l) s = s.toLower();
    return l;
  };
  QCOMPARE(QFont::substitutes("宋体"), lower(ChineseFamilyCandidates("宋体")));
  // The Latin name SimHei must get the same substitutes as 黑体.
  QCOMPARE(QFont::substitutes("SimHei"), lower(ChineseFamilyCandidates("黑体")));
  if (!QFontDatabase::hasFamily("Noto Sans CJK SC")) QSKIP("fonts-noto-cjk is needed");
  // QFontInfo reports the family the font really resolves to, which is printed if the check fails.
  const QString resolved = QFontInfo(QFont("黑体")).family();
  QVERIFY2(resolved.contains("CJK") || resolved.contains("WenQuanYi"), qPrintable(resolved));
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
