/*
 * Builds up, joins and searches pages of laid-out text. A page keeps its characters in one string,
 * its lines as ranges of that string and its boxes as ranges of lines, while a box names its look
 * by an index into the document's style table. Joining documents therefore renumbers the incoming
 * styles but leaves the page-relative ranges alone. A search walks the lines, and its match
 * becomes a rectangle by way of the box that owns the line and that box's font.
 */
#include "report/Prepared.h"

#include "report/TextLayout.h"

#include <algorithm>

namespace report {

QImage ImageBox::picture() const
{
    if (!image.isNull() || jpeg.isEmpty())
        return image;
    return QImage::fromData(jpeg, "JPEG");
}

// Needs at least as many baselines as line texts. With 10 characters already on the page, adding
// "ab" and "cde" gives lines starting at 10 and 12.
void PreparedPage::addTextBox(const QRectF &rect, int style, const std::vector<QPointF> &baselines,
                              const std::vector<QString> &lineTexts)
{
    const int firstLine = int(lines.size());
    for (size_t i = 0; i < lineTexts.size(); ++i) {
        lines.push_back({baselines[i], int(text.size()), int(lineTexts[i].size())});
        text += lineTexts[i];
    }
    boxes.push_back({rect, style, firstLine, int(lineTexts.size())});
}

int PreparedDocument::styleIndex(const BoxStyle &style)
{
    const auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (found != m_styles.end())
        return int(found - m_styles.begin());
    m_styles.push_back(style);
    return int(m_styles.size()) - 1;
}

// The reference holds only until the next page is added, which may move the pages in memory.
PreparedPage &PreparedDocument::addPage(const QSizeF &size)
{
    m_pages.emplace_back().size = size;
    return m_pages.back();
}

void PreparedDocument::clear()
{
    m_pages.clear();
    m_styles.clear();
}

void PreparedDocument::appendDocument(PreparedDocument &&other)
{
    std::vector<int> styleMap;
    styleMap.reserve(other.m_styles.size());
    // Entry i is the index here of the other document's style i; equal styles share one entry.
    for (const BoxStyle &style : other.m_styles)
        styleMap.push_back(styleIndex(style));
    // No reserve for the exact sum: joining thousands of sheets one by one would move every
    // page joined so far each time, where growing by doubling moves each page a few times.
    for (PreparedPage &page : other.m_pages) {
        for (TextBox &box : page.boxes)
            box.style = styleMap[box.style];
        m_pages.push_back(std::move(page));
    }
    other.clear();
}

TextMatch PreparedDocument::find(const QString &text, const TextMatch &after) const
{
    if (text.isEmpty())
        return {};
    int page = after.isValid() ? after.page : 0;
    int line = after.isValid() ? after.line : 0;
    // Resuming one character on finds overlapping matches too: "aa" in "aaa" matches at 0, then at
    // 1.
    qsizetype from = after.isValid() ? after.start + 1 : 0;
    for (; page < pageCount(); ++page, line = 0, from = 0) {
        const PreparedPage &prepared = m_pages[page];
        for (; line < int(prepared.lines.size()); ++line, from = 0) {
            const qsizetype at =
                prepared.lineText(prepared.lines[line]).indexOf(text, from, Qt::CaseInsensitive);
            if (at >= 0)
                return {page, line, int(at), int(text.size())};
        }
    }
    return {};
}

QRectF PreparedDocument::matchRect(const TextMatch &match) const
{
    if (!match.isValid() || match.page >= pageCount())
        return {};
    const PreparedPage &page = m_pages[match.page];
    if (match.line < 0 || match.line >= int(page.lines.size()))
        return {};
    const TextLine &line = page.lines[match.line];
    const auto box = std::find_if(page.boxes.begin(), page.boxes.end(), [&](const TextBox &b) {
        return match.line >= b.firstLine && match.line < b.firstLine + b.lineCount;
    });
    if (box == page.boxes.end())
        return {};
    const TextLayouter layouter(m_styles[box->style].font);
    const QStringView text = page.lineText(line);
    if (match.start < 0 || match.length < 0 || match.start + match.length > text.size())
        return {};
    // Both edges are text widths measured from the line's start, up to the match and through its
    // end.
    const qreal left = line.baseline.x() + layouter.width(text.first(match.start));
    const qreal right = line.baseline.x() + layouter.width(text.first(match.start + match.length));
    const qreal top = line.baseline.y() - layouter.ascent();
    return QRectF(left, top, right - left, layouter.lineSpacing());
}

} // namespace report
