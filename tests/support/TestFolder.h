#pragma once
// A program folder for one test: the installation kit copied into a temporary
// directory, a real keyed database created in it, and the program pointed at it.
#include <QString>
#include <QTemporaryDir>

class TestFolder {
public:
  // withDatabase false leaves data/ empty (for tests of a missing database).
  explicit TestFolder(bool withDatabase = true);
  ~TestFolder();
  QString path(const QString &relative = {}) const;
  QString dbPath() const { return path("data/local.db"); }
  // Logs the built-in admin in without the login window: connection and user values.
  void loginAdmin();
  bool ok() const { return m_ok; }

private:
  QTemporaryDir m_dir;
  bool m_ok = false;
};

// Writes a text file as GBK bytes.
void writeGbkFile(const QString &path, const QString &text);
QString readGbkFile(const QString &path);
