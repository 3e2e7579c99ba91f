/*
 * Converts between item indexes and pixels for one direction of the grid. Setters that alter
 * sizes, hidden flags or the line width mark the cumulative starts stale; the queries read them
 * through starts, which rebuilds them when needed, and find items by binary search. Changes to the
 * count, the fixed count or the first item end in clampFirst, which holds m_first between m_fixed
 * and the last item.
 */
#include "toolkit/GridAxis.h"

namespace grid {

void Axis::setCount(int count)
{
    m_sizes.resize(std::max(1, count), m_default);
    m_hidden.resize(m_sizes.size(), false);
    // At least one item stays scrolling. This must precede clampFirst, whose range would otherwise
    // be upside down.
    m_fixed = std::min(m_fixed, this->count() - 1);
    invalidate();
    clampFirst();
}

void Axis::setFixed(int fixed)
{
    m_fixed = std::clamp(fixed, 0, count() - 1);
    clampFirst();
}

void Axis::setFirst(int first)
{
    m_first = first;
    clampFirst();
}

void Axis::setHidden(int i, bool hidden)
{
    if (isValid(i) && m_hidden[i] != hidden) {
        m_hidden[i] = hidden;
        invalidate();
    }
}

int Axis::shownNear(int i, int step) const
{
    // A fixed i starts the search at the first scrolling item. With items 3 and 4 of 5 hidden, i =
    // 3 and step +1 find nothing upwards, then 2 on the way back.
    i = std::clamp(i, m_fixed, count() - 1);
    for (const int dir : {step, -step}) {
        for (int k = i; k >= m_fixed && k < count(); k += dir) {
            if (!m_hidden[k])
                return k;
        }
    }
    return -1;
}

void Axis::setDefaultSize(int size)
{
    m_default = std::max(0, size);
    std::fill(m_sizes.begin(), m_sizes.end(), m_default);
    invalidate();
}

void Axis::setSize(int i, int size)
{
    if (isValid(i)) {
        m_sizes[i] = std::max(0, size);
        invalidate();
    }
}

void Axis::setLineWidth(int width)
{
    m_line = std::max(0, width);
    invalidate();
}

void Axis::move(int from, int to)
{
    // Sizes and hidden flags turn together, so a hidden item stays hidden at its new place. Both
    // indexes must be valid; nothing checks them here.
    rotateOne(m_sizes, from, to);
    rotateOne(m_hidden, from, to);
    invalidate();
}

int Axis::position(int i) const
{
    return i < m_fixed ? start(i) : fixedExtent() + start(i) - start(m_first);
}

bool Axis::isShown(int i, int extent) const
{
    if (!isValid(i) || m_hidden[i] || (i >= m_fixed && i < m_first))
        return false;
    return position(i) < extent;
}

int Axis::itemAt(int p) const
{
    if (p < 0)
        return -1;
    const int fixedEnd = fixedExtent();
    // Beyond the fixed items the scrolled-off part is added back. With spans of 11, one fixed item
    // and first 3, p = 15 gives 15 - 11 + 33 = 37, which lies in item 3 (33 to 43).
    const int offset = p < fixedEnd ? p : p - fixedEnd + start(m_first);
    const int lowest = p < fixedEnd ? 0 : m_first;
    const int highest = p < fixedEnd ? m_fixed : count();
    const auto begin = starts().begin();
    // The last start not above the offset wins. A hidden item shares its start with the next one,
    // so it is passed over.
    const auto found = std::upper_bound(begin + lowest, begin + highest + 1, offset);
    const int item = int(found - begin) - 1;
    return item < highest ? item : -1;
}

int Axis::lastShown(int extent) const
{
    // When the fixed items fill the view, the first scrolling pixel is looked up instead of a
    // fixed item.
    const int item = itemAt(std::max(extent - 1, fixedExtent()));
    return item < 0 ? count() - 1 : std::max(item, m_first);
}

int Axis::wholeShownCount(int extent) const
{
    const int limit = start(m_first) + extent - fixedExtent();
    const auto begin = starts().begin();
    // With starts 0, 11, 22, 33, 44, fixed and first 1 and extent 40, the limit is 40: start 44 is
    // the first above it, so 4 - 1 - 1 = 2 items fit.
    const auto found = std::upper_bound(begin + m_first, begin + count() + 1, limit);
    return std::max(1, int(found - begin) - 1 - m_first);
}

int Axis::maxFirst(int extent) const
{
    const int needed = start(count()) - (extent - fixedExtent());
    const auto begin = starts().begin();
    // The first start from which the rest fits into the room beside the fixed items.
    const auto found = std::lower_bound(begin + m_fixed, begin + count(), needed);
    return std::max(m_fixed, std::min(int(found - begin), count() - 1));
}

int Axis::firstShowing(int i, int extent) const
{
    if (i < m_fixed || !isValid(i))
        return m_first;
    if (i < m_first)
        return i;
    const int needed = start(i + 1) - (extent - fixedExtent());
    if (start(m_first) >= needed)
        return m_first;
    const auto begin = starts().begin();
    // An item larger than the room finds no start before its own, so the result is i and its
    // beginning is shown.
    return int(std::lower_bound(begin + m_first, begin + i, needed) - begin);
}

const std::vector<int> &Axis::starts() const
{
    if (m_dirty) {
        m_starts.resize(m_sizes.size() + 1);
        // One entry more than items, the last being the grid's end. Sizes 10, 20 (hidden), 10 with
        // a line of 1 give 0, 11, 11, 22.
        m_starts[0] = 0;
        for (size_t k = 0; k < m_sizes.size(); ++k)
            m_starts[k + 1] = m_starts[k] + (m_hidden[k] ? 0 : m_sizes[k] + m_line);
        m_dirty = false;
    }
    return m_starts;
}

} // namespace grid
