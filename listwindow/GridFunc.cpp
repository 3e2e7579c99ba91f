/*
 * Deletes a grid column by shifting the later texts left and then shrinking the grid.
 */
#include "listwindow/GridFunc.h"

#include "toolkit/TStringGrid.h"

#include <QApplication>

void DeleteColumn(TStringGrid &grid, int c)
{
    if (c < 0 || c >= grid.colCount()) {
        QApplication::beep();
        return;
    }
    const int last = grid.colCount() - 1;
    // Ascending order reads each column before it is overwritten.
    for (int col = c; col < last; ++col)
        grid.setColTexts(col, grid.colTexts(col + 1));
    grid.clearCells({last, 0, last, grid.rowCount() - 1});
    grid.setColCount(last);
}
