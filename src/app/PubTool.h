#pragma once
// The public routines every window uses: messages, the text cipher, Chinese
// numerals, the settings record, ini access, list selection, grid export and
// small tests on files, characters and window placement.
#include <QDateTime>
#include <QMessageBox>
#include <QString>

class QComboBox;
class QFileDialog;
class QTableView;
class QWidget;

// The program's folder: the executable's folder, or the folder a test set.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);
// A path below the program's folder, written with "/" ("sys/dwsz.ini").
QString ProgramPath(const QString &relative);

// ---- messages -------------------------------------------------------------
// Entry index (1..29) of the fixed message table, with its text in place of
// "%s"; caption "提示", the entry's icon and buttons. Returns the button pressed.
QMessageBox::StandardButton ShowMsg(int index, const QString &text = {});
QString MsgText(int index, const QString &text);  // the formatted entry

// A direct box with caption "提示".
QMessageBox::StandardButton ShowHint(const QString &text, QMessageBox::Icon icon,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// ---- text cipher ----------------------------------------------------------
extern const char *const CipherKey;  // the fixed key string of passwords and ini values
QString EncryptStr(const QString &plain, const QString &key);
QString DecryptStr(const QString &cipher, const QString &key);  // throws std::invalid_argument on non-hex

// ---- Chinese numerals -----------------------------------------------------
QString NumberToChinese(double x);

// ---- settings record --------------------------------------------------------
struct TSystemInfo {
  QString IniFile;
  QString UnitName, UnitShortName, AskAddress, FileShort, FileUnit, AdminNo;
  QString DBPassword;
  QString UserNo;
  QDateTime StartTime;
  QString LocalIP;
  QString SkinId;
  QString DbSaveType;
  QString Version;
};
extern TSystemInfo SystemInfo;
void LoadSystemInfo();  // throws std::invalid_argument when an ini value is not hex text
QString GetLocalIP();

QString ReadIniString(const QString &path, const QString &section, const QString &key);
bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value);
// A dictionary list: the values of a section's keys in file order.
QStringList ReadDictList(const QString &path, const QString &section);

// ---- utility routines -------------------------------------------------------
// Trims user text as edit texts are trimmed: blanks and control characters
// (everything up to U+0020) at both ends; an ideographic space is part of the text.
QString TrimText(const QString &text);
void SelectComboItem(QComboBox *combo, const QString &text);
void EnableEditControl(QWidget *control);
void DisableEditControl(QWidget *control);
bool FolderExists(const QString &path);
bool IsFileInUse(const QString &path);
bool IsDoubleByteChar(const QString &text);
// Chinese fonts: on Linux the family names are Latin, so a font counts as
// Chinese when it supports Simplified Chinese.
bool IsChineseFont(const QString &family);
void SetFormTopMost(QWidget *window, bool on);

// Writes the grid's rows to an .xls file chosen in a save dialog opened in
// folder "Exports" (created when missing). dialog may be null.
void ExportGridToXls(QTableView *grid, QFileDialog *dialog);

// Byte limit of an edit control in GBK bytes (a Chinese character counts two).
void SetGbkMaxLength(QWidget *edit, int maxBytes);
