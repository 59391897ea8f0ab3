#pragma once
// Numbers written in Chinese numerals with place names (十二, 一百零三).
#include <QString>

QString NumberToChinese(double x);
