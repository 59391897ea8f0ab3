// Creates the program's database in the given program folder when it has none,
// keyed with the database password of the program's own ini file.
#include "app/core/InstallDb.h"
#include "app/core/SystemInfo.h"
#include "app/core/ProgramFolder.h"
#include "platform/core/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarvelon_initdb PROGRAM_FOLDER\n");
    return 2;
  }
  SetProgramFolder(QString::fromLocal8Bit(argv[1]));
  try {
    LoadSystemInfo();
    const bool created = CreateDatabaseIfMissing(ProgramPath("data/local.db"), SystemInfo.DBPassword,
                                                 ProgramPath("data/schema.sql"));
    std::printf("%s\n", created ? "database created" : "database present, kept");
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "cannot create the database: %s\n", e.what());
    return 1;
  }
}
