#pragma once

// The arithmetic of one direction of the string grid, the columns or the rows: sizes, the fixed
// count, the first scrolling item in view, offsets and hit-testing. Every item is followed by a
// grid line of lineWidth() pixels; an item's span is its size and that line. Positions are those
// of the grid's viewport, with the fixed items first and the scrolling ones from first() on.

#include <algorithm>
#include <vector>

namespace grid {

// One direction of the grid: the columns or the rows. Keeps the sizes, which items are hidden,
// the fixed count, the first scrolling item in view, and the cumulative start of every item,
// rebuilt only when a size changed and someone asks for a position. A hidden item keeps its size
// but takes no room, its line included.
class Axis {
public:
    Axis(int count, int fixed, int defaultSize)
        : m_sizes(count, defaultSize)
        , m_hidden(count, false)
        , m_default(defaultSize)
        , m_fixed(fixed)
        , m_first(fixed)
    {}

    int count() const { return int(m_sizes.size()); }
    void setCount(int count);
    int fixed() const { return m_fixed; }
    void setFixed(int fixed);
    int first() const { return m_first; }
    void setFirst(int first);
    bool isValid(int i) const { return i >= 0 && i < count(); }
    bool isScrolling(int i) const { return i >= m_fixed && i < count(); }
    bool isHidden(int i) const { return isValid(i) && m_hidden[i]; }
    void setHidden(int i, bool hidden);
    // The shown scrolling item nearest to i in direction step (+1 or -1), i itself when it is
    // shown, else the nearest one the other way; -1 when every scrolling item is hidden.
    int shownNear(int i, int step) const;
    int defaultSize() const { return m_default; }
    void setDefaultSize(int size);
    int size(int i) const { return isValid(i) ? m_sizes[i] : 0; }
    void setSize(int i, int size);
    int lineWidth() const { return m_line; }
    void setLineWidth(int width);
    void move(int from, int to);

    // Offset of item i's start when nothing scrolls; i may be count() (the end of the grid).
    int start(int i) const { return starts()[std::clamp(i, 0, count())]; }
    int fixedExtent() const { return start(m_fixed); }
    // Viewport position of item i, for a fixed item or one at or after the first in view; i may
    // be count(), where the last shown item's line ends.
    int position(int i) const;
    bool isShown(int i, int extent) const;
    // The item whose span (line included) holds viewport position p, or -1.
    int itemAt(int p) const;
    // The last scrolling item at least partly in view.
    int lastShown(int extent) const;
    // Scrolling items from the first in view that are shown whole, at least 1.
    int wholeShownCount(int extent) const;
    // The highest first item that still shows the last item whole (when it fits at all).
    int maxFirst(int extent) const;

    // The first item to show so that item i is in view whole (as far as it fits), scrolling as
    // little as possible.
    int firstShowing(int i, int extent) const;

    // Moves items[from] to index to; the items between shift by one.
    template <typename T> static void rotateOne(std::vector<T> &items, int from, int to)
    {
        if (from < to)
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        else if (from > to)
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    }

private:
    // starts()[i] is the offset of item i when nothing scrolls; count() + 1 entries.
    const std::vector<int> &starts() const;
    void invalidate() { m_dirty = true; }
    void clampFirst() { m_first = std::clamp(m_first, m_fixed, count() - 1); }

    std::vector<int> m_sizes;
    std::vector<char> m_hidden;
    mutable std::vector<int> m_starts;
    mutable bool m_dirty = true;
    int m_default;
    int m_line = 1;
    int m_fixed;
    int m_first;
};

} // namespace grid
