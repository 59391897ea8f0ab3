// Qt speaks Chinese (China) whatever the user's locale is, while the C
// library keeps the user's own locale: on a system without the Chinese
// locale, as the tests run (LC_ALL=C.UTF-8), it must not fall back to the
// 7-bit "C" locale.
#include "app/core/ChineseLocale.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QtTest>

#include <clocale>
#include <cstdlib>

class TestChineseLocale : public QObject {
  Q_OBJECT
private slots:
  // Dates and day names as calendars write them, and the system locale the
  // file dialogs write dates and sizes in.
  void qtSpeaksChinese_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("default") << QLocale();
    QTest::newRow("system") << QLocale::system();
  }
  void qtSpeaksChinese() {
    QFETCH(QLocale, locale);
    QCOMPARE(locale.name(), QStringLiteral("zh_CN"));
    QCOMPARE(locale.toString(QDate(2024, 1, 5), QStringLiteral("dddd MMMM")), QStringLiteral("星期五 一月"));
  }

  void cLibraryKeepsTheUsersLocale() {
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), QByteArray("C.UTF-8"));
    // Multibyte text is UTF-8 to the C library: "提示" is two characters.
    QCOMPARE(std::mbstowcs(nullptr, "\xe6\x8f\x90\xe7\xa4\xba", 0), size_t(2));
    // Programs started from here get the user's setting.
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
  }
};

int main(int argc, char **argv) {
  qputenv("LC_ALL", "C.UTF-8");  // a user's setting where no Chinese locale is installed
  PrepareChineseLocale();
  QCoreApplication app(argc, argv);
  UseChineseLocale();
  TestChineseLocale test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_chineselocale.moc"
