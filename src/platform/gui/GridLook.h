#pragma once
// The look shared by the program's data grids: column titles and a row
// indicator, resizable columns and rows, lines, whole-row selection, no
// in-place editing, text in Tahoma 8 pt, columns scaled so that together they
// fill the grid's width, and Ctrl+F for the find dialog.
#include <QVector>

class QTableView;

namespace grid {

void applyGridLook(QTableView *view);

// Relative column widths (60, 80, 60 ...): the columns keep these proportions
// while they fill the grid's width. Without weights the columns share the
// width equally. A column the user resizes keeps its new share.
void setColumnWeights(QTableView *view, const QVector<int> &weights);

// Scales the columns to fill the grid's width now (it also happens whenever
// the grid is resized or its columns change).
void fitColumns(QTableView *view);

} // namespace grid
