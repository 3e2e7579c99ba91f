// Painting the grid: the cells in view with their backgrounds, texts and raised fixed edges, the
// grid lines, the focus frame and the drop mark of a row or column being dragged.

#include "toolkit/GridPrivate.h"
#include "toolkit/text/Text.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

using grid::Axis;
using grid::Drag;

// ---- the private part: painting ----

void TStringGrid::Private::paint(QPainter &painter, const QRect &exposed)
{
    const QSize view = viewSize();
    const std::vector<int> shownCols = shown(cols, view.width(), exposed.left(), exposed.right());
    const std::vector<int> shownRows = shown(rows, view.height(), exposed.top(), exposed.bottom());
    const QPalette &pal = q->palette();
    const bool focused = hasFocusWithin();
    const bool coversSpills = paintsOpaque(pal);
    // A row's cells of one colour side by side take one fill across the lines between them
    // (painted over last) when nothing a cell draws reaches the next cell: the grid's own text
    // may run on into it, a handler's drawing stops at the line.
    const bool fillsRuns = coversSpills && options.testFlag(Option::OwnerDrawsText);
    RowPass pass{.painter = painter,
                 .view = view,
                 .pal = pal,
                 .shownCols = shownCols,
                 .sel = selection(),
                 .focused = focused,
                 .focusSelected = options.testFlag(Option::DrawFocusSelected) ||
                                  options.testFlag(Option::RowSelect),
                 .ascent = q->fontMetrics().ascent(),
                 .coversSpills = coversSpills,
                 .fillsRuns = fillsRuns,
                 .rowCells = {}};
    pass.rowCells.reserve(shownCols.size());
    const auto paintRowOf = [&](int row) {
        paintRow(pass, row);
    };
    // Opaque, the scrolling rows are painted first and the fixed rows after them, clipped to
    // their band: what a fixed row drew below the band was painted over by the rows there in
    // the other order, and the rows below reach into the band at most with its last grid line,
    // which the lines painted last cover. The fixed rows' handlers (the photos of a table,
    // decoding on other threads meanwhile) then come last.
    const auto scrolling = std::find_if(shownRows.begin(), shownRows.end(),
                                        [&](int row) { return row >= rows.fixed(); });
    if (coversSpills && scrolling != shownRows.begin()) {
        std::for_each(scrolling, shownRows.end(), paintRowOf);
        painter.save();
        painter.setClipRect(QRect(0, 0, view.width(), rows.fixedExtent()), Qt::IntersectClip);
        std::for_each(shownRows.begin(), scrolling, paintRowOf);
        painter.restore();
    } else {
        std::for_each(shownRows.begin(), shownRows.end(), paintRowOf);
    }
    paintOutside(painter, view, pal);
    paintLines(painter, shownCols, shownRows, view, pal);
    if (focused && !(editing.isValid() && editor->isVisible()))
        paintFocus(painter);
    if (drag == Drag::MovingCol || drag == Drag::MovingRow)
        paintDropMark(painter, view, pal);
}

void TStringGrid::Private::paintRow(RowPass &pass, int row) const
{
    pass.rowCells.clear();
    for (const int col : pass.shownCols)
        pass.rowCells.push_back(shownCell(pass, col, row));
    if (pass.fillsRuns)
        fillRuns(pass.painter, pass.rowCells);
    for (const ShownCell &cell : pass.rowCells)
        paintCell(pass, cell, row);
}

TStringGrid::Private::ShownCell TStringGrid::Private::shownCell(const RowPass &pass, int col,
                                                                int row) const
{
    const bool fixed = !isSelectable(col, row);
    CellState state;
    if (fixed)
        state |= CellStateFlag::Fixed;
    else if (pass.sel.contains(col, row))
        state |= CellStateFlag::Selected;
    if (pass.focused && current == Coord{col, row})
        state |= CellStateFlag::Focused;
    const bool highlighted = state.testFlag(CellStateFlag::Selected) &&
                             (!state.testFlag(CellStateFlag::Focused) || pass.focusSelected);
    const QPalette &pal = pass.pal;
    return {col, QRect(cols.position(col), rows.position(row), cols.size(col), rows.size(row)),
            state,
            cellColor(col, row, state,
                      fixed         ? pal.color(QPalette::Button)
                      : highlighted ? pal.color(QPalette::Highlight)
                                    : pal.color(QPalette::Base)),
            fixed         ? pal.color(QPalette::ButtonText)
            : highlighted ? pal.color(QPalette::HighlightedText)
                          : pal.color(QPalette::Text)};
}

void TStringGrid::Private::paintCell(const RowPass &pass, const ShownCell &cell, int row) const
{
    QPainter &painter = pass.painter;
    if (!pass.fillsRuns)
        painter.fillRect(cell.rect, cell.background);
    if (cell.state.testFlag(CellStateFlag::Fixed))
        paintRaisedEdge(painter, cell.rect, pass.pal);
    const QByteArray &text = cells[cell.col][row].text;
    if (!text.isEmpty() && !options.testFlag(Option::OwnerDrawsText)) {
        painter.setPen(cell.foreground);
        drawText(painter, cell.rect, text::toScreen(text), pass.ascent);
    }
    if (q->onDrawCell) {
        painter.save();
        painter.setClipRect(pass.coversSpills ? handlerClip(cell.rect, pass.view) : cell.rect,
                            Qt::IntersectClip);
        painter.setBrush(cell.background);
        painter.setPen(cell.foreground);
        q->onDrawCell(painter, cell.col, row, cell.rect, cell.state);
        painter.restore();
    }
}

void TStringGrid::Private::fillRuns(QPainter &painter, const std::vector<ShownCell> &row) const
{
    for (auto first = row.begin(); first != row.end();) {
        auto last = first;
        while (std::next(last) != row.end() && std::next(last)->background == first->background &&
               std::next(last)->rect.left() == last->rect.right() + 1 + cols.lineWidth())
            ++last;
        painter.fillRect(QRect(first->rect.topLeft(), last->rect.bottomRight()), first->background);
        first = std::next(last);
    }
}

QColor TStringGrid::Private::cellColor(int col, int row, CellState state, const QColor &own) const
{
    if (!q->onCellColor)
        return own;
    const QColor chosen = q->onCellColor(col, row, state);
    return chosen.isValid() ? QColor(chosen.rgb()) : own;
}

bool TStringGrid::Private::paintsOpaque(const QPalette &pal) const
{
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::Button, QPalette::Highlight, QPalette::Dark}) {
        if (pal.color(role).alpha() != 255)
            return false;
    }
    return lineColor.alpha() == 255;
}

QRect TStringGrid::Private::handlerClip(const QRect &cell, const QSize &view) const
{
    // The grid lines around the cell and everything below it are painted after the cell, and
    // opaquely: the lines, the rows below, the area below the last row. What a handler draws
    // there is painted over, or lies outside the region being painted, so this clip shows what
    // the cell's own would. Text that crosses the edge of a clip costs the painter far more than
    // text inside it, and a line of text often runs over the bottom of its cell.
    const int colLine = cols.lineWidth();
    const int top = cell.top() - rows.lineWidth();
    return QRect(cell.left() - colLine, top, cell.width() + 2 * colLine,
                 std::max(view.height(), cell.bottom() + 1) - top);
}

void TStringGrid::Private::drawText(QPainter &painter, const QRect &rect, const QString &text,
                                    int ascent)
{
    painter.drawText(rect.left() + grid::textMargin, rect.top() + grid::textMargin + ascent, text);
}

std::vector<int> TStringGrid::Private::shown(const Axis &axis, int extent, int low, int high)
{
    std::vector<int> items;
    const auto take = [&](int i) {
        if (axis.isHidden(i))
            return;
        const int p = axis.position(i);
        if (p + axis.size(i) + axis.lineWidth() > low && p <= high)
            items.push_back(i);
    };
    for (int i = 0; i < axis.fixed() && axis.start(i) < extent; ++i)
        take(i);
    if (axis.fixedExtent() < extent) {
        const int last = axis.lastShown(extent);
        for (int i = axis.first(); i <= last; ++i)
            take(i);
    }
    return items;
}

void TStringGrid::Private::paintRaisedEdge(QPainter &painter, const QRect &rect,
                                           const QPalette &pal)
{
    // The top and left lines, one pixel wide: filled, which takes the painter far less than
    // stroking them.
    const QColor light = pal.color(QPalette::Light);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), light);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), light);
}

// The end of the last shown column or row with its line: the position the end of the axis takes,
// so a hidden last item, which takes no room, moves it no further.
int TStringGrid::Private::gridRight() const
{
    return cols.position(cols.count());
}

int TStringGrid::Private::gridBottom() const
{
    return rows.position(rows.count());
}

void TStringGrid::Private::paintOutside(QPainter &painter, const QSize &view,
                                        const QPalette &pal) const
{
    const QColor base = pal.color(QPalette::Base);
    const int right = gridRight(), bottom = gridBottom();
    if (right < view.width())
        painter.fillRect(QRect(right, 0, view.width() - right, view.height()), base);
    if (bottom < view.height())
        painter.fillRect(QRect(0, bottom, std::min(right, view.width()), view.height() - bottom),
                         base);
}

void TStringGrid::Private::paintLines(QPainter &painter, const std::vector<int> &shownCols,
                                      const std::vector<int> &shownRows, const QSize &view,
                                      const QPalette &pal)
{
    const int line = cols.lineWidth();
    if (line == 0)
        return;
    const QColor fixedColor = pal.color(QPalette::Dark);
    const int right = std::min(gridRight(), view.width());
    const int bottom = std::min(gridBottom(), view.height());
    const int fixedRight = std::min(cols.fixedExtent(), right);
    const int fixedBottom = std::min(rows.fixedExtent(), bottom);
    // A line in the fixed colour along its whole length is one fill, not one for each part;
    // the lines of each colour are filled in one call, which spares the painter its work for
    // each fill.
    const bool oneColour = lineColor == fixedColor;
    std::vector<QRect> fixedLines, otherLines;
    for (const int col : shownCols) {
        const int x = cols.position(col) + cols.size(col);
        if (oneColour || col < cols.fixed()) {
            fixedLines.emplace_back(x, 0, line, bottom);
            continue;
        }
        fixedLines.emplace_back(x, 0, line, fixedBottom);
        otherLines.emplace_back(x, fixedBottom, line, bottom - fixedBottom);
    }
    for (const int row : shownRows) {
        const int y = rows.position(row) + rows.size(row);
        if (oneColour || row < rows.fixed()) {
            fixedLines.emplace_back(0, y, right, line);
            continue;
        }
        fixedLines.emplace_back(0, y, fixedRight, line);
        otherLines.emplace_back(fixedRight, y, right - fixedRight, line);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fixedColor);
    painter.drawRects(fixedLines.data(), int(fixedLines.size()));
    painter.setBrush(lineColor);
    painter.drawRects(otherLines.data(), int(otherLines.size()));
    painter.restore();
}

void TStringGrid::Private::paintFocus(QPainter &painter) const
{
    QRect rect = rectOf(current.col, current.row);
    if (options.testFlag(Option::RowSelect) && !rect.isEmpty()) {
        const int right = std::min(gridRight(), viewSize().width());
        rect.setLeft(cols.fixedExtent());
        rect.setRight(right - cols.lineWidth() - 1);
    }
    if (rect.isEmpty())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(q);
    option.rect = rect;
    q->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, q);
}

void TStringGrid::Private::paintDropMark(QPainter &painter, const QSize &view,
                                         const QPalette &pal) const
{
    if (dragTarget < 0)
        return;
    const QColor mark = pal.color(QPalette::Highlight);
    if (drag == Drag::MovingCol) {
        const int x =
            cols.position(dragTarget) + (dragTarget > dragIndex ? cols.size(dragTarget) : 0);
        painter.fillRect(QRect(x - 1, 0, 3, view.height()), mark);
    } else {
        const int y =
            rows.position(dragTarget) + (dragTarget > dragIndex ? rows.size(dragTarget) : 0);
        painter.fillRect(QRect(0, y - 1, view.width(), 3), mark);
    }
}

// ---- events ----

void TStringGrid::paintEvent(QPaintEvent *event)
{
    d->revealPending = false;
    d->ensureLayout();
    QPainter painter(viewport());
    painter.setFont(font());
    d->paint(painter, event->rect());
}

void TStringGrid::drawCellText(QPainter &painter, const QRect &rect, const QString &text)
{
    Private::drawText(painter, rect, text, painter.fontMetrics().ascent());
}
