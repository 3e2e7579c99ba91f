#pragma once

// A grid of text cells addressed (column, row), both counted from 0, painted and edited by the
// widget itself. Each cell holds a Windows-1251 text and a whole number. The first fixedRows()
// rows and fixedCols() columns stay in view while the rest scrolls (by whole rows and columns)
// and can never be selected.
//
// Coordinates. Pixel positions (cellRect, mouseToCell, onMouseMove, onDrawCell's rectangle) are
// those of viewport(), the area inside the frame where the cells are painted. Every cell is
// followed, to its right and below it, by a grid line of gridLineWidth() pixels; the cell
// rectangle excludes the line, hit-testing counts the line to the cell before it.
//
// Cost. Setting cells, counts, sizes and options only records the change: the cumulative
// offsets of rows and columns are rebuilt when a position is next asked for, the scroll bars
// once before the next paint, and painting touches only the cells in view (found by binary
// search). Filling tens of thousands of cells one by one is cheap.
//
// Keys: arrows, PgUp/PgDn, Home/End (first/last column; first/last row with RowSelect),
// Ctrl+Home/End (first/last cell); Shift extends the selection with RangeSelect; with RowSelect
// Left/Right scroll sideways. The mouse wheel scrolls the view and leaves the selection alone.
//
// A new grid has 5 columns and 5 rows, one fixed of each, columns 64 and rows 24 pixels, grid
// lines 1 pixel wide, no options, and its current cell at (1, 1).
//
// Screen readers see the grid as a table of its cells (GridAccessible.h). Hidden rows keep their
// cells: whatever reads the grid's cells, printing among them, still finds every row.
//
// Events are std::function members, empty by default. The grid calls them directly and does not
// catch what they throw; callers that may raise errors wrap their handlers in the handler guard.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QFlags>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QPainter;

class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A cell address; (-1, -1) means no cell.
    struct Coord {
        int col = -1;
        int row = -1;
        bool isValid() const { return col >= 0 && row >= 0; }
        friend bool operator==(const Coord &, const Coord &) = default;
    };

    // A block of cells, corners included.
    struct Range {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool contains(int col, int row) const
        {
            return col >= left && col <= right && row >= top && row <= bottom;
        }
        friend bool operator==(const Range &, const Range &) = default;
    };

    enum class Option {
        RowSelect = 0x1,        // the selection always spans whole rows (all non-fixed columns)
        RangeSelect = 0x2,      // Shift+keys, Shift+click and dragging select a block of cells
        Editing = 0x4,          // non-fixed cells can be edited (F2, Enter, typing, double click)
        AlwaysShowEditor = 0x8, // with Editing: the editor is open whenever the grid has focus
        ColSizing = 0x10,       // drag a column's right line to resize it
        RowSizing = 0x20,       // drag a row's bottom line to resize it
        ColMoving = 0x40,       // drag a column by its cell in a fixed row to another place
        RowMoving = 0x80,       // drag a row by its cell in a fixed column to another place
        Tabs = 0x100,           // Tab and Shift+Tab move between cells instead of leaving
        DrawFocusSelected = 0x200, // the focused cell is painted like the other selected cells
        OwnerDrawsText = 0x400,    // the grid paints no cell text: onDrawCell draws all of it
        ColFitting = 0x800         // a double click on a column's right line in a fixed row fits it
    };
    Q_DECLARE_FLAGS(Options, Option)

    enum class CellStateFlag {
        Selected = 0x1, // inside the selection
        Focused = 0x2,  // the current cell, while the grid has the keyboard focus
        Fixed = 0x4     // in a fixed row or column
    };
    Q_DECLARE_FLAGS(CellState, CellStateFlag)

    // The colour a cell is filled with, for every cell painted: a valid colour takes the place of
    // the grid's own (made opaque, so that the fill still covers what the cells painted before
    // spilled into it), an invalid one leaves the grid's; a fixed cell's raised edge is painted
    // over it. One fill instead of the grid's and then the draw-cell handler's.
    using CellColorHandler = std::function<QColor(int col, int row, CellState state)>;
    // Runs for every cell painted, after the grid has painted the cell. What the handler draws
    // shows inside the cell only (the painter's clip may reach over the grid lines around it and
    // the rows below, which the grid paints over afterwards); the painter's brush holds the cell's
    // background colour (onCellColor's, else the highlight colour for a selected cell, the button
    // colour for a fixed one, the base colour otherwise), its pen the text colour and its font
    // the grid's font.
    // Changes to the painter do not outlive the call.
    using DrawCellHandler = std::function<void(QPainter &painter, int col, int row,
                                               const QRect &rect, CellState state)>;
    // Runs before the current cell moves to (col, row), by the user or by the program; setting
    // canSelect to false keeps the selection where it is. selectionByUser() tells who moves it.
    using SelectCellHandler = std::function<void(int col, int row, bool &canSelect)>;
    // Runs after every change the user makes in the cell editor, when the cell already holds it.
    using SetEditTextHandler = std::function<void(int col, int row, const QByteArray &value)>;
    // Runs for every character typed while the grid or its editor has the focus, before the grid
    // or the editor sees it: printable ones and the control characters of Backspace, Enter,
    // Escape and Ctrl+letter (not Delete, not Tab). Setting key to QChar() discards it; another
    // character replaces it.
    using KeyPressHandler = std::function<void(QChar &key)>;
    // The mouse moved over the viewport (buttons pressed or not); pos is in viewport coordinates.
    using MouseMoveHandler = std::function<void(const QPoint &pos)>;
    // The text a cell shows, as fitColumn measures it and screen readers read it.
    using CellTextHandler = std::function<QString(int col, int row)>;
    // The width in pixels that a cell's content needs, for fitColumn.
    using CellWidthHandler = std::function<int(int col, int row)>;
    // The text that the copy command puts on the clipboard while the grid has the focus.
    using CopyHandler = std::function<QString()>;
    // A row or column was dragged by the user from one index to another.
    using MovedHandler = std::function<void(int from, int to)>;
    using NotifyHandler = std::function<void()>;

    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    // Size. Counts are at least 1. Lowering a count drops the last columns or rows with their
    // cells and sizes; raising it adds empty ones of the default size. A count that no longer
    // exceeds the fixed count lowers the fixed count to count - 1. The current cell is kept
    // inside the grid without raising onSelectCell.
    int colCount() const;
    void setColCount(int count);
    int rowCount() const;
    void setRowCount(int count);
    int fixedCols() const;
    void setFixedCols(int count); // limited to 0 .. colCount() - 1
    int fixedRows() const;
    void setFixedRows(int count); // limited to 0 .. rowCount() - 1

    // Cells. Reading outside the grid gives an empty text and 0; writing outside is ignored.
    QByteArray cell(int col, int row) const;
    void setCell(int col, int row, const QByteArray &text);
    int cellNumber(int col, int row) const;
    void setCellNumber(int col, int row, int number);
    // The texts of a whole column (top to bottom) or row (left to right). Setting writes as many
    // cells as the list holds, at most the grid's size, and leaves the others alone.
    QList<QByteArray> colTexts(int col) const;
    void setColTexts(int col, const QList<QByteArray> &texts);
    QList<QByteArray> rowTexts(int row) const;
    void setRowTexts(int row, const QList<QByteArray> &texts);
    // Empties the texts and numbers of every cell in range (clipped to the grid).
    void clearCells(const Range &range);
    // Moves one column or row, with its cells and its size, to index `to`; the ones between
    // shift by one. Fixed ones move like any other when the program asks.
    void moveColumn(int from, int to);
    void moveRow(int from, int to);

    // Sizes in pixels. Setting a default size resets every column or row to it.
    int defaultColWidth() const;
    void setDefaultColWidth(int width);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    // A hidden row keeps its cells and its height but takes no room: it is not painted, not
    // selectable, and the keys and the mouse pass over it. Rows start shown.
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // Sets the column to the width of its widest content among the shown rows: onCellWidth's,
    // or by default the cell text's (see cellText) with the grid's margins. The width stays
    // until it is set again, like a dragged one.
    void fitColumn(int col);
    int gridLineWidth() const;
    void setGridLineWidth(int width);
    QColor gridLineColor() const;
    void setGridLineColor(const QColor &color);

    Options options() const;
    void setOptions(Options options);
    void setOption(Option option, bool on = true);
    bool testOption(Option option) const;

    // Selection. The current cell is (col(), row()); the selection is the block between it and
    // the anchor, widened to whole rows with RowSelect. Every move of the current cell, by the
    // program as by the user, first runs onSelectCell, and then scrolls the cell into view; the
    // setters return false when the cell is fixed, outside the grid, or refused. Asking for the
    // current cell again runs no handler (it only collapses a range to it).
    int col() const;
    int row() const;
    bool setCol(int col);
    bool setRow(int row);
    bool selectCell(int col, int row);
    Range selection() const;
    // Makes range the selection: the anchor at its top-left corner, the current cell at its
    // bottom-right one (which runs onSelectCell).
    bool setSelection(const Range &range);
    // True while onSelectCell runs for a move made by the user's mouse or keys.
    bool selectionByUser() const;

    // Scrolling. topRow() is the first scrolling row shown under the fixed rows, leftCol() the
    // first scrolling column shown beside the fixed columns. Visible counts are the scrolling
    // rows and columns shown whole (at least 1).
    int topRow() const;
    void setTopRow(int row);
    int leftCol() const;
    void setLeftCol(int col);
    int visibleRowCount() const;
    int visibleColCount() const;
    // Scrolls as little as needed to show the cell whole (as far as it fits).
    void scrollToCell(int col, int row);

    // Geometry, in viewport coordinates. cellRect is empty for a cell that is not in view.
    QRect cellRect(int col, int row) const;
    Coord mouseToCell(const QPoint &pos) const;

    // Cell editor: a line edit lying over the current cell. F2, Enter, a double click or a typed
    // character (which replaces the text) open it; every keystroke is written into the cell and
    // reported by onSetEditText. Enter closes it; Escape puts back the text it opened with and
    // closes it. Up/Down/PgUp/PgDn, Ctrl+Home/End, and Left/Right at either end of the text
    // move to another cell: the editor closes, or follows with AlwaysShowEditor. A program
    // write into the edited cell shows in the editor.
    bool isEditing() const;
    void showEditor(); // does nothing without Editing or on a fixed cell
    void hideEditor();
    QLineEdit *editor() const; // null until the editor is first shown

    // Hint: the grid's tool tip, shown after the usual delay while the mouse rests over it and
    // hints are on. cancelHint() hides the one on screen now.
    QString hint() const;
    void setHint(const QString &hint);
    bool showHint() const;
    void setShowHint(bool on);
    void cancelHint();

    // The text the cell shows: onCellText's, or by default its own text.
    QString cellText(int col, int row) const;

    // Writes text into a cell as the grid's own painting does: one line starting 2 pixels right
    // of and 2 pixels below the rectangle's top-left corner, in the painter's pen and font.
    static void drawCellText(QPainter &painter, const QRect &rect, const QString &text);

    CellColorHandler onCellColor;
    DrawCellHandler onDrawCell;
    SelectCellHandler onSelectCell;
    SetEditTextHandler onSetEditText;
    KeyPressHandler onKeyPress;
    MouseMoveHandler onMouseMove;
    MovedHandler onColumnMoved;
    MovedHandler onRowMoved;
    NotifyHandler onClick;    // a mouse click released over a cell
    NotifyHandler onDblClick; // a double click over the cells, except one that fits a column
    CellTextHandler onCellText;
    CellWidthHandler onCellWidth;
    CopyHandler onCopy; // empty: the grid has nothing to copy

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QSize sizeHint() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::Options)
Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::CellState)
