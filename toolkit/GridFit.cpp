// Fitting a grid column to its content, as a double click on a header's right line asks.

#include "toolkit/TStringGrid.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// The room the grid's own painting leaves on either side of a cell's text.
constexpr int TextMargin = 2;

} // namespace

void TStringGrid::fitColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowHidden(row))
            continue;
        const int needed = onCellWidth ? onCellWidth(col, row) : [&] {
            const QString text = cellText(col, row);
            return text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + 2 * TextMargin;
        }();
        widest = std::max(widest, needed);
    }
    // A column without content keeps its width: nothing tells how wide it should be.
    if (widest > 0)
        setColWidth(col, widest);
}
