/*
 * Defines the values shared for the whole run, plus the start-up and login resets.
 * DataModuleCreate clears the login values and then loads every row of sys/dwsz.ini into the
 * document, print and unit values. SharedConnection creates the shared connection on first use and
 * opens it with ConnStr, so a login must set ConnStr before the first query.
 */
#include "app/core/SysShare.h"

#include "app/core/ProgramFolder.h"
#include "app/core/Settings.h"
#include "app/core/SystemInfo.h"

db::ConnectionPtr ADOConn;
db::ConnectionSettings ConnStr;
db::ConnectionSettings LoginConnStr;

QString CurUserNo, CurUserName, CurDeptNo, CurLoginIP, ServerDate;
QString CurUserPassHash;
QString VersionText;
int MainClientWidth = 0, MainClientHeight = 0;
int MainClientLeft = 0, MainClientTop = 0;

QString DocFontName, DocFontSize, DocUnderline, DocColorSplit;
QString PrintBodyFontName, PrintBodyFontSize, PrintLineSpacing, PrintRuling, PrintCountStyle,
    PrintIndent, PrintSignBlock, PrintSignLabel, PrintTitle;
QString PrintLine, PrintSignHint;
QString longDatetime;
// The unit's particulars are kept once, in the settings record.
QString &UnitName = SystemInfo.UnitName;
QString &AskAddress = SystemInfo.AskAddress;
QString &UnitShortName = SystemInfo.UnitShortName;
QString &FileShort = SystemInfo.FileShort;
QString &FileUnit = SystemInfo.FileUnit;
QString &AdminNo = SystemInfo.AdminNo;

QString DwszIni() { return ProgramPath("sys/dwsz.ini"); }

void ClearLoginValues() {
  CurUserNo.clear();
  CurUserName.clear();
  CurUserPassHash.clear();
  CurDeptNo.clear();
  CurLoginIP.clear();
  // With empty settings, SharedConnection would open with nothing until a login sets ConnStr
  // again.
  ConnStr = {};
  LoginConnStr = {};
  ADOConn.reset();
}

void DataModuleCreate() {
  ClearLoginValues();
  LoadDwszSettings();
  VersionText = QStringLiteral("build20170702");
}

db::Connection &SharedConnection() {
  // A connection that exists but is closed is reopened with the current ConnStr, so a ConnStr
  // changed since the last open takes effect on the next call.
  if (!ADOConn) ADOConn = std::make_shared<db::Connection>();
  if (!ADOConn->isOpen()) ADOConn->open(ConnStr);
  return *ADOConn;
}
