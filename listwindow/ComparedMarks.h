#pragma once

// The mark of the phones already compared (the chosen models, columns 2 onward of the table) in
// the model list and the photo view: a tick in a framed box, drawn over the top-right corner of
// the cell's part in view, in the cell's own text colour, so that it reads on any stripe and
// selection; screen readers read ", в сравнении" after the name.

#include <QString>

class QPainter;
class QRect;

namespace compared {

// Draws the mark at the top-right corner of cell: the box filled with the painter's brush, its
// frame and tick in the painter's pen colour; leaves the painter's font bold.
void drawMark(QPainter &painter, const QRect &cell);
// What the mark takes of a cell's width, its margins included.
int markWidth();
// A compared model's name as a screen reader reads it.
QString spokenName(const QString &shown);

} // namespace compared
