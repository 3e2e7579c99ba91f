#pragma once

// Operations on string grids that more than one window needs.

class TStringGrid;

// Removes column c: the texts of the columns after c move one column to the left, the column
// widths stay where they are, and the last column goes. Without a column c, nothing changes and
// the default beep sounds.
void DeleteColumn(TStringGrid &grid, int c);
