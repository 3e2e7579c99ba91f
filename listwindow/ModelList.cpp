/*
 * Filters the catalogue into a list of positions, sorts those positions by cached collation keys
 * and writes the names and row numbers into the grid. From then on the grid itself holds the
 * listed names: searching, marking, measuring and the spoken text read its cells back, so they
 * answer for the last show. Whether a name is compared is asked through the callback at each use,
 * so a changed comparison needs no rebuild here.
 */
#include "listwindow/ModelList.h"

#include "catalogue/Phone.h"
#include "listwindow/BulkUpdate.h"
#include "listwindow/ComparedMarks.h"
#include "listwindow/parts/PhoneFilter.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int NameMargin = 2; // the grid's own margin on either side of a text

// Whether haystack contains needle when only Latin a-z of haystack are raised; needle is raised
// already.
bool containsLatinCase(QByteArrayView haystack, QByteArrayView upperNeedle)
{
    // The haystack side alone is raised, so a needle that still held a lower-case Latin letter
    // would match nothing.
    const auto raised = [](char c, char upper) {
        return (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) == upper;
    };
    // An empty needle is found at once in a non-empty name but not in an empty cell, where begin
    // is also end.
    return std::search(haystack.begin(), haystack.end(), upperNeedle.begin(), upperNeedle.end(),
                       raised) != haystack.end();
}

} // namespace

ModelList::ModelList(TStringGrid &grid, const std::vector<std::unique_ptr<TPhone>> &phones,
                     IsCompared isCompared)
    : m_grid(grid)
    , m_phones(phones)
    , m_isCompared(std::move(isCompared))
{}

void ModelList::show(const PhoneFilter &filter)
{
    // Positions rather than phones are collected, because the sort keys are looked up by the same
    // positions.
    std::vector<size_t> listed;
    for (size_t i = 0; i < m_phones.size(); ++i) {
        if (filter.passes(*m_phones[i]))
            listed.push_back(i);
    }
    m_listedCount = int(listed.size());
    // Two columns, the header row and a row per listed phone (at least one).
    const BulkUpdate bulk(&m_grid);
    m_grid.setColCount(2);
    m_grid.setRowCount(std::max(2, m_listedCount + 1));
    // The data row that is kept may still hold the first phone of an earlier show.
    if (listed.empty())
        m_grid.clearCells({0, 1, 1, 1});

    const std::vector<QCollatorSortKey> &keys = sortKeys();
    std::sort(listed.begin(), listed.end(),
              [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    for (int row = 1; row <= m_listedCount; ++row) {
        m_grid.setCell(0, row, QByteArray::number(row));
        m_grid.setCell(1, row, m_phones[listed[size_t(row - 1)]]->ModelName);
    }
    fitNumberColumn();
}

const std::vector<QCollatorSortKey> &ModelList::sortKeys()
{
    // The sizes differ before the first build and agree afterwards; this test relies on the
    // catalogue staying as it was loaded.
    if (m_sortKeys.size() != m_phones.size()) {
        m_sortKeys.clear();
        m_sortKeys.reserve(m_phones.size());
        for (const auto &phone : m_phones)
            m_sortKeys.push_back(text::collationKey(phone->ModelName));
    }
    return m_sortKeys;
}

QByteArray ModelList::model(int row) const
{
    return m_grid.cell(1, row);
}

int ModelList::find(const QByteArray &wanted, int from) const
{
    const QByteArray raised = text::upperLatin(wanted);
    // A start of 0 or less begins at row 1, which leaves 0 free to mean that nothing was found.
    for (int row = std::max(from, 1); row < m_grid.rowCount(); ++row) {
        if (containsLatinCase(m_grid.cellRef(1, row), raised))
            return row;
    }
    return 0;
}

void ModelList::fitNumberColumn()
{
    constexpr int NumberColumnWidth = 30;
    constexpr int TextMargins = 4;
    // The count is also the largest row number. If it takes 26 pixels the column stays at 30; if
    // it takes 35 the column becomes 39.
    const int needed = m_grid.fontMetrics().horizontalAdvance(QString::number(m_listedCount));
    m_grid.setColWidth(0, std::max(NumberColumnWidth, needed + TextMargins));
}

bool ModelList::isComparedName(int col, int row) const
{
    // The column is tested first, so a row number is never looked up as a model name.
    return col == 1 && m_isCompared(m_grid.cellRef(col, row));
}

void ModelList::drawCell(QPainter &painter, int col, int row, const QRect &rect) const
{
    // The name column is wider than the page shows it: the mark goes at the edge in view.
    if (row >= 1 && isComparedName(col, row))
        compared::drawMark(painter,
                           rect.intersected(QRect(QPoint(0, 0), m_grid.viewport()->size())));
}

int ModelList::cellWidth(int col, int row) const
{
    const QString shown = text::toScreen(m_grid.cell(col, row));
    if (shown.isEmpty())
        return 0;
    const int mark = isComparedName(col, row) ? compared::markWidth() : 0;
    // An uncompared name 50 pixels wide takes 54; a compared one takes the mark's width on top.
    return QFontMetrics(m_grid.font()).horizontalAdvance(shown) + 2 * NameMargin + mark;
}

QString ModelList::cellText(int col, int row) const
{
    const QString shown = text::toScreen(m_grid.cell(col, row));
    return isComparedName(col, row) ? compared::spokenName(shown) : shown;
}
