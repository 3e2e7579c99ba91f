#pragma once

// What screen readers see of a string grid: a table whose cells are its cells, read as
// TStringGrid::cellText gives them, with the first fixed row as column headers and the first
// fixed column as row headers. The grid's children are its cells in reading order: cell
// (col, row) is child row * colCount() + col. Cell interfaces are made when first asked for.

class TStringGrid;

namespace gridaccessible {

// Lets Qt's accessibility find the grid's table interface; the grid calls it when it is made.
void install();

// Tells screen readers that the grid's current cell and selection moved.
void announceCurrent(TStringGrid &grid);

} // namespace gridaccessible
