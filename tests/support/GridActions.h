#pragma once

// A string grid driven as a user drives it, for the tests of the grid and of the windows that
// show grids.

#include "toolkit/TStringGrid.h"

#include <QPoint>

// Shows the grid at 400 × 300 pixels, active and focused, as a window of its own.
void showFocused(TStringGrid &grid);

// The point on column col's right line inside the header row.
QPoint headerLine(const TStringGrid &grid, int col);

// A double click as a user makes it: the first click selects, the second one double-clicks.
void doubleClickAt(TStringGrid &grid, const QPoint &at);
