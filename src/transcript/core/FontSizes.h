#pragma once
// The Chinese font-size names and their points, shared by the editor and
// the printed transcript.
#include <QString>
#include <QStringList>

// The twelve size names, in the order the size list offers them.
QStringList ChineseFontSizeNames();

// Points of a Chinese size name: "小五" 10, "五号" 11, "小四" 12, "四号" 14,
// "小三" 15, "三号" 16, "小二" 18, "二号" 22, "小一" 24, "一号" 26, "小初" 36,
// "初号" 42; anything else (the empty text included) 16. The name is compared
// exactly, without trimming.
int FontSizeNameToPoints(const QString &sizeName);
