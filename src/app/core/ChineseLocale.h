#pragma once
// The program speaks Chinese (China) throughout: dates, month and day names,
// file sizes and numbers as Qt writes them (calendars, file dialogs), and the
// standard texts of Qt's own dialogs and buttons, whatever language the
// desktop is set to.

// Before the application object is created: Qt reads the system locale
// (which the file dialogs use) from the environment while that object is
// built, so the environment names Chinese (China) for that moment.
void PrepareChineseLocale();

// Once the application object exists: Chinese becomes the default locale,
// Qt's Chinese texts are installed, and the environment is put back as it
// was, so the programs we start get the user's own settings (the offices
// with a UTF-8 character type, as the program has it); the C library's
// locale (character set of window titles and of what the C library reads
// and writes) is set from those settings too, with a UTF-8 character type
// whatever they name.
void UseChineseLocale();
