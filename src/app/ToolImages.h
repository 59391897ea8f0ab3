#pragma once
// The pictures of the maintenance toolbars, by their image number: 0 add,
// 1 save, 2 delete, 3 edit, 6 print, 15 cancel, 23 exit, 25 spreadsheet.
// The desktop's icon theme supplies them where it has them; otherwise they
// are drawn here. Other numbers give an empty picture.
#include <QIcon>

QIcon ToolImage(int index);
