// The string grid: sizes, cells, selection, scrolling. Its keyboard and mouse are in
// GridInput.cpp, its cell editor in GridEditor.cpp, its painting in GridPainting.cpp, the
// arithmetic of rows and columns in GridAxis.

#include "toolkit/TStringGrid.h"

#include "toolkit/GridAccessible.h"
#include "toolkit/GridPrivate.h"
#include "toolkit/text/Text.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

using grid::Axis;
using grid::CellData;

// Runs a grid of text cells over two axes, one for columns and one for rows, turning keys, mouse
// and scroll bar moves into a current cell, a selection anchor and a first scrolled column and
// row. The public methods are thin: they change the private part d, then ask for a layout or a
// repaint. Size changes mark the layout dirty and share one posted event, which settles the scroll
// bars and the editor. Selection moves from keys, mouse and code meet in moveCurrent, where
// onSelectCell may refuse them. Cells are stored column first, so their store must be resized
// whenever an axis count changes.
TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<Private>(this))
{
    gridaccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button down too, or the cursor could not change over a sizing
    // line.
    viewport()->setMouseTracking(true);
    // Qt no longer erases the viewport before painting, so the painting has to cover all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Scroll bar values count columns and rows, not pixels, so a single step is one column or row.
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    d->invalidateLayout();
}

// Defined here, where Private is a complete type, as the unique_ptr holding it needs for deletion.
TStringGrid::~TStringGrid() = default;

// ---- the private part: cells and sizes ----

bool TStringGrid::Private::isSelectable(int col, int row) const
{
    return cols.isScrolling(col) && rows.isScrolling(row) && !rows.isHidden(row);
}

const CellData *TStringGrid::Private::data(int col, int row) const
{
    // The pointer leads into the cell store, so it must not be kept across a resize or a move of
    // columns or rows. Outside the grid it is null, which callers test instead of checking indexes
    // themselves.
    return isCell(col, row) ? &cells[col][row] : nullptr;
}

void TStringGrid::Private::resizeColumns()
{
    // Only the columns added or removed change: a grid that grows by one column at a time stays
    // linear in its columns.
    cells.resize(size_t(cols.count()), std::vector<CellData>(size_t(rows.count())));
}

void TStringGrid::Private::resizeRows()
{
    for (auto &column : cells)
        column.resize(size_t(rows.count()));
}

void TStringGrid::Private::clampSelection()
{
    // Pulls a coordinate into the scrolling area: with 5 columns and 1 fixed, column 0 becomes 1
    // and column 7 becomes 4. std::clamp requires the lower bound not to exceed the upper, so
    // fixed() must be below count() on both axes. onSelectCell is not asked here.
    const auto clampCoord = [this](Coord &c) {
        c.col = std::clamp(c.col, cols.fixed(), cols.count() - 1);
        c.row = std::clamp(c.row, rows.fixed(), rows.count() - 1);
    };
    clampCoord(current);
    clampCoord(anchor);
    // The cell being edited may have been cut off or have become fixed.
    if (editing.isValid() && !isSelectable(editing.col, editing.row))
        closeEditor();
}

// ---- the private part: layout ----

void TStringGrid::Private::invalidateLayout()
{
    layoutDirty = true;
    // However many setters run in a row, one event is posted: the flag stays up until event()
    // receives it. Code that needs the layout sooner calls ensureLayout itself.
    if (!layoutPosted) {
        layoutPosted = true;
        QCoreApplication::postEvent(q, new QEvent(QEvent::LayoutRequest));
    }
    q->viewport()->update();
}

void TStringGrid::Private::ensureLayout()
{
    if (layoutDirty) {
        // Cleared before the work, so a nested call finds nothing left to do.
        layoutDirty = false;
        syncScrollBars();
        placeEditor();
    }
}

void TStringGrid::Private::syncScrollBars()
{
    const QSize view = viewSize();
    const int maxLeft = cols.maxFirst(view.width());
    const int maxTop = rows.maxFirst(view.height());
    // The first item is pulled back but not pushed forward: after rows are removed, a first row of
    // 8 with a new maximum of 5 becomes 5, while 3 stays 3.
    cols.setFirst(std::min(cols.first(), maxLeft));
    rows.setFirst(std::min(rows.first(), maxTop));
    // Changing a bar's range or value calls scrollContentsBy, which reads both bars. Without this
    // flag, setting the horizontal bar would copy the vertical bar's outdated value into the rows.
    syncingScrollBars = true;
    QScrollBar *h = q->horizontalScrollBar();
    // Bar value 0 stands for the first scrolling column. With 1 fixed column and a greatest first
    // column of 6 the range is 0 to 5, and a first column of 3 gives value 2. scrollContentsBy
    // adds the fixed count back.
    h->setRange(0, maxLeft - cols.fixed());
    h->setPageStep(cols.wholeShownCount(view.width()));
    h->setValue(cols.first() - cols.fixed());
    QScrollBar *v = q->verticalScrollBar();
    v->setRange(0, maxTop - rows.fixed());
    v->setPageStep(rows.wholeShownCount(view.height()));
    v->setValue(rows.first() - rows.fixed());
    syncingScrollBars = false;
}

void TStringGrid::Private::scrollTo(Axis &axis, int first)
{
    // The axis is told apart by its address, so it must be this grid's own cols or rows, not a
    // copy.
    const int extent = &axis == &cols ? viewSize().width() : viewSize().height();
    // Callers may ask for a position beyond either end, such as first() - 1 at the start; it is
    // clamped here, and if nothing changes there is no repaint.
    const int wanted = std::clamp(first, axis.fixed(), axis.maxFirst(extent));
    if (wanted == axis.first())
        return;
    axis.setFirst(wanted);
    // scrollContentsBy is muted during this call, so moving the editor and repainting have to
    // follow here.
    syncScrollBars();
    placeEditor();
    q->viewport()->update();
}

void TStringGrid::Private::showCell(int col, int row)
{
    scrollTo(cols, cols.firstShowing(col, viewSize().width()));
    scrollTo(rows, rows.firstShowing(row, viewSize().height()));
    // Before the grid is visible its viewport may not have its final size, so revealCurrent has to
    // work the scrolling out again later.
    if (!q->isVisible())
        revealPending = true;
}

void TStringGrid::Private::revealCurrent()
{
    if (revealPending && q->isVisible()) {
        // Forces the scroll limits to be computed from the present size before showCell relies on
        // them.
        layoutDirty = true;
        ensureLayout();
        showCell(current.col, current.row);
    }
}

QRect TStringGrid::Private::rectOf(int col, int row) const
{
    const QSize view = viewSize();
    if (!cols.isShown(col, view.width()) || !rows.isShown(row, view.height()))
        return {};
    // The rectangle has the full column width and row height; it is not cut to the view. An item
    // that is not shown gives an empty rectangle above.
    return {cols.position(col), rows.position(row), cols.size(col), rows.size(row)};
}

// ---- the private part: selection ----

TStringGrid::Range TStringGrid::Private::selection() const
{
    // The anchor may lie on any side of the current cell. Anchor (4, 2) and current (1, 5) give
    // left 1, top 2, right 4, bottom 5, all inclusive.
    Range r{std::min(anchor.col, current.col), std::min(anchor.row, current.row),
            std::max(anchor.col, current.col), std::max(anchor.row, current.row)};
    // Row selection widens just the reported range over the scrolling columns; anchor and current
    // keep their own columns.
    if (options.testFlag(Option::RowSelect)) {
        r.left = cols.fixed();
        r.right = cols.count() - 1;
    }
    return r;
}

bool TStringGrid::Private::moveCurrent(int col, int row, bool keepAnchor, bool user)
{
    // False means the selection was left alone, either because the cell cannot be selected or
    // because onSelectCell refused it.
    if (!isSelectable(col, row))
        return false;
    const Coord target{col, row};
    // Choosing the current cell again does not ask the handler, but still goes on below, where it
    // can collapse a range and scroll the cell into view.
    if (target != current) {
        bool canSelect = true;
        if (q->onSelectCell) {
            // The earlier value is put back afterwards because the handler may itself select a
            // cell, which nests this call with a different origin.
            const bool wasByUser = byUser;
            byUser = user;
            q->onSelectCell(col, row, canSelect);
            byUser = wasByUser;
        }
        // The handler may have resized the grid or hidden the row, so the target is checked a
        // second time.
        if (!canSelect || !isSelectable(col, row))
            return false;
        // Done while current still names the cell being left.
        if (editing.isValid())
            closeEditor();
        current = target;
    }
    // A kept anchor stretches the range from where it began; otherwise the selection shrinks to
    // the new cell.
    if (!keepAnchor)
        anchor = current;
    showCell(col, row);
    // The permanent editor follows the current cell while focus is within the grid. A selection
    // made from code with focus elsewhere does not open it.
    if (options.testFlag(Option::Editing) && options.testFlag(Option::AlwaysShowEditor) &&
        hasFocusWithin())
        openEditor();
    q->viewport()->update();
    gridaccessible::announceCurrent(*q);
    return true;
}

void TStringGrid::Private::step(int dCol, int dRow, bool extend)
{
    const int col = std::clamp(current.col + dCol, cols.fixed(), cols.count() - 1);
    // The row goes through shownNear with the direction of travel, because moveCurrent refuses
    // hidden rows. A negative answer leaves the selection where it is. With no row change, as for
    // Left and Right, the direction is 1.
    const int row = rows.shownNear(current.row + dRow, dRow < 0 ? -1 : 1);
    if (row >= 0)
        moveCurrent(col, row, extend, true);
}

void TStringGrid::Private::moveToShown(int col, int row, bool extend)
{
    // The search runs from the wanted end back towards the current row: downwards when jumping up
    // to the first row, upwards when jumping down to the last.
    const int shownRow = rows.shownNear(row, row < current.row ? 1 : -1);
    if (shownRow >= 0)
        moveCurrent(col, shownRow, extend, true);
}

// ---- size ----

int TStringGrid::colCount() const
{
    return d->cols.count();
}

void TStringGrid::setColCount(int count)
{
    d->cols.setCount(count);
    d->resizeColumns();
    d->clampSelection();
    d->invalidateLayout();
}

int TStringGrid::rowCount() const
{
    return d->rows.count();
}

void TStringGrid::setRowCount(int count)
{
    d->rows.setCount(count);
    d->resizeRows();
    d->clampSelection();
    d->invalidateLayout();
}

int TStringGrid::fixedCols() const
{
    return d->cols.fixed();
}

void TStringGrid::setFixedCols(int count)
{
    d->cols.setFixed(count);
    // Raising the fixed count from 1 to 2 pushes a current column of 1 to 2. The cell contents
    // stay where they were.
    d->clampSelection();
    d->invalidateLayout();
}

int TStringGrid::fixedRows() const
{
    return d->rows.fixed();
}

void TStringGrid::setFixedRows(int count)
{
    d->rows.setFixed(count);
    d->clampSelection();
    d->invalidateLayout();
}

// ---- cells ----

QByteArray TStringGrid::cell(int col, int row) const
{
    return cellRef(col, row);
}

const QByteArray &TStringGrid::cellRef(int col, int row) const
{
    // Gives the reference something lasting to point at when the cell is outside the grid.
    static const QByteArray none;
    const CellData *entry = d->data(col, row);
    return entry ? entry->text : none;
}

void TStringGrid::setCell(int col, int row, const QByteArray &text)
{
    CellData *entry = d->data(col, row);
    // Cells outside the grid are ignored, and unchanged text neither resets the editor nor
    // repaints.
    if (!entry || entry->text == text)
        return;
    entry->text = text;
    // An open editor on this cell has to take the new text as well, or it would go on showing the
    // old.
    if (d->editing == Coord{col, row})
        d->editor->setText(text::toScreen(text));
    viewport()->update();
}

int TStringGrid::cellNumber(int col, int row) const
{
    const CellData *entry = d->data(col, row);
    return entry ? entry->number : 0;
}

void TStringGrid::setCellNumber(int col, int row, int number)
{
    // The number is kept beside the text; setting it changes neither the text nor the screen.
    if (CellData *entry = d->data(col, row))
        entry->number = number;
}

QList<QByteArray> TStringGrid::colTexts(int col) const
{
    QList<QByteArray> texts;
    if (d->cols.isValid(col)) {
        texts.reserve(rowCount());
        for (const CellData &entry : d->cells[col])
            texts.append(entry.text);
    }
    return texts;
}

void TStringGrid::setColTexts(int col, const QList<QByteArray> &texts)
{
    // Surplus texts are dropped and missing ones leave their cells as they were: 3 texts in a
    // column of 5 rows change rows 0 to 2, fixed rows included. A column outside the grid is
    // ignored cell by cell in setCell.
    const int n = std::min(int(texts.size()), rowCount());
    for (int row = 0; row < n; ++row)
        setCell(col, row, texts[row]);
}

QList<QByteArray> TStringGrid::rowTexts(int row) const
{
    QList<QByteArray> texts;
    if (d->rows.isValid(row)) {
        texts.reserve(colCount());
        // One check of the row covers the whole loop, since resizeCells gives every column the
        // same number of rows.
        for (const auto &column : d->cells)
            texts.append(column[row].text);
    }
    return texts;
}

void TStringGrid::setRowTexts(int row, const QList<QByteArray> &texts)
{
    const int n = std::min(int(texts.size()), colCount());
    for (int col = 0; col < n; ++col)
        setCell(col, row, texts[col]);
}

void TStringGrid::clearCells(const Range &range)
{
    // Both ends of the range are inclusive and cut to the grid, so -1 to 99 over 5 columns clears
    // 0 to 4. Fixed cells within the range are cleared too, and the cut makes the direct index
    // below valid.
    const int right = std::min(range.right, colCount() - 1);
    const int bottom = std::min(range.bottom, rowCount() - 1);
    for (int col = std::max(0, range.left); col <= right; ++col) {
        for (int row = std::max(0, range.top); row <= bottom; ++row) {
            setCell(col, row, {});
            d->cells[col][row].number = 0;
        }
    }
}

void TStringGrid::moveColumn(int from, int to)
{
    if (!d->cols.isValid(from) || !d->cols.isValid(to) || from == to)
        return;
    // The editor remembers its cell by number, and after the move that number would name another
    // column. The contents and the axis must then move together, or widths would part from their
    // texts. Current and anchor keep their numbers.
    d->closeEditor();
    Axis::rotateOne(d->cells, from, to);
    d->cols.move(from, to);
    d->invalidateLayout();
}

void TStringGrid::moveRow(int from, int to)
{
    if (!d->rows.isValid(from) || !d->rows.isValid(to) || from == to)
        return;
    d->closeEditor();
    // A row has no list of its own, so the same move is made inside each column.
    for (auto &column : d->cells)
        Axis::rotateOne(column, from, to);
    d->rows.move(from, to);
    d->invalidateLayout();
}

// ---- sizes ----

int TStringGrid::defaultColWidth() const
{
    return d->cols.defaultSize();
}

void TStringGrid::setDefaultColWidth(int width)
{
    d->cols.setDefaultSize(width);
    d->invalidateLayout();
}

int TStringGrid::defaultRowHeight() const
{
    return d->rows.defaultSize();
}

void TStringGrid::setDefaultRowHeight(int height)
{
    d->rows.setDefaultSize(height);
    d->invalidateLayout();
}

int TStringGrid::colWidth(int col) const
{
    return d->cols.size(col);
}

void TStringGrid::setColWidth(int col, int width)
{
    d->cols.setSize(col, width);
    d->invalidateLayout();
}

int TStringGrid::rowHeight(int row) const
{
    return d->rows.size(row);
}

void TStringGrid::setRowHeight(int row, int height)
{
    d->rows.setSize(row, height);
    d->invalidateLayout();
}

bool TStringGrid::isRowHidden(int row) const
{
    return d->rows.isHidden(row);
}

void TStringGrid::setRowHidden(int row, bool hidden)
{
    if (d->rows.isHidden(row) == hidden || !d->rows.isValid(row))
        return;
    d->rows.setHidden(row, hidden);
    if (hidden && d->editing.row == row)
        d->closeEditor();
    d->invalidateLayout();
}

int TStringGrid::gridLineWidth() const
{
    return d->cols.lineWidth();
}

void TStringGrid::setGridLineWidth(int width)
{
    // Both axes carry the same line width, which is why the getter can read it from the columns
    // alone.
    d->cols.setLineWidth(width);
    d->rows.setLineWidth(width);
    d->invalidateLayout();
}

QColor TStringGrid::gridLineColor() const
{
    return d->lineColor;
}

void TStringGrid::setGridLineColor(const QColor &color)
{
    d->lineColor = color;
    viewport()->update();
}

// ---- options ----

TStringGrid::Options TStringGrid::options() const
{
    return d->options;
}

void TStringGrid::setOptions(Options options)
{
    // Stored before the editor is opened or closed, so that both see the new options.
    d->options = options;
    if (!options.testFlag(Option::Editing))
        d->closeEditor();
    else if (options.testFlag(Option::AlwaysShowEditor) && d->hasFocusWithin())
        d->openEditor();
    viewport()->update();
}

void TStringGrid::setOption(Option option, bool on)
{
    // setFlag changes d->options in place and returns it; the call to setOptions then brings the
    // editor and the screen into line.
    setOptions(d->options.setFlag(option, on));
}

bool TStringGrid::testOption(Option option) const
{
    return d->options.testFlag(option);
}

// ---- selection ----

int TStringGrid::col() const
{
    return d->current.col;
}

int TStringGrid::row() const
{
    return d->current.row;
}

bool TStringGrid::setCol(int col)
{
    return selectCell(col, d->current.row);
}

bool TStringGrid::setRow(int row)
{
    return selectCell(d->current.col, row);
}

bool TStringGrid::selectCell(int col, int row)
{
    return d->moveCurrent(col, row, false, false);
}

TStringGrid::Range TStringGrid::selection() const
{
    return d->selection();
}

bool TStringGrid::setSelection(const Range &range)
{
    // Both corners must be selectable before anything changes. The range {1, 2, 3, 5} makes (3, 5)
    // current and (1, 2) the anchor.
    if (!d->isSelectable(range.left, range.top) || !d->isSelectable(range.right, range.bottom))
        return false;
    if (!d->moveCurrent(range.right, range.bottom, true, false))
        return false;
    // Set after the move was accepted, so a refusal keeps the old anchor. The range changes once
    // more here and needs its own repaint.
    d->anchor = {range.left, range.top};
    viewport()->update();
    return true;
}

bool TStringGrid::selectionByUser() const
{
    // Meant to be read inside onSelectCell: moveCurrent sets it for the length of that call and
    // then puts the former value back.
    return d->byUser;
}

// ---- scrolling ----

int TStringGrid::topRow() const
{
    return d->rows.first();
}

void TStringGrid::setTopRow(int row)
{
    d->scrollTo(d->rows, row);
}

int TStringGrid::leftCol() const
{
    return d->cols.first();
}

void TStringGrid::setLeftCol(int col)
{
    d->scrollTo(d->cols, col);
}

int TStringGrid::visibleRowCount() const
{
    return d->rows.wholeShownCount(d->viewSize().height());
}

int TStringGrid::visibleColCount() const
{
    return d->cols.wholeShownCount(d->viewSize().width());
}

void TStringGrid::scrollToCell(int col, int row)
{
    d->showCell(col, row);
}

// ---- geometry ----

QRect TStringGrid::cellRect(int col, int row) const
{
    return d->rectOf(col, row);
}

TStringGrid::Coord TStringGrid::mouseToCell(const QPoint &pos) const
{
    const QSize view = d->viewSize();
    // Points beyond the view, or in the empty space after the last column or row, give an invalid
    // coordinate. Fixed cells are valid results, so callers must sort them out themselves.
    if (pos.x() >= view.width() || pos.y() >= view.height())
        return {};
    const int col = d->cols.itemAt(pos.x());
    const int row = d->rows.itemAt(pos.y());
    if (col < 0 || row < 0)
        return {};
    return {col, row};
}

// ---- hint ----

QString TStringGrid::hint() const
{
    return d->hint;
}

void TStringGrid::setHint(const QString &hint)
{
    d->hint = hint;
}

bool TStringGrid::showHint() const
{
    return d->showHint;
}

void TStringGrid::setShowHint(bool on)
{
    d->showHint = on;
}

void TStringGrid::cancelHint()
{
    QToolTip::hideText();
}

// ---- events ----

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Laid out at once instead of through the posted event, so that revealCurrent works with the
    // new size.
    d->layoutDirty = true;
    d->ensureLayout();
    d->revealCurrent();
}

void TStringGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    d->revealCurrent();
}

void TStringGrid::scrollContentsBy(int, int)
{
    if (d->syncingScrollBars)
        return;
    // The distances passed in are not used; the positions are read from the bars, whose 0 is the
    // first scrolling column or row.
    d->cols.setFirst(d->cols.fixed() + horizontalScrollBar()->value());
    d->rows.setFirst(d->rows.fixed() + verticalScrollBar()->value());
    d->placeEditor();
    viewport()->update();
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // While Tab is leaving through the grid, focus passes here for a moment and must not open the
    // editor again.
    if (testOption(Option::Editing) && testOption(Option::AlwaysShowEditor) && !d->tabbingOut)
        d->openEditor();
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    d->focusLeft(event->reason());
    viewport()->update();
}

bool TStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (d->showHint && !d->hint.isEmpty()) {
            const Coord at = mouseToCell(help->pos());
            // Given the cell's rectangle, Qt hides the hint once the pointer leaves that cell.
            QToolTip::showText(help->globalPos(), d->hint, viewport(),
                               at.isValid() ? cellRect(at.col, at.row) : QRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TStringGrid::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // Lowered before the layout, so a change made during it can post a new event. If the
        // layout was already settled directly, the call does nothing.
        d->layoutPosted = false;
        d->ensureLayout();
    }
    if (event->type() == QEvent::FontChange)
        d->invalidateLayout();
    return QAbstractScrollArea::event(event);
}

QString TStringGrid::cellText(int col, int row) const
{
    // A handler replaces the stored text entirely, even where it returns an empty string.
    return onCellText ? onCellText(col, row) : text::toScreen(cell(col, row));
}

QSize TStringGrid::sizeHint() const
{
    return {320, 240};
}
