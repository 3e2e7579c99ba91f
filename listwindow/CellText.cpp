/*
 * Breaks a cell's text into lines between words and paints it as a single glyph run. draw first
 * brings the font tables up to date, then maps bytes to glyphs, sums their advances into offsets,
 * and lets breakLines choose the lines from differences of those offsets. One byte without a glyph
 * sends the whole text to drawWithFallback, which uses the same breakLines with the painter's own
 * measuring. The tables and buffers are members reused from call to call, so one object must not
 * draw from two threads at once.
 */
#include "listwindow/CellText.h"

#include "toolkit/text/Text.h"

#include <QFontMetrics>
#include <QList>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ';
}

bool isBlank(QChar c)
{
    return c == u' ';
}

struct Line {
    qsizetype start;
    qsizetype end;
};

// The lines of text, at most maxLines, for a width; width(start, end) measures text[start, end).
// Text is a QByteArray or a QString: a blank is the space character in either.
template <class Text, class Width>
QList<Line> breakLines(const Text &text, int areaWidth, int maxLines, const Width &width)
{
    // Returns the first position from `from` on that is not a blank (blanks true) or not part of a
    // word (blanks false), at most text.size().
    const auto skip = [&text](qsizetype from, bool blanks) {
        while (from < text.size() && isBlank(text[from]) == blanks)
            ++from;
        return from;
    };
    QList<Line> lines;
    qsizetype start = 0;
    while (lines.size() < maxLines && start < text.size()) {
        // Grows the line by one word at a time, always measured from start. With 10 pixels a
        // character and a width of 50, "one two three" gives [0, 3), [4, 7) and [8, 13): "one two"
        // needs 70, while "three" needs exactly 50 and fits.
        qsizetype end = start;
        while (true) {
            const qsizetype wordStart = skip(end, true);
            // Only blanks are left: they stay out of the line, so trailing blanks are never
            // measured or drawn.
            if (wordStart == text.size())
                break;
            const qsizetype wordEnd = skip(wordStart, false);
            const qreal wide = width(start, wordEnd);
            if (wide > areaWidth && end > start)
                break;
            // Reached by a word that fits or by the line's first word, however wide. Taking that
            // one guarantees progress; the check below then ends the line.
            end = wordEnd;
            if (wide > areaWidth)
                break;
        }
        // Happens for a text of blanks alone, which gives no line.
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
    // The validity check makes the first call build the tables even if font equals the default
    // m_font.
    if (m_raw.isValid() && font == m_font)
        return;
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    m_run.setRawFont(m_raw);
    const QFontMetrics metrics(font);
    m_ascent = metrics.ascent();
    m_lineHeight = std::max(1, metrics.height());
    // Cleared first, so that an unusable raw font leaves every glyph 0 and draw falls back for any
    // text.
    m_glyphOf.fill(0);
    m_inkless.fill(false);
    if (m_raw.isValid()) {
        for (int byte = 0; byte < 256; ++byte) {
            const QString character = text::toScreen(QByteArray(1, char(byte)));
            quint32 glyph = 0;
            int count = 1;
            if (m_raw.glyphIndexesForChars(character.constData(), 1, &glyph, &count) && count == 1)
                m_glyphOf[size_t(byte)] = glyph;
            // A pixel of margin against the rounding of the glyph's outline into its picture.
            const QRectF outline = m_raw.boundingRect(glyph);
            // Rows count downward, so above the baseline is negative: an outline top of -9.3 gives
            // -10, less the margin -11.
            m_glyphTop[size_t(byte)] = int(std::floor(outline.top())) - 1;
            m_inkless[size_t(byte)] = glyph != 0 && outline.isEmpty();
        }
    }
    // NaN marks a pair not yet looked up, as 0 could be a real advance. Old values belong to the
    // former font and must go.
    m_advances.assign(256 * (NoNext + 1), std::numeric_limits<float>::quiet_NaN());
}

qreal WrappedText::advance(uchar current, int next)
{
    // Each byte has a row of 257 places, the last for NoNext: byte 65 followed by 86 is at 65 *
    // 257 + 86 = 16791.
    float &known = m_advances[size_t(current) * (NoNext + 1) + size_t(next)];
    if (std::isnan(known)) {
        // The font kerns each glyph's advance by the glyph after it alone, so a pair gives the
        // advance that the whole text would.
        const quint32 pair[2] = {m_glyphOf[current], next == NoNext ? 0u : m_glyphOf[size_t(next)]};
        QPointF advances[2];
        // With no next byte only one glyph is asked for, so the 0 in pair is never used as a
        // glyph.
        m_raw.advancesForGlyphIndexes(pair, advances, next == NoNext ? 1 : 2,
                                      QRawFont::KernedAdvances);
        known = float(advances[0].x());
    }
    return known;
}

// Relies on useFont having run for this font, since it takes m_font, m_ascent and m_lineHeight
// from it. Positions here count characters of shown, not bytes of text.
void WrappedText::drawWithFallback(QPainter &painter, const QRect &area, const QByteArray &text,
                                   int maxLines) const
{
    const QString shown = text::toScreen(text);
    const QFontMetrics metrics(m_font);
    const auto measure = [&](qsizetype start, qsizetype end) {
        return qreal(metrics.horizontalAdvance(shown.sliced(start, end - start)));
    };
    int baseline = area.top() + m_ascent;
    for (const Line &line : breakLines(shown, area.width(), maxLines, measure)) {
        painter.drawText(area.left(), baseline, shown.sliced(line.start, line.end - line.start));
        baseline += m_lineHeight;
    }
}

void WrappedText::draw(QPainter &painter, const QRect &area, const QByteArray &text)
{
    if (text.isEmpty() || area.width() <= 0)
        return;
    useFont(painter.font());
    // The extra line is the one cut by the bottom edge: height 50 with lines of 20 gives 50 / 20 +
    // 1 = 3. useFont must come first, as it sets m_lineHeight.
    const int maxLines = area.height() / m_lineHeight + 1;
    const size_t length = size_t(text.size());
    const auto *bytes = reinterpret_cast<const uchar *>(text.constData());
    m_glyphs.resize(length);
    for (size_t i = 0; i < length; ++i) {
        m_glyphs[i] = m_glyphOf[bytes[i]];
        if (m_glyphs[i] == 0) {
            drawWithFallback(painter, area, text, maxLines);
            return;
        }
    }

    // Offset i is where glyph i starts, and the last one is the end of the text, hence length + 1.
    // Any stretch is then measured by one subtraction.
    m_offsets.resize(length + 1);
    m_offsets[0] = 0;
    for (size_t i = 0; i < length; ++i)
        m_offsets[i + 1] = m_offsets[i] + advance(bytes[i], i + 1 < length ? bytes[i + 1] : NoNext);
    const auto measure = [this](qsizetype start, qsizetype end) {
        return m_offsets[size_t(end)] - m_offsets[size_t(start)];
    };
    // Every line in one run, each below the one before.
    m_runGlyphs.clear();
    m_positions.clear();
    const int baseline = area.top() + m_ascent;
    int lineTop = 0;
    for (const Line &line : breakLines(text, area.width(), maxLines, measure)) {
        // The glyphs that start inside the painter's clip; a too-wide word runs out of it.
        const qreal origin = m_offsets[size_t(line.start)];
        // Offsets are taken relative to the line's start, so each line begins at x = 0. Glyphs
        // left out do not shift the others, because every position comes from the offsets.
        for (qsizetype i = line.start;
             i < line.end && m_offsets[size_t(i)] - origin <= area.width(); ++i) {
            if (m_inkless[bytes[i]] || baseline + lineTop + m_glyphTop[bytes[i]] > area.bottom())
                continue;
            m_runGlyphs.push_back(m_glyphs[size_t(i)]);
            m_positions.emplace_back(m_offsets[size_t(i)] - origin, lineTop);
        }
        lineTop += m_lineHeight;
    }
    if (m_positions.empty())
        return;
    // setRawData keeps pointers and copies nothing: both vectors must stay untouched until the run
    // is drawn.
    m_run.setRawData(m_runGlyphs.data(), m_positions.data(), int(m_positions.size()));
    painter.drawGlyphRun(QPointF(area.left(), baseline), m_run);
}
