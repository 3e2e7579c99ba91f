/*
 * Measures text and breaks it into lines, with widths and heights in points. Fonts are measured
 * enlarged by FontScale and the results divided back, which keeps fractions that whole pixels
 * would lose. TextLayouter::layout cuts a text into paragraphs and hands them to a LineBreaker,
 * which fills lines word by word and asks the layouter for widths. The layouter remembers those
 * widths, and forFont keeps one layouter per font on each thread, so repeated texts are measured
 * once while they stay remembered.
 */
#include "report/TextLayout.h"

#include "report/Hyphenation.h"

#include <QFontDatabase>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace report {
namespace {

// Lets widths that come out equal after rounding still fit.
constexpr qreal FitTolerance = 1e-6;

void useArialTwinWhereArialIsMissing()
{
    // A static initialiser runs once per process, even when several threads arrive together.
    // scaledFont calls this before it makes its font, so the substitution is already in place.
    static const bool done = [] {
        const QString arial = QStringLiteral("Arial");
        if (!QFontDatabase::hasFamily(arial))
            QFont::insertSubstitution(arial, QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(done);
}

// Greedy line breaking of one text into lines no wider than the given width.
class LineBreaker {
public:
    LineBreaker(const TextLayouter &layouter, qreal width, bool hyphenate,
                std::vector<LineOfText> &lines)
        : m_layouter(layouter)
        , m_width(width)
        , m_hyphenate(hyphenate)
        , m_lines(lines)
    {}

    // Adds at least one line, so an empty paragraph keeps its height on the page. Only the plain
    // space separates words; a no-break space stays inside its word. Spaces after the last word
    // are dropped and do not shift right-aligned text. The open line is empty again at the end, so
    // one breaker serves all paragraphs.
    void addParagraph(QStringView paragraph)
    {
        const qsizetype length = paragraph.size();
        qsizetype pos = 0;
        while (pos < length) {
            const qsizetype gapStart = pos;
            while (pos < length && paragraph[pos] == u' ')
                ++pos;
            const qsizetype wordStart = pos;
            while (pos < length && paragraph[pos] != u' ')
                ++pos;
            if (pos > wordStart)
                addWord(paragraph.mid(gapStart, wordStart - gapStart),
                        paragraph.mid(wordStart, pos - wordStart));
        }
        finishLine();
    }

private:
    bool fits(qreal width) const { return width <= m_width + FitTolerance; }

    // With a width of 100, an open line of 60, a gap of 5 and a word of 40 make 105: the line is
    // finished at 60 and the word opens the next one without the gap.
    void addWord(QStringView gap, QStringView word)
    {
        const qreal wordWidth = m_layouter.width(word);
        // Spaces before the first word of a paragraph stay; those at a line break go.
        const qreal gapWidth = gap.isEmpty() ? 0 : m_layouter.width(gap);
        if (fits(m_lineWidth + gapWidth + wordWidth)) {
            append(gap, gapWidth);
            append(word, wordWidth);
            return;
        }
        // Without this test a first word too wide for the line would leave an empty line above it.
        if (m_hasWord)
            finishLine();
        else
            clearLine();
        if (fits(wordWidth))
            append(word, wordWidth);
        else
            breakLongWord(word);
    }

    // Puts a word wider than a whole line on fresh lines, keeping its last piece open for the
    // words after it.
    void breakLongWord(QStringView word)
    {
        const std::vector<WordBreak> breaks =
            m_hyphenate ? wordBreaks(word) : std::vector<WordBreak>();
        qsizetype from = 0;
        // Ends because both ways of breaking move from forward by at least one character.
        while (!fits(m_layouter.width(word.mid(from)))) {
            if (!breakAtSyllable(word, from, breaks))
                breakWhereFull(word, from);
        }
        append(word.mid(from), m_layouter.width(word.mid(from)));
    }

    // Relies on breaks standing in rising order: it tries the farthest first, so the piece is the
    // longest that fits, and stops at the part already used. With breaks at 2, 5 and 8 and from at
    // 2, it tries 8, then 5.
    bool breakAtSyllable(QStringView word, qsizetype &from, const std::vector<WordBreak> &breaks)
    {
        for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
            if (it->position <= from)
                break;
            QString piece = word.mid(from, it->position - from).toString();
            if (it->addsHyphen)
                piece += u'-';
            // Measured with the hyphen, which takes room on the line too.
            const qreal pieceWidth = m_layouter.width(piece);
            if (fits(pieceWidth)) {
                // Goes straight to the finished lines; the order is right because addWord has
                // emptied the open line before.
                m_lines.push_back({piece, pieceWidth});
                from = it->position;
                return true;
            }
        }
        return false;
    }

    // The longest run of whole characters that fits, one character at least.
    void breakWhereFull(QStringView word, qsizetype &from)
    {
        const QStringView rest = word.mid(from);
        std::vector<qsizetype> ends;
        // Grapheme boundaries keep a letter and its combining marks, or a surrogate pair,
        // together.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest.constData(), rest.size());
        for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
            ends.push_back(end);
        // A binary search, which expects the width not to shrink as characters are added. It
        // starts at the second end, so the first character is taken even if it is too wide and the
        // step back below stays in range. If ends 1 to 3 fit and 4 does not, the piece ends at 3.
        const auto firstTooWide =
            std::partition_point(ends.begin() + 1, ends.end(), [&](qsizetype end) {
                return fits(m_layouter.width(rest.first(end)));
            });
        const qsizetype end = *(firstTooWide - 1);
        m_lines.push_back({rest.first(end).toString(), m_layouter.width(rest.first(end))});
        from += end;
    }

    void append(QStringView piece, qreal width)
    {
        m_line += piece;
        m_lineWidth += width;
        m_hasWord = true;
    }

    void clearLine()
    {
        m_line.clear();
        m_lineWidth = 0;
        m_hasWord = false;
    }

    void finishLine()
    {
        m_lines.push_back({m_line, m_lineWidth});
        clearLine();
    }

    const TextLayouter &m_layouter;
    const qreal m_width;
    const bool m_hyphenate;
    std::vector<LineOfText> &m_lines;
    QString m_line;
    // Sum of the widths of the pieces appended, not a new measurement of the whole line.
    qreal m_lineWidth = 0;
    bool m_hasWord = false;
};

} // namespace

QFont scaledFont(const Font &font)
{
    useArialTwinWhereArialIsMissing();
    QFont qfont(font.family);
    // Qt takes whole pixel sizes above zero, hence the rounding and the lower limit of 1.
    qfont.setPixelSize(std::max(1, qRound(font.pointSize * FontScale)));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    // Hinting would fit glyphs to the pixel grid of the enlarged size, and the widths divided back
    // would no longer be in proportion.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

TextLayouter::TextLayouter(const Font &font)
    : m_metrics(scaledFont(font))
    , m_lineSpacing(m_metrics.lineSpacing() / FontScale)
    , m_ascent(m_metrics.ascent() / FontScale)
{}

qreal TextLayouter::width(QStringView text) const
{
    const QString key = text.toString();
    if (const auto known = m_widths.constFind(key); known != m_widths.constEnd())
        return *known;
    // Forgetting everything at the limit bounds the memory; it costs new measurements but changes
    // no result.
    if (m_widths.size() >= MaxRememberedWidths)
        m_widths.clear();
    const qreal measured = m_metrics.horizontalAdvance(key) / FontScale;
    m_widths.insert(key, measured);
    return measured;
}

const TextLayouter &TextLayouter::forFont(const Font &font)
{
    // Each thread has its own: the widths remembered and Qt's font metrics are not shared
    // between threads.
    thread_local std::vector<std::pair<Font, std::unique_ptr<TextLayouter>>> layouters;
    // The whole Font is compared, colour included, so fonts that differ in colour alone get a
    // layouter each.
    for (const auto &[known, layouter] : layouters) {
        if (known == font)
            return *layouter;
    }
    // Held by pointer, so references given out earlier stay valid when the vector grows; they last
    // until the thread ends.
    layouters.emplace_back(font, std::make_unique<TextLayouter>(font));
    return *layouters.back().second;
}

std::vector<LineOfText> TextLayouter::layout(const QString &text, qreal width, bool wordWrap,
                                             bool hyphenate) const
{
    std::vector<LineOfText> lines;
    QString plain = text;
    // Tabs become places where a line may break, and "\r\n" ends a paragraph just as "\n" does.
    plain.replace(u'\t', u' ').remove(u'\r');
    LineBreaker breaker(*this, width, hyphenate, lines);
    // The paragraphs are views into plain, which must stay unchanged during the loop. Empty parts
    // are kept: "a\n\nb" gives three lines and an empty text gives one. Without word wrap a line
    // may be wider than the given width.
    for (const QStringView paragraph : QStringView(plain).split(u'\n')) {
        if (wordWrap)
            breaker.addParagraph(paragraph);
        else
            lines.push_back({paragraph.toString(), this->width(paragraph)});
    }
    return lines;
}

} // namespace report
