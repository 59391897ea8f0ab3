// Creates the program's database in the given program folder when it has none,
// keyed with this installation's own database password.
#include "app/core/InstallDb.h"
#include "app/core/SystemInfo.h"
#include "app/core/ProgramFolder.h"
#include "platform/core/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: tarvelon_initdb PROGRAM_FOLDER PROGRAM_INI_NAME\n");
    return 2;
  }
  SetProgramFolder(QString::fromLocal8Bit(argv[1]));
  try {
    LoadSystemInfo();
    // The key goes to the program's ini file, not to one named after this tool.
    const bool created = InstallDatabase(ProgramPath(QString::fromLocal8Bit(argv[2])));
    std::printf("%s\n", created ? "database created" : "database present, kept");
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "cannot create the database: %s\n", e.what());
    return 1;
  }
}
