#pragma once

// How a selected or current cell of the comparison table's aqua stripes is drawn. Its fill stays
// aqua, so the stripes run through the selection; the selection's light text would hardly show
// on it (white on aqua is 1.3 : 1), so the text keeps the dark colour of unselected text, and a
// frame in a dark shade of the selection colour marks the cell. Both stand out from aqua at
// least 4.5 : 1.

#include <QColor>

class QPainter;
class QPalette;
class QRect;

namespace stripe {

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor &a, const QColor &b);

// The palette's text colour where it stands out on the fill at least 4.5 : 1, else black.
QColor selectedTextColour(const QPalette &palette, const QColor &fill);

// The palette's selection colour, darkened until it stands out on the fill at least 4.5 : 1.
QColor selectionFrameColour(const QPalette &palette, const QColor &fill);

// The frame that marks a selected or current cell, inside its rectangle.
void drawSelectionFrame(QPainter &painter, const QRect &cell, const QColor &colour);

} // namespace stripe
