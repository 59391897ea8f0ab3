#pragma once
// The public routines the windows use: messages, list selection, read-only
// controls, window placement and grid export, beside the widget-free routines
// (cipher, numerals, settings record, ini access, text and file tests) that
// live in app/core and are included here for the windows' convenience.
#include "app/core/Cipher.h"
#include "app/core/Numerals.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "app/core/Utils.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QComboBox;
class QFileDialog;
class QTableView;
class QWidget;

// ---- messages -------------------------------------------------------------
// Entry index (1..29) of the fixed message table, with its text in place of
// "%s"; caption "提示", the entry's icon and buttons. Returns the button pressed.
QMessageBox::StandardButton ShowMsg(int index, const QString &text = {});
QString MsgText(int index, const QString &text);  // the formatted entry

// A direct box with caption "提示".
QMessageBox::StandardButton ShowHint(const QString &text, QMessageBox::Icon icon,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// A field that must not be empty: entry 1 ("<label>不允许为空，请输入!"), then
// reveal (when given) brings the control into sight and the control (when
// given) takes the focus.
void ReportEmptyField(const QString &label, QWidget *control = nullptr,
                      const std::function<void()> &reveal = {});
// True when text, trimmed, is not empty; otherwise ReportEmptyField.
bool RequireFilled(const QString &text, const QString &label, QWidget *control = nullptr,
                   const std::function<void()> &reveal = {});

// ---- utility routines -------------------------------------------------------
void SelectComboItem(QComboBox *combo, const QString &text);
void EnableEditControl(QWidget *control);
void DisableEditControl(QWidget *control);
// Chinese fonts: on Linux the family names are Latin, so a font counts as
// Chinese when it supports Simplified Chinese.
bool IsChineseFont(const QString &family);
void SetFormTopMost(QWidget *window, bool on);

// Writes the grid's rows to an .xls file chosen in a save dialog opened in
// folder "Exports" (created when missing). dialog may be null.
void ExportGridToXls(QTableView *grid, QFileDialog *dialog);

// Byte limit of an edit control in GBK bytes (a Chinese character counts two;
// in a box of several lines a line break counts two, as it is stored CR LF).
void SetGbkMaxLength(QWidget *edit, int maxBytes);
