/*
 * Holds the program-wide shared state: the database connection and its settings, the logged-in
 * user's values, and the document and print settings read from sys/dwsz.ini. DataModuleCreate
 * clears the user values and connection settings, reads every ini value and fills in defaults for
 * some keys left empty. SharedConnection then hands out the connection, opening it on first use
 * with whatever ConnStr holds at that moment. It therefore relies on ConnStr having been filled,
 * as the login window does.
 */
#include "app/SysShare.h"

#include "app/PubTool.h"

db::ConnectionPtr ADOConn;
db::ConnectionSettings ConnStr;
db::ConnectionSettings LoginConnStr;

QString CurUserNo, CurUserName, CurUserPass, CurDeptNo, CurLoginIP, ServerDate;
QString VersionText;
int MainClientWidth = 0, MainClientHeight = 0;

QString DocFontName, DocFontSize, DocUnderline, DocColorSplit;
QString PrintBodyFontName, PrintBodyFontSize, PrintLineSpacing, PrintRuling, PrintCountStyle,
    PrintIndent, PrintSignBlock, PrintSignLabel, PrintTitle;
QString PrintLine, PrintSignHint;
QString longDatetime, UnitName, AskAddress, UnitShortName, FileShort, FileUnit, AdminNo;

QString DwszIni() { return ProgramPath("sys/dwsz.ini"); }

// Only an empty value is replaced; any text that was read is kept as it is, even text that is not
// one of the expected choices.
static void defaultIfEmpty(QString &value, const char *fallback) {
  if (value.isEmpty()) value = QString::fromUtf8(fallback);
}

void DataModuleCreate() {
  CurUserNo.clear();
  CurUserName.clear();
  CurUserPass.clear();
  CurDeptNo.clear();
  CurLoginIP.clear();
  // Both settings are emptied so nothing from an earlier state survives; the login window fills
  // them again.
  ConnStr = {};
  LoginConnStr = {};

  const QString ini = DwszIni();
  auto read = [&ini](const char *section, const char *key) {
    return ReadIniString(ini, QString::fromUtf8(section), QString::fromUtf8(key));
  };

  DocFontName = read("docInfo", "fontName");
  DocFontSize = read("docInfo", "fontsize");
  DocUnderline = read("docInfo", "underline");
  DocColorSplit = read("docInfo", "colorsplit");
  PrintSignHint = read("printinfo", "dyqmts");
  // Defaults are applied after the reads, so any empty read, whatever its cause, ends at the
  // default.
  defaultIfEmpty(DocColorSplit, "1");
  defaultIfEmpty(DocUnderline, "1");
  defaultIfEmpty(DocFontName, "宋体");
  defaultIfEmpty(DocFontSize, "16");

  UnitName = read("UnitInfo", "UnitName");
  UnitShortName = read("UnitInfo", "UnitShortName");
  AskAddress = read("UnitInfo", "AskAddress");
  FileShort = read("UnitInfo", "FileShort");
  FileUnit = read("UnitInfo", "FileUnit");
  AdminNo = read("UnitInfo", "AdminNo");
  // longDatetime and the unit values get no default, so an empty key stays empty.
  longDatetime = read("UnitInfo", "longDatetime");

  PrintBodyFontName = read("printinfo", "zt");
  PrintBodyFontSize = read("printinfo", "dx");
  PrintLineSpacing = read("printinfo", "hj");
  PrintRuling = read("printinfo", "gs");
  PrintCountStyle = read("printinfo", "cs");
  PrintIndent = read("printinfo", "sj");
  PrintSignBlock = read("printinfo", "qm");
  PrintSignLabel = read("printinfo", "thqm");
  PrintTitle = read("printinfo", "blmc");
  PrintLine = read("printinfo", "printline");
  defaultIfEmpty(PrintBodyFontName, "仿宋");
  defaultIfEmpty(PrintBodyFontSize, "16");
  defaultIfEmpty(PrintIndent, "有");
  defaultIfEmpty(PrintCountStyle, "不打印");
  defaultIfEmpty(PrintSignBlock, "无");
  defaultIfEmpty(PrintSignLabel, "无");
  defaultIfEmpty(PrintRuling, "带虚线");

  VersionText = QStringLiteral("build20170702");
  // The connection object is dropped, so the next SharedConnection call or login builds a new one.
  ADOConn.reset();
}

db::Connection &SharedConnection() {
  // The connection is made on first use and opened only when closed; an open connection is reused
  // as it is, and a failing open passes its exception to the caller.
  if (!ADOConn) ADOConn = std::make_shared<db::Connection>();
  if (!ADOConn->isOpen()) ADOConn->open(ConnStr);
  return *ADOConn;
}
