#pragma once

// Breaking a cell's text into lines in the cell's font. Text is shaped with a font FontScale
// times the nominal size given in pixels, so that measures do not depend on any device's
// resolution; measures are returned in points.

#include "report/Template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringView>
#include <vector>

namespace report {

constexpr int FontScale = 10;

// The font in which a cell is shaped and painted, at FontScale times its size. "Arial" falls
// back to its metric twin Liberation Sans where the system has no Arial.
QFont scaledFont(const Font &font);

struct LineOfText {
    QString text;
    qreal width = 0; // points
};

class TextLayouter {
public:
    explicit TextLayouter(const Font &font);

    // The lines of the text within the width (points). Each line break of the text starts a
    // new line. With wordWrap, words wrap; a word wider than the width is broken by syllables
    // with a "-" when hyphenate is set and a syllable break fits, else where the line is full.
    std::vector<LineOfText> layout(const QString &text, qreal width, bool wordWrap,
                                   bool hyphenate) const;

    qreal lineSpacing() const { return m_lineSpacing; }
    qreal ascent() const { return m_ascent; }
    qreal width(QStringView text) const;

private:
    QFontMetricsF m_metrics;
    qreal m_lineSpacing;
    qreal m_ascent;
};

} // namespace report
