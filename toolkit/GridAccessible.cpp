/*
 * Presents a TStringGrid to Qt's accessibility as a table with one child interface for each cell.
 * The factory that install() registers makes a GridAccessible for a grid, and its ways of reaching
 * a cell, by index, by screen point, by focus or by selection, all end in cellAt, which makes the
 * cell's interface once and keeps its id. A cell holds just a guarded grid pointer and its place,
 * and reads text, rectangle and state from the grid at each call, so there is no copy to refresh.
 * Moves of the current cell are reported the other way, by announceCurrent, with the same child
 * numbering.
 */
#include "toolkit/GridAccessible.h"

#include "toolkit/TStringGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <map>
#include <utility>

namespace {

using Range = TStringGrid::Range;

// Must stay the inverse of GridAccessible::child: with 4 columns, column 2 of row 3 is 3 * 4 + 2 =
// 14, and 14 / 4 and 14 % 4 give row 3 and column 2 back.
int childIndex(const TStringGrid &grid, int col, int row)
{
    return row * grid.colCount() + col;
}

// Fixed columns do not count: with 5 columns, 1 of them fixed, a range from 1 to 4 covers full
// rows.
bool fullRows(const TStringGrid &grid, const Range &range)
{
    return range.left == grid.fixedCols() && range.right == grid.colCount() - 1;
}

bool fullColumns(const TStringGrid &grid, const Range &range)
{
    return range.top == grid.fixedRows() && range.bottom == grid.rowCount() - 1;
}

// One cell, known by its place and not by its content: after the grid's data changes, the same
// object speaks for whatever is now at that place.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(TStringGrid *grid, int col, int row)
        : m_grid(grid)
        , m_col(col)
        , m_row(row)
    {}

    // False once the grid is destroyed or has shrunk past this place, and true again if the grid
    // grows back. Methods that read cell data check this first, since an interface can outlive its
    // cell.
    bool isValid() const override
    {
        return m_grid && m_col < m_grid->colCount() && m_row < m_grid->rowCount();
    }
    // A cell is not a QObject, so it is registered and found by id, and it has to give its window
    // and parent itself.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Value))
            return {};
        return m_grid->cellText(m_col, m_row);
    }
    void setText(QAccessible::Text, const QString &) override {}

    // In screen coordinates, as accessibility asks for them; cellRect works in those of the
    // viewport. A cell with an empty rectangle gives an empty one here too.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = m_grid->cellRect(m_col, m_row);
        if (cell.isEmpty())
            return {};
        return {m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }

    // Only the first row and column give headers, and the row is tested first: the corner cell of
    // a grid with both is a column header. Further fixed rows and columns fall through to the
    // later cases.
    QAccessible::Role role() const override
    {
        if (isValid() && m_row == 0 && m_grid->fixedRows() > 0)
            return QAccessible::ColumnHeader;
        if (isValid() && m_col == 0 && m_grid->fixedCols() > 0)
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Any fixed row or column counts here, not just the first one that role() looks at. Fixed
        // cells can be neither selected, focused nor edited.
        const bool fixed = m_col < m_grid->fixedCols() || m_row < m_grid->fixedRows();
        const bool current = m_col == m_grid->col() && m_row == m_grid->row();
        state.invisible = m_grid->isRowHidden(m_row);
        state.offscreen = m_grid->cellRect(m_col, m_row).isEmpty();
        state.selectable = !fixed && !state.invisible;
        state.focusable = state.selectable;
        state.selected = isSelected();
        state.focused = current && m_grid->hasFocus();
        state.readOnly = !m_grid->testOption(TStringGrid::Option::Editing) || fixed;
        return state;
    }

    // Qt reaches the table cell methods only through this cast, and GridAccessible::indexOfChild
    // knows a cell by it. The static_cast matters: the second base lies at another address than
    // this, and a void pointer cannot be adjusted later.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        if (!isValid() || m_col < m_grid->fixedCols() || m_row < m_grid->fixedRows())
            return false;
        return m_grid->selection().contains(m_col, m_row);
    }
    // The headers are the cells of the first fixed row and column, a header cell its own: a
    // screen reader asks the table for a column's header through the column's first cell.
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        if (!isValid() || m_grid->fixedRows() == 0)
            return {};
        return {cellOf(m_col, 0)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        if (!isValid() || m_grid->fixedCols() == 0)
            return {};
        return {cellOf(0, m_row)};
    }
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QAccessibleInterface *cellOf(int col, int row) const;

    // Becomes null by itself when the grid is destroyed, which isValid() relies on.
    QPointer<TStringGrid> m_grid;
    int m_col;
    int m_row;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(TStringGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {}
    // The cells have no QObject whose end would make Qt drop them, so those that were registered
    // are deleted here.
    ~GridAccessible() override
    {
        for (const auto &[at, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Counts all cells, fixed, hidden and scrolled out ones included, so a child's index does not
    // change with scrolling.
    int childCount() const override { return grid()->colCount() * grid()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cellAt(index / grid()->colCount(), index % grid()->colCount());
    }
    // A cell of another grid has an interface of the same kind, so the parent is compared as well.
    // The const_cast is there because tableCellInterface() is not const.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (!cell || child->parent() != this)
            return -1;
        return childIndex(*grid(), cell->columnIndex(), cell->rowIndex());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const TStringGrid::Coord at = grid()->mouseToCell(local);
        return at.isValid() ? cellAt(at.row, at.col) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() ? cellAt(grid()->row(), grid()->col()) : nullptr;
    }

    // The table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Takes the row first, while the map's key is (col, row). A place not asked for before gets a
    // new entry with id 0, which no registered interface has, and is filled in through the
    // reference. Later calls return the same interface, so a reader can compare pointers.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= grid()->rowCount() || column >= grid()->colCount())
            return nullptr;
        QAccessible::Id &id = m_cells[{column, row}];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new GridCellAccessible(grid(), column, row));
        return QAccessible::accessibleInterface(id);
    }
    // Both ends of the range are included: columns 1 to 3 in rows 2 to 3 make 3 * 2 = 6 cells, as
    // many as selectedCells() lists.
    int selectedCellCount() const override
    {
        const Range range = grid()->selection();
        return (range.right - range.left + 1) * (range.bottom - range.top + 1);
    }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        const Range range = grid()->selection();
        QList<QAccessibleInterface *> cells;
        for (int row = range.top; row <= range.bottom; ++row) {
            for (int col = range.left; col <= range.right; ++col)
                cells.append(cellAt(row, col));
        }
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return grid()->fixedRows() > 0 ? grid()->cellText(column, 0) : QString();
    }
    QString rowDescription(int row) const override
    {
        return grid()->fixedCols() > 0 ? grid()->cellText(0, row) : QString();
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return grid()->colCount(); }
    int rowCount() const override { return grid()->rowCount(); }
    // Columns count as selected only when the block runs over all scrolling rows. With 10 rows, 1
    // of them fixed, rows 1 to 9 of columns 2 and 3 give {2, 3}; rows 1 to 8 give nothing.
    QList<int> selectedColumns() const override
    {
        const Range range = grid()->selection();
        QList<int> columns;
        if (fullColumns(*grid(), range)) {
            for (int col = range.left; col <= range.right; ++col)
                columns.append(col);
        }
        return columns;
    }
    QList<int> selectedRows() const override
    {
        const Range range = grid()->selection();
        QList<int> rows;
        if (fullRows(*grid(), range)) {
            for (int row = range.top; row <= range.bottom; ++row)
                rows.append(row);
        }
        return rows;
    }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    // Selects from the first scrolling column to the last, just the range that fullRows accepts,
    // so that selectedRows() then reports the row. It replaces the former block, and the result is
    // setSelection's own.
    bool selectRow(int row) override
    {
        return grid()->setSelection({grid()->fixedCols(), row, grid()->colCount() - 1, row});
    }
    bool selectColumn(int column) override
    {
        return grid()->setSelection({column, grid()->fixedRows(), column, grid()->rowCount() - 1});
    }
    // A grid's selection is one block: it cannot lose a row or column from its middle.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells are kept by their place, not by their child index, so a change of size leaves
    // nothing to update: a cell that fell outside the grid reads as invalid.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // The cast is unchecked; it holds because gridFactory makes this interface for a TStringGrid
    // and nothing else.
    TStringGrid *grid() const { return static_cast<TStringGrid *>(widget()); }

    // Mutable because the const lookups fill it on demand.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells; // by (col, row)
};

// Goes through the table's cellAt, so a header is the same registered object that the reader gets
// as a child, not a second one. Null when the grid is gone.
QAccessibleInterface *GridCellAccessible::cellOf(int col, int row) const
{
    QAccessibleInterface *table = parent();
    return table ? table->tableInterface()->cellAt(row, col) : nullptr;
}

// Qt offers every kind of object to its factories; null leaves this one to the others.
QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<TStringGrid *>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

namespace gridaccessible {

// Called for each grid, but the static's initializer runs once, so the factory is not registered
// again.
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Does nothing while no assistive tool is listening, which spares the work at each move of the
// cell.
void announceCurrent(TStringGrid &grid)
{
    if (!QAccessible::isActive())
        return;
    const int index = childIndex(grid, grid.col(), grid.row());
    // The focus event names the current cell as a child of the grid. It is left out when the grid
    // lacks the focus, as it would draw a reader away from the widget the user is in; the
    // selection is reported either way.
    if (grid.hasFocus()) {
        QAccessibleEvent focus(&grid, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(&grid, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&selection);
}

} // namespace gridaccessible
