#pragma once

// Breaking a cell's text into lines in the cell's font. Text is shaped with a font FontScale
// times the nominal size given in pixels, so that measures do not depend on any device's
// resolution; measures are returned in points.

#include "report/Template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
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
    // Widths are measured once per text and remembered: the same words come back in cell after
    // cell and sheet after sheet, and shaping them is the dearest part of a run.
    qreal width(QStringView text) const;

    // The calling thread's layouter of the font, made on first use and kept for the thread's
    // life.
    static const TextLayouter &forFont(const Font &font);

private:
    static constexpr qsizetype MaxRememberedWidths = 100'000;

    QFontMetricsF m_metrics;
    mutable QHash<QString, qreal> m_widths;
    qreal m_lineSpacing;
    qreal m_ascent;
};

} // namespace report
