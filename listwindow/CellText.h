#pragma once

// Cell texts drawn broken between words, fast enough for a whole screen of cells. The glyphs
// and their advances come straight from the font, without the text shaping that the painter's
// own text drawing runs for every call and that costs several times more; for the Latin and
// Cyrillic letters and the signs of Windows-1251 that gives the same picture. A text with a
// character the font lacks is drawn by the painter, with its font fallback, broken the same way.
//
// Cost. A Windows-1251 text has at most 256 characters, so each font's glyph of every byte and
// the kerned advance of every pair of bytes are looked up in the font once, the pairs on their
// first use, and kept until the font changes. A cell's text is then laid out from these tables
// alone and drawn with one glyph run.

#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <vector>

class QPainter;
class QRect;

class WrappedText {
public:
    // Draws text (Windows-1251) from the top-left corner of area: each line as many whole words
    // as fit the area's width (the first line keeps the blanks the text starts with), a word
    // wider than the area on a line of its own, and no line that starts below the area. The
    // painter's clip cuts the text at the area's edges; glyphs that lie wholly below the area are
    // left out.
    void draw(QPainter &painter, const QRect &area, const QByteArray &text);

private:
    // The font's tables and line metrics, made again only when the font changes.
    void useFont(const QFont &font);
    // The advance of byte `current` followed by byte `next` (or by nothing, NoNext), kerned
    // with it, exactly as the font gives it for the whole text.
    qreal advance(uchar current, int next);
    // Drawn by the painter, for a text with a character the font has no glyph for.
    void drawWithFallback(QPainter &painter, const QRect &area, const QByteArray &text,
                          int maxLines) const;

    static constexpr int NoNext = 256;

    QFont m_font;
    QRawFont m_raw;
    int m_ascent = 0;
    int m_lineHeight = 1;
    std::array<quint32, 256> m_glyphOf{}; // 0 where the font has none
    // The topmost pixel row each glyph can colour, from its baseline (negative above it).
    std::array<int, 256> m_glyphTop{};
    // Glyphs without outline, such as the space's: they colour no pixel and are left out of the
    // run, which saves the painter its work for each glyph.
    std::array<bool, 256> m_inkless{};
    // [current * 257 + next]; not yet looked up while NaN. A float holds the font's advances,
    // whole 64ths of a pixel, exactly.
    std::vector<float> m_advances;
    // Kept from one text to the next, so that drawing a cell allocates nothing once they have
    // grown: the glyphs, each one's offset from the text's start, and the run drawn.
    std::vector<quint32> m_glyphs;
    std::vector<qreal> m_offsets;
    std::vector<QPointF> m_positions;
    std::vector<quint32> m_runGlyphs;
    QGlyphRun m_run;
};
