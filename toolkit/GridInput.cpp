// The grid's keyboard and mouse: moving the current cell by keys and by Tab, typing into a cell,
// and selecting, resizing, moving and fitting columns and rows with the mouse.

#include "toolkit/GridPrivate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

using grid::Axis;
using grid::Drag;

// ---- the private part: keyboard ----

bool TStringGrid::Private::navigate(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // Without RangeSelect, Shift is ignored and the key moves as if pressed alone.
    const bool extend =
        event->modifiers().testFlag(Qt::ShiftModifier) && options.testFlag(Option::RangeSelect);
    const bool rowSelect = options.testFlag(Option::RowSelect);
    const int page = rows.wholeShownCount(viewSize().height());
    const int firstCol = cols.fixed(), lastCol = cols.count() - 1;
    const int firstRow = rows.fixed(), lastRow = rows.count() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        step(0, -1, extend);
        return true;
    case Qt::Key_Down:
        step(0, 1, extend);
        return true;
    case Qt::Key_Left:
        // With whole rows selected a move sideways would show no change, so the columns scroll by
        // one instead.
        if (rowSelect)
            scrollTo(cols, cols.first() - 1);
        else
            step(-1, 0, extend);
        return true;
    case Qt::Key_Right:
        if (rowSelect)
            scrollTo(cols, cols.first() + 1);
        else
            step(1, 0, extend);
        return true;
    case Qt::Key_PageUp:
        // The view and the current cell move by the same page, so the cell keeps its place on
        // screen while neither reaches an end. With 10 whole rows shown, first row 21 and current
        // row 24 become 11 and 14, if no row between is hidden.
        scrollTo(rows, rows.first() - page);
        step(0, -page, extend);
        return true;
    case Qt::Key_PageDown:
        scrollTo(rows, rows.first() + page);
        step(0, page, extend);
        return true;
    case Qt::Key_Home:
        // Jumps that change the row use moveToShown, since the first or last row may be hidden.
        // Plain Home and End stay in the current row and need no such search.
        if (ctrl)
            moveToShown(firstCol, firstRow, extend);
        else if (rowSelect)
            moveToShown(current.col, firstRow, extend);
        else
            moveCurrent(firstCol, current.row, extend, true);
        return true;
    case Qt::Key_End:
        if (ctrl)
            moveToShown(lastCol, lastRow, extend);
        else if (rowSelect)
            moveToShown(current.col, lastRow, extend);
        else
            moveCurrent(lastCol, current.row, extend, true);
        return true;
    default:
        return false;
    }
}

bool TStringGrid::Private::tabStep(bool next)
{
    int col = current.col + (next ? 1 : -1);
    int row = current.row;
    const int dir = next ? 1 : -1;
    // Past the end of a row the step wraps to the next one. With 5 columns, 1 of them fixed, Tab
    // from column 4 goes to column 1 of the row below, and Backtab from column 1 to column 4 of
    // the row above.
    if (col >= cols.count() || col < cols.fixed()) {
        col = next ? cols.fixed() : cols.count() - 1;
        do
            row += dir;
        while (rows.isHidden(row));
    }
    // Checked before anything moves, so at either end the current cell stays as it is and
    // focusNextPrevChild can pass the focus on.
    if (!rows.isScrolling(row))
        return false;
    moveCurrent(col, row, false, true);
    return true;
}

// ---- the private part: mouse ----

int TStringGrid::Private::sizingCol(const QPoint &pos) const
{
    // Without fixed rows a column's line can be grabbed over the whole height of the view, because
    // lineInFixedRows then skips its check of y. Fitting, in contrast, needs a fixed row.
    if (!options.testFlag(Option::ColSizing))
        return -1;
    return lineInFixedRows(pos);
}

// A column's right line, or the view's right edge in the fixed rows when the column there runs
// past it: its line is out of reach, as the last column of a narrow view may always be.
int TStringGrid::Private::fittingCol(const QPoint &pos) const
{
    if (!options.testFlag(Option::ColFitting) || rows.fixed() == 0)
        return -1;
    if (const int col = lineInFixedRows(pos); col >= 0)
        return col;
    const int extent = viewSize().width();
    // In a view 300 wide with a zone of 3, x from 297 to 299 counts as the edge. A column there
    // that starts at 250 and is 80 wide ends at 330, past the view, and is the one returned.
    if (pos.y() >= rows.fixedExtent() || pos.x() < extent - grid::sizingZone || pos.x() >= extent)
        return -1;
    const int col = cols.itemAt(pos.x());
    return col >= 0 && cols.position(col) + cols.size(col) > extent ? col : -1;
}

int TStringGrid::Private::lineInFixedRows(const QPoint &pos) const
{
    if (rows.fixed() > 0 && pos.y() >= rows.fixedExtent())
        return -1;
    return lineNear(cols, pos.x(), viewSize().width());
}

int TStringGrid::Private::sizingRow(const QPoint &pos) const
{
    if (!options.testFlag(Option::RowSizing))
        return -1;
    if (cols.fixed() > 0 && pos.x() >= cols.fixedExtent())
        return -1;
    return lineNear(rows, pos.y(), viewSize().height());
}

int TStringGrid::Private::lineNear(const Axis &axis, int p, int extent)
{
    for (const int candidate : {axis.itemAt(p), axis.itemAt(p + grid::sizingZone)}) {
        if (candidate < 0 || !axis.isShown(candidate, extent))
            continue;
        const int end = axis.position(candidate) + axis.size(candidate);
        // The distance is measured to the end of the item itself, before its grid line. For an
        // item at 65 with size 64 the end is 129, so 126 is near enough and 125 is not.
        if (std::abs(p - end) <= grid::sizingZone)
            return candidate;
    }
    return -1;
}

void TStringGrid::Private::updateCursor(const QPoint &pos)
{
    // Columns are asked before rows, as in mousePressEvent, so the cursor agrees with the drag a
    // press would start where both lines are near.
    if (sizingCol(pos) >= 0 || fittingCol(pos) >= 0)
        q->viewport()->setCursor(Qt::SplitHCursor);
    else if (sizingRow(pos) >= 0)
        q->viewport()->setCursor(Qt::SplitVCursor);
    else
        q->viewport()->unsetCursor();
}

// The axis is told apart by address, so callers must pass the `cols` or `rows` member itself, not
// a copy. Each call scrolls at most one item, so a drag held past the edge advances with each
// mouse move.
int TStringGrid::Private::dragItem(Axis &axis, int p)
{
    const int extent = &axis == &cols ? viewSize().width() : viewSize().height();
    if (p >= extent)
        scrollTo(axis, axis.first() + 1);
    else if (p < axis.fixedExtent())
        scrollTo(axis, axis.first() - 1);
    // Looked up after scrolling, so the item is the one now at the edge: in a view 300 wide, p =
    // 340 scrolls on by one and takes the column at 299. Past the last item the last index is
    // used, and a fixed item is never returned.
    const int item = axis.itemAt(std::clamp(p, axis.fixedExtent(), extent - 1));
    return item < 0 ? axis.count() - 1 : std::max(item, axis.fixed());
}

void TStringGrid::Private::moveColumnOrRow(bool column, int from, int to)
{
    if (column)
        q->moveColumn(from, to);
    else
        q->moveRow(from, to);
    // The handler runs after the move, so it finds the grid in its new order.
    const MovedHandler &moved = column ? q->onColumnMoved : q->onRowMoved;
    if (moved)
        moved(from, to);
}

// ---- events: keyboard ----

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    std::unique_ptr<QKeyEvent> replacement;
    // onKeyPress comes before navigation and editing. A dropped key is accepted, which keeps it
    // from the parent widget.
    if (!d->filterTypedKey(event, replacement)) {
        event->accept();
        return;
    }
    // Decisions use the replaced key, but accept() and ignore() go to the original event, the one
    // Qt looks at afterwards.
    QKeyEvent *key = replacement ? replacement.get() : event;
    if (d->navigate(key)) {
        event->accept();
        return;
    }
    const bool editable = d->canEdit();
    switch (key->key()) {
    case Qt::Key_F2:
        if (editable) {
            d->openEditor();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the number pad carries KeypadModifier, which is masked out; with Ctrl, Shift or
        // Alt the key does not open the editor.
        if (editable && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            d->openEditor();
            return;
        }
        break;
    default:
        break;
    }
    const QString typed = key->text();
    const bool commandKey = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (editable && !commandKey && !typed.isEmpty() && typed.front().isPrint()) {
        // Must be read before openEditor, which sets `editing` to the current cell.
        const bool alreadyOpen = d->editing == d->current;
        d->openEditor();
        // Typing into a cell replaces its text, while an editor already open there keeps what it
        // holds. clear() does not touch the cell; the forwarded character does. Typing x over
        // "abc" stores "x", and Escape still brings "abc" back from `editingBefore`.
        if (!alreadyOpen)
            d->editor->clear();
        QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), typed);
        // The key has been through onKeyPress already; forwardToEditor keeps the handler from
        // running twice for it.
        d->forwardToEditor(&forwarded);
        return;
    }
    event->ignore();
}

bool TStringGrid::focusNextPrevChild(bool next)
{
    // Tab moves between cells first; when tabStep finds no further cell, it leaves the grid like
    // any other widget.
    if (testOption(Option::Tabs) && d->tabStep(next))
        return true;
    if (d->editor && d->editor->hasFocus()) {
        // Tab leaves the grid as a whole: the focus chain is walked from the grid, not from
        // the editor, and the editor does not reopen on the way.
        d->tabbingOut = true;
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        d->tabbingOut = false;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- events: mouse ----

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    if (const int col = d->sizingCol(pos); col >= 0) {
        d->drag = Drag::SizingCol;
        d->dragIndex = col;
        // Keeps the distance between pointer and width: a column 64 wide grabbed at x = 130 gives
        // 66, and moving to 150 makes it 150 - 66 = 84 wide.
        d->dragOrigin = pos.x() - colWidth(col);
        return;
    }
    if (const int row = d->sizingRow(pos); row >= 0) {
        d->drag = Drag::SizingRow;
        d->dragIndex = row;
        d->dragOrigin = pos.y() - rowHeight(row);
        return;
    }
    const Coord at = mouseToCell(pos);
    if (!at.isValid())
        return;
    const bool inFixedRow = at.row < fixedRows();
    const bool inFixedCol = at.col < fixedCols();
    // The corner, fixed both ways, starts neither kind of move and falls through to the return
    // below.
    if (inFixedRow && !inFixedCol && testOption(Option::ColMoving)) {
        d->drag = Drag::MovingCol;
        // The target starts as the item itself, so a release without any movement finds from equal
        // to to and moves nothing.
        d->dragIndex = d->dragTarget = at.col;
        viewport()->update();
        return;
    }
    if (inFixedCol && !inFixedRow && testOption(Option::RowMoving)) {
        d->drag = Drag::MovingRow;
        d->dragIndex = d->dragTarget = at.row;
        viewport()->update();
        return;
    }
    if (inFixedRow || inFixedCol)
        return;
    const bool extend =
        event->modifiers().testFlag(Qt::ShiftModifier) && testOption(Option::RangeSelect);
    d->moveCurrent(at.col, at.row, extend, true);
    if (testOption(Option::RangeSelect))
        d->drag = Drag::Selecting;
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (d->drag) {
    case Drag::None:
        d->updateCursor(pos);
        break;
    case Drag::SizingCol:
        // At least 1, so dragging to the left of the column's start cannot bring the width to zero
        // or below.
        setColWidth(d->dragIndex, std::max(1, pos.x() - d->dragOrigin));
        break;
    case Drag::SizingRow:
        setRowHeight(d->dragIndex, std::max(1, pos.y() - d->dragOrigin));
        break;
    case Drag::Selecting: {
        const int col = d->dragItem(d->cols, pos.x());
        // The anchor is kept, so the selection runs from where the drag began to the item under
        // the pointer.
        d->moveCurrent(col, d->dragItem(d->rows, pos.y()), true, true);
        break;
    }
    case Drag::MovingCol:
        // Only the drop mark moves during the drag; the column itself is moved on release.
        d->dragTarget = d->dragItem(d->cols, pos.x());
        viewport()->update();
        break;
    case Drag::MovingRow:
        d->dragTarget = d->dragItem(d->rows, pos.y());
        viewport()->update();
        break;
    }
    if (onMouseMove)
        onMouseMove(pos);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag ends before any handler is called, so handlers and repaints they cause find no drag
    // in progress.
    const Drag finished = std::exchange(d->drag, Drag::None);
    if (finished == Drag::MovingCol || finished == Drag::MovingRow) {
        const int from = d->dragIndex, to = d->dragTarget;
        d->dragTarget = -1;
        viewport()->update();
        if (from != to && to >= 0)
            d->moveColumnOrRow(finished == Drag::MovingCol, from, to);
        return;
    }
    // Releases that end a resize or a move are not clicks. Drag::None covers presses that started
    // no drag, such as one on a fixed cell that cannot be moved.
    if ((finished == Drag::None || finished == Drag::Selecting) && onClick &&
        mouseToCell(event->position().toPoint()).isValid())
        onClick();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // Fitting is tried before the cell, since the line's zone lies over header cells; onDblClick
    // is not called for it.
    if (const int col = d->fittingCol(pos); col >= 0) {
        d->drag = Drag::None;
        fitColumn(col);
        return;
    }
    const Coord at = mouseToCell(pos);
    if (!at.isValid())
        return;
    if (onDblClick)
        onDblClick();
    // Compared after onDblClick, so a handler that moves the current cell elsewhere keeps the
    // editor closed. A fixed cell does not open it either, since canEdit requires the current cell
    // to be selectable.
    if (at == d->current && d->canEdit())
        d->openEditor();
}
