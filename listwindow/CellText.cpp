#include "listwindow/CellText.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRect>

#include <vector>

namespace {

struct Line {
    qsizetype start;
    qsizetype end;
};

// The lines of text, at most maxLines, for a width; width(start, end) measures text[start, end).
template <class Width>
QList<Line> breakLines(const QString &text, int areaWidth, int maxLines, const Width &width)
{
    const auto skip = [&text](qsizetype from, bool blanks) {
        while (from < text.size() && (text[from] == u' ') == blanks)
            ++from;
        return from;
    };
    QList<Line> lines;
    qsizetype start = 0;
    while (lines.size() < maxLines && start < text.size()) {
        qsizetype end = start;
        while (true) {
            const qsizetype wordStart = skip(end, true);
            if (wordStart == text.size())
                break;
            const qsizetype wordEnd = skip(wordStart, false);
            const qreal wide = width(start, wordEnd);
            if (wide > areaWidth && end > start)
                break;
            end = wordEnd;
            if (wide > areaWidth)
                break;
        }
        if (end == start)
            break;
        lines.append({start, end});
        start = skip(end, true);
    }
    return lines;
}

} // namespace

const QRawFont &WrappedText::rawFont(const QFont &font)
{
    if (!m_raw.isValid() || font != m_font) {
        m_font = font;
        m_raw = QRawFont::fromFont(font);
    }
    return m_raw;
}

void WrappedText::draw(QPainter &painter, const QRect &area, const QString &text)
{
    if (text.isEmpty() || area.width() <= 0)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int maxLines = area.height() / metrics.height() + 1;
    const QRawFont &raw = rawFont(painter.font());
    const QList<quint32> glyphs =
        raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>();

    if (glyphs.size() != text.size() || glyphs.contains(0)) {
        const auto measure = [&](qsizetype start, qsizetype end) {
            return qreal(metrics.horizontalAdvance(text.sliced(start, end - start)));
        };
        int baseline = area.top() + metrics.ascent();
        for (const Line &line : breakLines(text, area.width(), maxLines, measure)) {
            painter.drawText(area.left(), baseline, text.sliced(line.start, line.end - line.start));
            baseline += metrics.height();
        }
        return;
    }

    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    std::vector<qreal> x(size_t(glyphs.size()) + 1, 0);
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        x[size_t(i) + 1] = x[size_t(i)] + advances[i].x();
    const auto measure = [&x](qsizetype start, qsizetype end) {
        return x[size_t(end)] - x[size_t(start)];
    };
    int baseline = area.top() + metrics.ascent();
    for (const Line &line : breakLines(text, area.width(), maxLines, measure)) {
        // The glyphs that start inside the painter's clip; a too-wide word runs out of it.
        QList<quint32> shown;
        QList<QPointF> positions;
        const qreal origin = x[size_t(line.start)];
        for (qsizetype i = line.start; i < line.end && x[size_t(i)] - origin <= area.width(); ++i) {
            shown.append(glyphs[i]);
            positions.append(QPointF(x[size_t(i)] - origin, 0));
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(shown);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(area.left(), baseline), run);
        baseline += metrics.height();
    }
}
