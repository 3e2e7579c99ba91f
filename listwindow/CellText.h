#pragma once

// Cell texts drawn broken between words, fast enough for a whole screen of cells. The glyphs
// and their advances come straight from the font, without the text shaping that the painter's
// own text drawing runs for every call and that costs several times more; for the Latin and
// Cyrillic letters and the signs of Windows-1251 that gives the same picture. A text with a
// character the font lacks is drawn by the painter, with its font fallback, broken the same way.

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QPainter;
class QRect;

class WrappedText {
public:
    // Draws text from the top-left corner of area: each line as many whole words as fit the
    // area's width (the first line keeps the blanks the text starts with), a word wider than
    // the area on a line of its own, and no line that starts below the area.
    void draw(QPainter &painter, const QRect &area, const QString &text);

private:
    // The font's glyphs and line metrics, made again only when the font changes.
    void useFont(const QFont &font);

    QFont m_font;
    QRawFont m_raw;
    int m_ascent = 0;
    int m_lineHeight = 1;
    // Kept from one text to the next, so that drawing a cell allocates nothing once they have
    // grown: the glyphs, their advances, each glyph's offset from the text's start.
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_advances;
    std::vector<qreal> m_offsets;
    std::vector<QPointF> m_positions;
};
