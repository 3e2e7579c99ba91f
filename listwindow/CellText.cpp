#include "listwindow/CellText.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRect>

#include <algorithm>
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

void WrappedText::useFont(const QFont &font)
{
    if (m_raw.isValid() && font == m_font)
        return;
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    const QFontMetrics metrics(font);
    m_ascent = metrics.ascent();
    m_lineHeight = std::max(1, metrics.height());
}

void WrappedText::draw(QPainter &painter, const QRect &area, const QString &text)
{
    if (text.isEmpty() || area.width() <= 0)
        return;
    useFont(painter.font());
    const int maxLines = area.height() / m_lineHeight + 1;
    const int length = int(text.size());
    m_glyphs.resize(size_t(length));
    int glyphCount = length;
    const bool ownGlyphs =
        m_raw.isValid() &&
        m_raw.glyphIndexesForChars(text.constData(), length, m_glyphs.data(), &glyphCount) &&
        glyphCount == length && std::find(m_glyphs.begin(), m_glyphs.end(), 0u) == m_glyphs.end();

    if (!ownGlyphs) {
        const QFontMetrics metrics(m_font);
        const auto measure = [&](qsizetype start, qsizetype end) {
            return qreal(metrics.horizontalAdvance(text.sliced(start, end - start)));
        };
        int baseline = area.top() + m_ascent;
        for (const Line &line : breakLines(text, area.width(), maxLines, measure)) {
            painter.drawText(area.left(), baseline, text.sliced(line.start, line.end - line.start));
            baseline += m_lineHeight;
        }
        return;
    }

    m_advances.resize(size_t(length));
    m_raw.advancesForGlyphIndexes(m_glyphs.data(), m_advances.data(), length,
                                  QRawFont::KernedAdvances);
    m_offsets.assign(size_t(length) + 1, 0);
    for (size_t i = 0; i < size_t(length); ++i)
        m_offsets[i + 1] = m_offsets[i] + m_advances[i].x();
    const auto measure = [this](qsizetype start, qsizetype end) {
        return m_offsets[size_t(end)] - m_offsets[size_t(start)];
    };
    int baseline = area.top() + m_ascent;
    for (const Line &line : breakLines(text, area.width(), maxLines, measure)) {
        // The glyphs that start inside the painter's clip; a too-wide word runs out of it.
        const qreal origin = m_offsets[size_t(line.start)];
        m_positions.clear();
        for (qsizetype i = line.start;
             i < line.end && m_offsets[size_t(i)] - origin <= area.width(); ++i)
            m_positions.emplace_back(m_offsets[size_t(i)] - origin, 0);
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setRawData(m_glyphs.data() + line.start, m_positions.data(), int(m_positions.size()));
        painter.drawGlyphRun(QPointF(area.left(), baseline), run);
        baseline += m_lineHeight;
    }
}
