#pragma once

// The string grid's inside, shared by the files it is written in: TStringGrid.cpp (sizes, cells,
// selection, scrolling), GridInput.cpp (keys and mouse), GridEditor.cpp (the cell editor),
// and GridPainting.cpp.

#include "toolkit/GridAxis.h"
#include "toolkit/TStringGrid.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class QKeyEvent;
class QPalette;

namespace grid {

struct CellData {
    QByteArray text;
    int number = 0;
};

enum class Drag { None, Selecting, SizingCol, SizingRow, MovingCol, MovingRow };

constexpr int sizingZone = 3;
constexpr int textMargin = 2;

} // namespace grid

struct TStringGrid::Private {
    using Axis = grid::Axis;
    using CellData = grid::CellData;
    using Drag = grid::Drag;

    explicit Private(TStringGrid *grid)
        : q(grid)
    {
        cells.assign(cols.count(), std::vector<CellData>(rows.count()));
    }

    TStringGrid *q;
    Axis cols{5, 1, 64};
    Axis rows{5, 1, 24};
    std::vector<std::vector<CellData>> cells; // [column][row]
    Options options;
    QColor lineColor{192, 192, 192};
    Coord current{1, 1};
    Coord anchor{1, 1};
    bool byUser = false;
    bool layoutDirty = true;
    bool layoutPosted = false;
    bool syncingScrollBars = false;
    bool forwardingKey = false; // a key already filtered is on its way to the editor
    bool tabbingOut = false;    // the focus passes through the grid on its way out
    bool revealPending = false; // the current cell was scrolled to while the grid was hidden

    QLineEdit *editor = nullptr;
    Coord editing;            // the cell the editor shows, or none
    QByteArray editingBefore; // its text when the editor opened

    QString hint;
    bool showHint = false;

    Drag drag = Drag::None;
    int dragIndex = -1;
    int dragOrigin = 0;
    int dragTarget = -1;

    // ---- cells and sizes ----

    bool isCell(int col, int row) const { return cols.isValid(col) && rows.isValid(row); }
    bool isSelectable(int col, int row) const;
    CellData *data(int col, int row) { return isCell(col, row) ? &cells[col][row] : nullptr; }
    const CellData *data(int col, int row) const;
    void resizeColumns();
    void resizeRows();

    // Brings the current cell and the anchor back among the selectable cells, silently.
    void clampSelection();

    // ---- layout ----

    QSize viewSize() const { return q->viewport()->size(); }

    void invalidateLayout();
    void ensureLayout();
    void syncScrollBars();
    void scrollTo(Axis &axis, int first);
    void showCell(int col, int row);

    // A grid filled and given its selection before it is shown learns its real size only when
    // it is laid out; the current cell is brought into view then, until the first paint.
    void revealCurrent();

    QRect rectOf(int col, int row) const;

    // ---- selection ----

    Range selection() const;
    bool moveCurrent(int col, int row, bool keepAnchor, bool user);

    // Moves by a step from the current cell, clamped to the selectable cells; hidden rows are
    // passed over.
    void step(int dCol, int dRow, bool extend);
    // Moves to (col, row), or to the shown row nearest to row on the way from the current one.
    void moveToShown(int col, int row, bool extend);

    // ---- editor ----

    // The grid or its editor has the keyboard focus.
    bool hasFocusWithin() const;
    bool canEdit() const;
    void createEditor();
    void openEditor();
    void closeEditor();

    // The focus left the grid or its editor. The editor closes unless the focus went between the
    // two of them or only away for a moment (a popup menu, another window).
    void focusLeft(Qt::FocusReason reason);
    void placeEditor();
    void editorEdited(const QString &screenText);
    void revertEditor();

    // Runs the key-press handler for a typed character. Returns false when the character is to
    // be dropped; replaces the event's text when the handler chose another character. Delete and
    // Tab count as no character (Tab belongs to the focus chain), although they carry a text.
    bool filterTypedKey(QKeyEvent *event, std::unique_ptr<QKeyEvent> &replacement);
    void forwardToEditor(QKeyEvent *event);

    // Keys that the editor leaves to the grid: moves to another cell, closing and cancelling.
    bool editorKey(QKeyEvent *event);

    // ---- keyboard ----

    // Moves the current cell for a navigation key; false for other keys.
    bool navigate(QKeyEvent *event);

    // The next (or previous) cell in reading order for Tab; false at either end.
    bool tabStep(bool next);

    // ---- mouse ----

    // The column whose right line is under pos, when columns may be resized there.
    int sizingCol(const QPoint &pos) const;
    // The column whose right line in a fixed row is under pos, when columns may be fitted.
    int fittingCol(const QPoint &pos) const;
    int lineInFixedRows(const QPoint &pos) const;
    int sizingRow(const QPoint &pos) const;
    static int lineNear(const Axis &axis, int p, int extent);
    void updateCursor(const QPoint &pos);

    // The scrolling item nearest to viewport position p, after scrolling one step when p lies
    // beyond the scrolling part of the view, so that dragging past an edge keeps going.
    int dragItem(Axis &axis, int p);
    void moveColumnOrRow(bool column, int from, int to);

    // ---- painting ----

    // A cell in view, as painted.
    struct ShownCell {
        int col;
        QRect rect;
        CellState state;
        QColor background;
        QColor foreground;
    };

    // What one paint works out once for all its rows.
    struct RowPass {
        QPainter &painter;
        QSize view;
        const QPalette &pal;
        const std::vector<int> &shownCols;
        Range sel;
        bool focused;
        bool focusSelected; // the focused cell shows as selected too
        int ascent;
        bool coversSpills;               // paintsOpaque
        bool fillsRuns;                  // the row's fills are made by fillRuns, not cell by cell
        std::vector<ShownCell> rowCells; // the row being painted, reused from row to row
    };

    void paint(QPainter &painter, const QRect &exposed);
    // A row's shown cells: their fills, raised edges, texts and the draw-cell handler.
    void paintRow(RowPass &pass, int row) const;
    ShownCell shownCell(const RowPass &pass, int col, int row) const;
    void paintCell(const RowPass &pass, const ShownCell &cell, int row) const;
    // One fill for each run of a row's cells side by side in one colour, lines between them
    // included.
    void fillRuns(QPainter &painter, const std::vector<ShownCell> &row) const;
    // Whether everything the grid paints after a cell (fills, lines) covers what lies under it.
    bool paintsOpaque(const QPalette &pal) const;
    // The clip of the draw-cell handler: the cell, as far as the picture can tell.
    QRect handlerClip(const QRect &cell, const QSize &view) const;
    // onCellColor's colour of the cell, or the grid's own.
    QColor cellColor(int col, int row, CellState state, const QColor &own) const;
    static void drawText(QPainter &painter, const QRect &rect, const QString &text, int ascent);

    // The items in view whose span meets the exposed stretch [low, high].
    static std::vector<int> shown(const Axis &axis, int extent, int low, int high);
    static void paintRaisedEdge(QPainter &painter, const QRect &rect, const QPalette &pal);

    // The part of the viewport right of the last column and below the last row.
    int gridRight() const;
    int gridBottom() const;
    void paintOutside(QPainter &painter, const QSize &view, const QPalette &pal) const;
    void paintLines(QPainter &painter, const std::vector<int> &shownCols,
                    const std::vector<int> &shownRows, const QSize &view, const QPalette &pal);
    void paintFocus(QPainter &painter) const;
    void paintDropMark(QPainter &painter, const QSize &view, const QPalette &pal) const;
};
