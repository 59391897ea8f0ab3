#pragma once
// The values shared for the whole run: the logged-in user, the shared database
// connection, the main window's usable client area and the document, print and
// unit settings loaded from sys/dwsz.ini.
#include "platform/core/Database.h"
#include <QString>

// The shared connection. A login press makes a new one; the previous one lives
// on only while a window still holds it.
extern db::ConnectionPtr ADOConn;
extern db::ConnectionSettings ConnStr;
extern db::ConnectionSettings LoginConnStr;

extern QString CurUserNo, CurUserName, CurDeptNo, CurLoginIP, ServerDate;
// The stored hash of the logged-in user's password: the unlock and the
// password change check what is typed against it.
extern QString CurUserPassHash;
extern QString VersionText;
extern int MainClientWidth, MainClientHeight;
// Where that area lies on the screen (its top-left corner), stored with it.
extern int MainClientLeft, MainClientTop;

extern QString DocFontName, DocFontSize, DocUnderline, DocColorSplit;
extern QString PrintBodyFontName, PrintBodyFontSize, PrintLineSpacing, PrintRuling,
    PrintCountStyle, PrintIndent, PrintSignBlock, PrintSignLabel, PrintTitle;
extern QString PrintLine, PrintSignHint;
extern QString longDatetime;
// The unit's particulars: the fields of the settings record (SystemInfo).
extern QString &UnitName, &AskAddress, &UnitShortName, &FileShort, &FileUnit, &AdminNo;

// No logged-in user and no connection.
void ClearLoginValues();

// Fills the shared values at start (the data module's creation).
void DataModuleCreate();

// sys/dwsz.ini of the program's folder.
QString DwszIni();

// The shared connection, connected with ConnStr when it is not. Throws db::Error.
db::Connection &SharedConnection();
