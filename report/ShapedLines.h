#pragma once

// The shaped glyphs of a line of text, shared by painting and the PDF writer so that both put
// every glyph in the same place.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace report {

// Shapes a line once per text and font and keeps it: the same texts come back on page after
// page, and shaping them again is the dearest part of drawing a page.
class ShapedLines {
public:
    struct Shaped {
        QList<QGlyphRun> runs; // glyph positions in the font's pixels from the line's top left
        qreal ascent = 0;
    };

    // The lines of one font.
    class OfFont {
    public:
        explicit OfFont(const QFont &font)
            : m_font(font)
        {}
        const Shaped &of(const QString &text);

    private:
        static constexpr qsizetype MaxRemembered = 50'000;

        QFont m_font;
        QHash<QString, Shaped> m_shaped;
    };

    // The lines of the font shaped so far on the calling thread. Looking the font up once per
    // page spares making and hashing its key for every line.
    static OfFont &forFont(const QFont &font);
};

} // namespace report
