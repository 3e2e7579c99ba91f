/*
 * Picks text and frame colours that stay readable on a given fill, and draws the frame. Both
 * choices go through contrastRatio, which compares the relative luminance of two colours, and fall
 * back to black when the palette's colour falls short.
 */
#include "listwindow/SelectedStripe.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace stripe {
namespace {

constexpr double MinimumContrast = 4.5;
constexpr int FrameWidth = 2;

double channelLuminance(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channelLuminance(rgb.redF()) + 0.7152 * channelLuminance(rgb.greenF()) +
           0.0722 * channelLuminance(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Larger over smaller makes the argument order irrelevant, and 0.05 keeps the divisor above
    // zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor selectedTextColour(const QPalette &palette, const QColor &fill)
{
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    return contrastRatio(text, fill) >= MinimumContrast ? text : QColor(Qt::black);
}

QColor selectionFrameColour(const QPalette &palette, const QColor &fill)
{
    QColor colour = palette.color(QPalette::Active, QPalette::Highlight);
    // Each step takes a fifth off the brightness; black ends the search on any light fill.
    for (int step = 0; step < 32 && contrastRatio(colour, fill) < MinimumContrast; ++step)
        colour = colour.darker(125);
    // On a dark fill, darkening may not reach the minimum; the step limit then ends the loop and
    // black is returned.
    return contrastRatio(colour, fill) < MinimumContrast ? QColor(Qt::black) : colour;
}

void drawSelectionFrame(QPainter &painter, const QRect &cell, const QColor &colour)
{
    painter.save();
    painter.setPen(QPen(colour, 0));
    painter.setBrush(Qt::NoBrush);
    // The outline drawn by drawRect reaches one pixel past the rectangle's right and bottom edges,
    // hence the extra -1; each ring lies one pixel further in.
    for (int ring = 0; ring < FrameWidth; ++ring)
        painter.drawRect(cell.adjusted(ring, ring, -1 - ring, -1 - ring));
    painter.restore();
}

} // namespace stripe
