#pragma once

// A string grid driven as a user drives it, for the tests of the grid and of the windows that
// show grids.

#include "toolkit/TStringGrid.h"

#include <QImage>
#include <QPoint>
#include <QStringList>

#include <functional>

// Shows the grid at 400 × 300 pixels, active and focused, as a window of its own.
void showFocused(TStringGrid &grid);

// The point on column col's right line inside the header row.
QPoint headerLine(const TStringGrid &grid, int col);

// A double click as a user makes it: the first click selects, the second one double-clicks.
void doubleClickAt(TStringGrid &grid, const QPoint &at);
void doubleClickCell(TStringGrid &grid, int col, int row);

// A row's or a column's cell texts, as shown.
QStringList rowTexts(const TStringGrid &grid, int row);
QStringList colTexts(const TStringGrid &grid, int col);

// Whether a pixel lies within tolerance of the colour in each of red, green and blue.
bool isColor(QRgb pixel, const QColor &color, int tolerance = 24);
// How many pixels of the image inside area pass the test.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test);
