#pragma once

// The shaped glyphs of a line of text, shared by painting and the PDF writer so that both put
// every glyph in the same place.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace report {

// Shapes a line once per text and font and keeps it: the same texts come back on page after
// page, and shaping them again is the dearest part of drawing a page.
class ShapedLines {
public:
    struct Shaped {
        QList<QGlyphRun> runs; // glyph positions in the font's pixels from the line's top left
        qreal ascent = 0;
    };

    // The shaped text in the font; fontKey is the font's QFont::key(), which is dear to make
    // and so is made once per font by the caller.
    const Shaped &of(const QFont &font, const QString &fontKey, const QString &text);

    // The lines shaped so far in the program's run.
    static ShapedLines &shared();

private:
    static constexpr qsizetype MaxRemembered = 50'000;
    using Key = std::pair<QString, QString>;

    QHash<Key, Shaped> m_shaped;
};

} // namespace report
