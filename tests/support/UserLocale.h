#pragma once
// The locale the user's session names, for the programs this process starts
// while the guard lives: every locale variable (LANG, LC_*) is unset and the
// given ones ("NAME=value") are set; all come back as they were afterwards.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QStringList>

class UserLocale {
public:
  explicit UserLocale(const QStringList &variables) {
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString &name : now.keys())
      if (name == QLatin1String("LANG") || name.startsWith(QLatin1String("LC_"))) {
        m_saved << qMakePair(name.toLocal8Bit(), now.value(name).toLocal8Bit());
        qunsetenv(name.toLocal8Bit().constData());
      }
    for (const QString &v : variables) {
      const QByteArray name = v.section(QLatin1Char('='), 0, 0).toLocal8Bit();
      qputenv(name.constData(), v.section(QLatin1Char('='), 1).toLocal8Bit());
      m_set << name;
    }
  }
  ~UserLocale() {
    for (const QByteArray &name : m_set) qunsetenv(name.constData());
    for (const auto &saved : m_saved) qputenv(saved.first.constData(), saved.second);
  }
  UserLocale(const UserLocale &) = delete;
  UserLocale &operator=(const UserLocale &) = delete;

  // The locales a test runs its rows in: none named, the 7-bit ones, one
  // in another code page that is not installed, and one of UTF-8 that was
  // never generated.
  static QList<QPair<const char *, QStringList>> nonUtf8() {
    return {{"no locale variables", {}},
            {"LANG=C", {QStringLiteral("LANG=C")}},
            {"LC_ALL=POSIX", {QStringLiteral("LC_ALL=POSIX")}},
            {"LANG=zh_CN.GBK, not installed", {QStringLiteral("LANG=zh_CN.GBK")}},
            {"LANG=en_US.UTF-8, not generated", {QStringLiteral("LANG=en_US.UTF-8")}}};
  }

private:
  QList<QPair<QByteArray, QByteArray>> m_saved;
  QList<QByteArray> m_set;
};
