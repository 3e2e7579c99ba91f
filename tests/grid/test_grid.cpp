/*
 * Tests TStringGrid from the outside: its cell geometry, scrolling, selection, editing, painting,
 * sizing and moving by mouse, and hints. Most tests build a fresh grid of known sizes with
 * makeGrid, send it mouse and key events as a user would, and then read the result back through
 * the grid's own methods, its handlers or the painted pixels. The expected rectangles and points
 * follow from the sizes set in makeGrid, so changing those sizes means working out the tables
 * again. Mouse events go to the viewport, because that is the widget showing the cells, while keys
 * go to the grid or to its open editor.
 */
#include "tests/support/GridActions.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <set>

using Coord = TStringGrid::Coord;
using Option = TStringGrid::Option;

// The test tables hold cells and keys as columns, and a column's type has to be known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(Coord)
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// A shown, focused grid of 10 columns and 100 rows, one fixed of each. Column 0 is 30 pixels
// wide, the others 50; row 0 is 25 pixels high, row 3 40, the others 20; lines are 1 pixel.
std::unique_ptr<TStringGrid> makeGrid(int cols = 10, int rows = 100)
{
    auto grid = std::make_unique<TStringGrid>();
    grid->setColCount(cols);
    grid->setRowCount(rows);
    // Defaults come before the single sizes: setting the default row height overwrites heights set
    // earlier, so the other order would lose the 25 and the 40 below.
    grid->setDefaultColWidth(50);
    grid->setDefaultRowHeight(20);
    grid->setColWidth(0, 30);
    grid->setRowHeight(0, 25);
    grid->setRowHeight(3, 40);
    showFocused(*grid);
    return grid;
}

// The cell has to be in view. For one scrolled out, cellRect is empty and its centre says nothing
// about where the cell is.
QPoint centreOf(const TStringGrid &grid, int col, int row)
{
    return grid.cellRect(col, row).center();
}

void click(TStringGrid &grid, int col, int row, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, centreOf(grid, col, row));
}

// Moves in two steps, through the midpoint, so that the grid sees the pointer on its way before
// the button is released at the end.
void drag(TStringGrid &grid, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), (from + to) / 2);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
}

// Grabbing paints the viewport anew, so the draw handlers run during this call. The fixed pixel
// format makes the images comparable with each other and with plain colours.
QImage paint(TStringGrid &grid)
{
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test makes its own grid, so the tests share no state and can run alone or in any order.
class TestGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellRectWithFixedPartsAndScrolling_data()
    {
        QTest::addColumn<int>("topRow");
        QTest::addColumn<int>("leftCol");
        QTest::addColumn<Coord>("cell");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("fixed corner") << 1 << 1 << Coord{0, 0} << QRect(0, 0, 30, 25);
        // Column 1 starts after 30 pixels of column 0 and a 1 pixel line, at 31; row 1 starts
        // after 25 and a line, at 26.
        QTest::newRow("first scrolling cell") << 1 << 1 << Coord{1, 1} << QRect(31, 26, 50, 20);
        // Column 2 starts at 31 + 50 + 1 = 82. Rows 1 and 2 take 21 pixels each with their lines
        // and row 3 takes 41, so row 4 starts at 26 + 21 + 21 + 41 = 109.
        QTest::newRow("below a tall row") << 1 << 1 << Coord{2, 4} << QRect(82, 109, 50, 20);
        // The top-left scrolling cell takes the place that cell 1, 1 has in an unscrolled grid,
        // whichever cell it is.
        QTest::newRow("scrolled top-left") << 5 << 3 << Coord{3, 5} << QRect(31, 26, 50, 20);
        QTest::newRow("fixed column follows rows") << 5 << 3 << Coord{0, 5} << QRect(0, 26, 30, 20);
        QTest::newRow("fixed row follows columns") << 5 << 3 << Coord{3, 0} << QRect(31, 0, 50, 25);
        // A cell out of view, or outside the grid as in the last row, has an empty rectangle, not
        // one with negative or far coordinates.
        QTest::newRow("scrolled out above") << 5 << 3 << Coord{1, 1} << QRect();
        QTest::newRow("scrolled out left") << 5 << 3 << Coord{2, 5} << QRect();
        QTest::newRow("below the view") << 1 << 1 << Coord{1, 99} << QRect();
        QTest::newRow("outside the grid") << 1 << 1 << Coord{10, 1} << QRect();
    }
    void cellRectWithFixedPartsAndScrolling()
    {
        QFETCH(int, topRow);
        QFETCH(int, leftCol);
        QFETCH(Coord, cell);
        QFETCH(QRect, rect);
        auto grid = makeGrid();
        grid->setTopRow(topRow);
        grid->setLeftCol(leftCol);
        // Makes sure the scrolling took place as asked; if the grid had stopped short, the
        // rectangle below would be compared for the wrong view.
        QCOMPARE(grid->topRow(), topRow);
        QCOMPARE(grid->leftCol(), leftCol);
        QCOMPARE(grid->cellRect(cell.col, cell.row), rect);
    }

    void mouseToCell_data()
    {
        QTest::addColumn<int>("topRow");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<Coord>("cell");
        QTest::newRow("corner") << 1 << QPoint(0, 0) << Coord{0, 0};
        // Column 0 covers x 0 to 29 and row 0 y 0 to 24, so the point 30, 25 lies on both lines
        // and still counts as the corner cell.
        QTest::newRow("line belongs to the cell before") << 1 << QPoint(30, 25) << Coord{0, 0};
        QTest::newRow("first scrolling cell") << 1 << QPoint(31, 26) << Coord{1, 1};
        // Cell 1, 1 covers x 31 to 80 and y 26 to 45; its lines are at 81 and 46, and the next
        // cell starts at 82, 47.
        QTest::newRow("its far lines") << 1 << QPoint(81, 46) << Coord{1, 1};
        QTest::newRow("next cell") << 1 << QPoint(82, 47) << Coord{2, 2};
        // Row 3 runs from y 68 to 107, so y 100 is still inside it; with ordinary rows it would be
        // row 4.
        QTest::newRow("inside the tall row") << 1 << QPoint(40, 100) << Coord{1, 3};
        QTest::newRow("scrolled") << 40 << QPoint(31, 26) << Coord{1, 40};
        QTest::newRow("fixed row while scrolled") << 40 << QPoint(31, 0) << Coord{1, 0};
        // A default Coord is the answer for a point that hits no cell.
        QTest::newRow("left of the view") << 1 << QPoint(-1, 5) << Coord{};
    }
    void mouseToCell()
    {
        QFETCH(int, topRow);
        QFETCH(QPoint, pos);
        QFETCH(Coord, cell);
        auto grid = makeGrid();
        grid->setTopRow(topRow);
        QCOMPARE(grid->mouseToCell(pos), cell);
    }

    void pointsPastTheLastCellHitNothing()
    {
        auto grid = makeGrid(3, 4);
        const QRect last = grid->cellRect(2, 3);
        QCOMPARE(grid->mouseToCell(last.bottomRight()), (Coord{2, 3}));
        // Five pixels is more than the 1 pixel line, which would still belong to the last cell, so
        // the point lies in the empty space beyond the grid.
        QCOMPARE(grid->mouseToCell(last.bottomRight() + QPoint(5, 0)), Coord{});
        QCOMPARE(grid->mouseToCell(last.bottomRight() + QPoint(0, 5)), Coord{});
    }

    void scrollingStopsWithTheLastRowWhole()
    {
        auto grid = makeGrid();
        // Far past the last row on purpose: the grid has to stop at the top row with which row 99
        // is still shown whole.
        grid->setTopRow(1000);
        const QRect last = grid->cellRect(1, 99);
        QVERIFY(!last.isEmpty());
        QVERIFY(last.bottom() < grid->viewport()->height());
        // With n rows wholly visible the view holds rows 99 - n + 1 to 99, so the row before them
        // must be out of view. For n = 20 the top row is 80 and row 79 has no rectangle.
        QVERIFY(grid->cellRect(1, 99 - grid->visibleRowCount()).isEmpty());
        // The scroll bar counts from the first scrolling row: with one fixed row, top row 1 is
        // value 0.
        QCOMPARE(grid->verticalScrollBar()->value(), grid->topRow() - 1);
    }

    void selectingACellScrollsItIntoView()
    {
        auto grid = makeGrid();
        QVERIFY(grid->setRow(60));
        const QRect rect = grid->cellRect(grid->col(), 60);
        QVERIFY(!rect.isEmpty());
        QVERIFY(rect.bottom() < grid->viewport()->height());
        // Scrolls down no further than needed: row 60 becomes the last whole row, so row 61 is out
        // of view or cut off at the bottom.
        QVERIFY(grid->cellRect(grid->col(), 61).isEmpty() ||
                grid->cellRect(grid->col(), 61).bottom() >= grid->viewport()->height());
        // Going back up, the selected row becomes the top one, again the smallest move that shows
        // it.
        QVERIFY(grid->setRow(2));
        QCOMPARE(grid->topRow(), 2);
    }

    void aCellSelectedBeforeShowingIsInViewWhenShown()
    {
        QWidget window;
        window.resize(300, 150);
        auto *grid = new TStringGrid; // as large as a hidden window until it gets a parent
        grid->setRowCount(10000);
        // Selected while the grid still has its larger, hidden size. A top row worked out for that
        // height could leave row 5000 below the 150 pixels shown in the end, so the grid has to
        // bring it into view again.
        grid->setRow(5000);
        grid->setParent(&window);
        grid->setGeometry(0, 0, 300, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect rect = grid->cellRect(1, 5000);
        QVERIFY(!rect.isEmpty());
        QVERIFY(rect.bottom() < grid->viewport()->height());
    }

    // Fixed cells and cells outside the grid, here column 10 of 0 to 9, are turned down before the
    // handler is asked, for calls from code and for clicks alike.
    void fixedCellsCannotBeSelected()
    {
        auto grid = makeGrid();
        int calls = 0;
        grid->onSelectCell = [&](int, int, bool &) {
            ++calls;
        };
        QVERIFY(!grid->selectCell(0, 3));
        QVERIFY(!grid->selectCell(4, 0));
        QVERIFY(!grid->selectCell(10, 3));
        click(*grid, 0, 3);
        click(*grid, 4, 0);
        QCOMPARE((Coord{grid->col(), grid->row()}), (Coord{1, 1}));
        QCOMPARE(calls, 0);
    }

    void selectCellRunsBeforeTheMoveAndMayRefuse()
    {
        auto grid = makeGrid();
        QList<Coord> asked;
        QList<bool> byUser;
        // Done before the handler is set, so this first move does not appear in the recorded
        // lists.
        grid->selectCell(1, 2);
        grid->onSelectCell = [&](int col, int row, bool &canSelect) {
            asked.append({col, row});
            byUser.append(grid->selectionByUser());
            // While the handler runs, the current cell is still the old one; a handler can
            // therefore compare the old cell with the new.
            QCOMPARE((Coord{grid->col(), grid->row()}), (Coord{1, 2}));
            canSelect = row != 3;
        };

        // The same refused move is tried from code, by key and by click. Each asks the handler
        // once, and selectionByUser is false for the first and true for the other two.
        QVERIFY(!grid->setRow(3));
        QTest::keyClick(grid.get(), Qt::Key_Down);
        click(*grid, 1, 3);
        QCOMPARE(grid->row(), 2);
        QCOMPARE(asked, (QList<Coord>{{1, 3}, {1, 3}, {1, 3}}));
        QCOMPARE(byUser, (QList<bool>{false, true, true}));
        // The flag describes the selection in progress and is back to false once the event has
        // been dealt with.
        QVERIFY(!grid->selectionByUser());
    }

    void rowSelectSpansEveryScrollingColumn()
    {
        auto grid = makeGrid();
        // setOptions replaces the whole set, whereas setOption further down changes one option and
        // leaves RowSelect on.
        grid->setOptions(Option::RowSelect);
        click(*grid, 3, 5);
        // A range is left, top, right, bottom. The click in column 3 selects columns 1 to 9,
        // leaving the fixed column out.
        QCOMPARE(grid->selection(), (TStringGrid::Range{1, 5, 9, 5}));
        grid->setOption(Option::RangeSelect);
        // Shift keeps row 5 as the anchor and stretches the selection to row 7.
        click(*grid, 3, 7, Qt::ShiftModifier);
        QCOMPARE(grid->selection(), (TStringGrid::Range{1, 5, 9, 7}));
    }

    void rangeSelection_data()
    {
        QTest::addColumn<bool>("rangeSelect");
        QTest::addColumn<TStringGrid::Range>("afterKeys");
        QTest::addColumn<TStringGrid::Range>("afterDrag");
        // From cell 2, 2 the keys go down twice and right once, to 3, 4; the range keeps 2, 2 as
        // its other corner. The drag then starts a new range from the pressed cell.
        QTest::newRow("range") << true << TStringGrid::Range{2, 2, 3, 4}
                               << TStringGrid::Range{2, 2, 4, 5};
        // Without range selection the Shift keys simply move the current cell, and a drag leaves
        // the cell that was pressed selected.
        QTest::newRow("single cell")
            << false << TStringGrid::Range{3, 4, 3, 4} << TStringGrid::Range{2, 2, 2, 2};
    }
    void rangeSelection()
    {
        QFETCH(bool, rangeSelect);
        QFETCH(TStringGrid::Range, afterKeys);
        QFETCH(TStringGrid::Range, afterDrag);
        auto grid = makeGrid();
        grid->setOption(Option::RangeSelect, rangeSelect);
        grid->selectCell(2, 2);
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(grid->selection(), afterKeys);
        drag(*grid, centreOf(*grid, 2, 2), centreOf(*grid, 4, 5));
        QCOMPARE(grid->selection(), afterDrag);
    }

    // When the grid shrinks, the current cell moves to the nearest one that still exists. No
    // handler is asked, because a refusal could not be honoured: the old cell is gone.
    void countChangesKeepTheSelectionInsideSilently()
    {
        auto grid = makeGrid();
        grid->selectCell(5, 50);
        int calls = 0;
        grid->onSelectCell = [&](int, int, bool &) {
            ++calls;
        };
        grid->setRowCount(10);
        grid->setColCount(3);
        // From 5, 50 in a grid cut to 3 columns and 10 rows, the nearest cell is 2, 9.
        QCOMPARE((Coord{grid->col(), grid->row()}), (Coord{2, 9}));
        // At least one row has to scroll, so a grid with a single row gives up its fixed row, and
        // below, 9 fixed rows asked for out of 5 become 4.
        grid->setRowCount(1);
        QCOMPARE(grid->fixedRows(), 0);
        QCOMPARE(grid->row(), 0);
        grid->setRowCount(5);
        grid->setFixedRows(9);
        QCOMPARE(grid->fixedRows(), 4);
        QCOMPARE(grid->row(), 4);
        QCOMPARE(calls, 0);
    }

    void cellsAndCounts()
    {
        auto grid = makeGrid(4, 3);
        grid->setCell(1, 2, text::cp("ёж"));
        grid->setCellNumber(1, 2, 42);
        // Writing outside the grid is ignored, and reading there gives an empty text and the
        // number 0 instead of failing.
        grid->setCell(9, 9, "lost");
        QCOMPARE(grid->cell(1, 2), text::cp("ёж"));
        QCOMPARE(grid->cellNumber(1, 2), 42);
        QCOMPARE(grid->cell(9, 9), QByteArray());
        QCOMPARE(grid->cellNumber(-1, 0), 0);

        grid->setColWidth(3, 77);
        grid->setCell(3, 1, "x");
        // Taking a column away forgets its texts and its width: when it comes back, its cell is
        // empty and it has the default width of 50, not 77.
        grid->setColCount(3);
        grid->setColCount(4);
        QCOMPARE(grid->cell(3, 1), QByteArray());
        QCOMPARE(grid->colWidth(3), 50);
        QCOMPARE(grid->cell(1, 2), text::cp("ёж"));

        // Two texts for three rows leave the last cell empty; five texts for four columns, in the
        // next call, lose the fifth.
        grid->setColTexts(2, {"a", "b"});
        QCOMPARE(grid->colTexts(2), (QList<QByteArray>{"a", "b", ""}));
        grid->setRowTexts(2, {"p", "q", "r", "s", "t"});
        QCOMPARE(grid->rowTexts(2), (QList<QByteArray>{"p", "q", "r", "s"}));
        // Clears columns 1 to 2 of row 2, both ends included, and with the texts also the number
        // 42 kept in cell 1, 2.
        grid->clearCells({1, 2, 2, 2});
        QCOMPARE(grid->rowTexts(2), (QList<QByteArray>{"p", "", "", "s"}));
        QCOMPARE(grid->cellNumber(1, 2), 0);

        // A new default height applies to all rows, also to row 0, whose own height was 25.
        grid->setDefaultRowHeight(33);
        QCOMPARE(grid->rowHeight(0), 33);
        QCOMPARE(grid->rowHeight(2), 33);
    }

    void movingKeepsCellsAndSizesTogether()
    {
        auto grid = makeGrid(5, 5);
        for (int col = 0; col < 5; ++col) {
            grid->setCell(col, 1, QByteArray::number(col));
            grid->setCellNumber(col, 1, col);
        }
        grid->setColWidth(1, 11);
        // The column is taken out and put back so that it ends at index 3; columns 2 and 3 close
        // up to the left. Its numbers and its width travel with it, and moving from 3 to 1 undoes
        // the change.
        grid->moveColumn(1, 3);
        QCOMPARE(grid->rowTexts(1), (QList<QByteArray>{"0", "2", "3", "1", "4"}));
        QCOMPARE(grid->cellNumber(3, 1), 1);
        QCOMPARE(grid->colWidth(3), 11);
        grid->moveColumn(3, 1);
        QCOMPARE(grid->rowTexts(1), (QList<QByteArray>{"0", "1", "2", "3", "4"}));

        grid->setColTexts(2, {"r0", "r1", "r2", "r3", "r4"});
        grid->setRowHeight(4, 44);
        // Moving up pushes rows 1 to 3 down by one, and the height of 44 goes with the moved row.
        grid->moveRow(4, 1);
        QCOMPARE(grid->colTexts(2), (QList<QByteArray>{"r0", "r4", "r1", "r2", "r3"}));
        QCOMPARE(grid->rowHeight(1), 44);
    }

    void keyboardNavigation_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<TStringGrid::Options>("options");
        QTest::addColumn<Coord>("from");
        QTest::addColumn<Coord>("to");
        // How many rows fit depends on the size of the grid on screen, so page keys are given as a
        // number of pages that the test multiplies out.
        QTest::addColumn<int>("pages"); // rows to add to `to`, in visible row counts
        const Qt::KeyboardModifiers none;
        const TStringGrid::Options plain;
        const TStringGrid::Options rows = Option::RowSelect;
        const TStringGrid::Options tabs = Option::Tabs;
        QTest::newRow("down") << Qt::Key_Down << none << plain << Coord{2, 2} << Coord{2, 3} << 0;
        QTest::newRow("up stops at the fixed row")
            << Qt::Key_Up << none << plain << Coord{2, 1} << Coord{2, 1} << 0;
        QTest::newRow("left stops at the fixed column")
            << Qt::Key_Left << none << plain << Coord{1, 5} << Coord{1, 5} << 0;
        QTest::newRow("right") << Qt::Key_Right << none << plain << Coord{2, 5} << Coord{3, 5} << 0;
        QTest::newRow("right stops at the last column")
            << Qt::Key_Right << none << plain << Coord{9, 5} << Coord{9, 5} << 0;
        QTest::newRow("home") << Qt::Key_Home << none << plain << Coord{5, 5} << Coord{1, 5} << 0;
        QTest::newRow("end") << Qt::Key_End << none << plain << Coord{5, 5} << Coord{9, 5} << 0;
        QTest::newRow("ctrl home") << Qt::Key_Home << Qt::KeyboardModifiers(Qt::ControlModifier)
                                   << plain << Coord{5, 50} << Coord{1, 1} << 0;
        QTest::newRow("ctrl end") << Qt::Key_End << Qt::KeyboardModifiers(Qt::ControlModifier)
                                  << plain << Coord{5, 5} << Coord{9, 99} << 0;
        // If 15 rows are wholly visible, page down from row 10 must end at row 10 + 15 = 25.
        QTest::newRow("page down")
            << Qt::Key_PageDown << none << plain << Coord{2, 10} << Coord{2, 10} << 1;
        QTest::newRow("page up") << Qt::Key_PageUp << none << plain << Coord{2, 90} << Coord{2, 90}
                                 << -1;
        // Fewer rows are left than a page holds, so the cell stops at row 1, below the fixed row.
        QTest::newRow("page up stops at the top")
            << Qt::Key_PageUp << none << plain << Coord{2, 2} << Coord{2, 1} << 0;
        // When whole rows are selected, a move along the row would change nothing to see, so Home
        // and End go to the first and last scrolling row.
        QTest::newRow("row select home")
            << Qt::Key_Home << none << rows << Coord{1, 50} << Coord{1, 1} << 0;
        QTest::newRow("row select end")
            << Qt::Key_End << none << rows << Coord{1, 50} << Coord{1, 99} << 0;
        // After the last column, Tab goes on in the first scrolling column of the next row, 1 and
        // not 0; Backtab goes the same way in reverse.
        QTest::newRow("tab wraps to the next row")
            << Qt::Key_Tab << none << tabs << Coord{9, 5} << Coord{1, 6} << 0;
        QTest::newRow("backtab wraps to the row before")
            << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << tabs << Coord{1, 6}
            << Coord{9, 5} << 0;
    }
    void keyboardNavigation()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(TStringGrid::Options, options);
        QFETCH(Coord, from);
        QFETCH(Coord, to);
        QFETCH(int, pages);
        auto grid = makeGrid();
        grid->setOptions(options);
        QVERIFY(grid->selectCell(from.col, from.row));
        // Read before the key is sent: row 3 is twice as high as the others, so the count can
        // change once the view scrolls away from it.
        const int page = grid->visibleRowCount();
        QTest::keyClick(grid.get(), key, mods);
        QCOMPARE((Coord{grid->col(), grid->row()}), (Coord{to.col, to.row + pages * page}));
        // Whatever the key, the new current cell has to be in view afterwards.
        QVERIFY(!grid->cellRect(grid->col(), grid->row()).isEmpty());
    }

    void mouseWheelScrollsTheView()
    {
        auto grid = makeGrid();
        const QPoint pos = centreOf(*grid, 2, 2);
        // An angle of -120 is one notch of an ordinary wheel turned towards the user, which
        // scrolls by the number of lines set in the system.
        QWheelEvent wheel(pos, grid->viewport()->mapToGlobal(pos), {}, QPoint(0, -120),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &wheel);
        QCOMPARE(grid->topRow(), 1 + QApplication::wheelScrollLines());
        // The wheel moves the view alone; the current cell stays where it was, even if it is
        // scrolled out.
        QCOMPARE(grid->row(), 1);
    }

    void editorWritesEveryKeystrokeIntoTheCell()
    {
        auto grid = makeGrid();
        grid->setOption(Option::Editing);
        grid->setCell(2, 3, "ab");
        grid->selectCell(2, 3);
        QList<QByteArray> reported;
        grid->onSetEditText = [&](int col, int row, const QByteArray &value) {
            QCOMPARE((Coord{col, row}), (Coord{2, 3}));
            // The cell already holds the new text when the handler runs, so a handler may read it
            // from the grid instead of using the argument.
            QCOMPARE(grid->cell(col, row), value);
            reported.append(value);
        };
        QTest::keyClick(grid.get(), Qt::Key_F2);
        QVERIFY(grid->isEditing());
        QLineEdit *editor = grid->editor();
        QCOMPARE(editor->text(), QStringLiteral("ab"));
        QCOMPARE(editor->geometry(), grid->cellRect(2, 3));
        // The letter is sent as text with an unknown key, since no key constant is needed for it.
        // It replaces "ab" instead of joining it, which is why the cell reads as the two typed
        // letters below.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral(u"ж"), {});
        QTest::keyClick(editor, Qt::Key_X);
        QCOMPARE(grid->cell(2, 3), text::cp("жx"));
        QCOMPARE(reported, (QList<QByteArray>{text::cp("ж"), text::cp("жx")}));

        // A text set from code while the editor is open shows up in the editor at once, so the two
        // never drift apart.
        grid->setCell(2, 3, "set by the program");
        QCOMPARE(editor->text(), QStringLiteral("set by the program"));

        // Escape brings back the text from when editing began, "ab", and not the one set by the
        // program in between. The handler is told of this change as well.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->cell(2, 3), QByteArray("ab"));
        QCOMPARE(reported.last(), QByteArray("ab"));
    }

    void typingInTheGridStartsTheEditor()
    {
        auto grid = makeGrid();
        grid->setOption(Option::Editing);
        grid->setCell(2, 3, "old");
        grid->selectCell(2, 3);
        // The first typed character opens the editor and replaces the old text, unlike F2, which
        // opens it with the text kept.
        QTest::keyClick(grid.get(), Qt::Key_Q);
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->cell(2, 3), QByteArray("q"));
        // Down inside the editor closes it, moves the current cell from row 3 to 4 and gives the
        // focus back to the grid, so further keys work there.
        QTest::keyClick(grid->editor(), Qt::Key_Down);
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->row(), 4);
        QVERIFY(grid->hasFocus());
    }

    void keyPressHandlerDiscardsOrReplacesCharacters()
    {
        auto grid = makeGrid();
        grid->setOption(Option::Editing);
        grid->selectCell(2, 3);
        grid->setCell(2, 3, "keep");
        // The handler gets the character by reference: clearing it discards the key press,
        // changing it types something else.
        grid->onKeyPress = [](QChar &key) {
            if (key == u'x')
                key = QChar();
            else if (key == u'a')
                key = u'b';
        };
        // A discarded character must not even open the editor, or the old text would be replaced
        // by nothing.
        QTest::keyClick(grid.get(), Qt::Key_X);
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->cell(2, 3), QByteArray("keep"));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        // End drops the selection that the editor starts with; without it the first typed
        // character would overwrite "keep".
        QTest::keyClick(grid->editor(), Qt::Key_End);
        // Both x are discarded and the a turns into b, so "keep" gains a single letter.
        QTest::keyClicks(grid->editor(), QStringLiteral("xax"));
        QCOMPARE(grid->cell(2, 3), QByteArray("keepb"));

        // Backspace types a character, Delete does not
        grid->onKeyPress = [](QChar &key) {
            key = QChar();
        };
        // Every character is now discarded, and Backspace with them, so the text stays. Delete
        // does not pass through the handler and removes the first letter.
        QTest::keyClick(grid->editor(), Qt::Key_Backspace);
        QCOMPARE(grid->cell(2, 3), QByteArray("keepb"));
        QTest::keyClick(grid->editor(), Qt::Key_Home);
        QTest::keyClick(grid->editor(), Qt::Key_Delete);
        QCOMPARE(grid->cell(2, 3), QByteArray("eepb"));
    }

    void alwaysShownEditorFollowsTheCurrentCell()
    {
        auto grid = makeGrid();
        grid->setCell(2, 4, "below");
        grid->selectCell(2, 3);
        // Turning the option on opens the editor in the current cell right away, without F2 or
        // typing.
        grid->setOptions(Option::Editing | Option::AlwaysShowEditor);
        QVERIFY(grid->isEditing());
        QTest::keyClick(grid->editor(), Qt::Key_Down);
        QVERIFY(grid->isEditing());
        // Moving on leaves no closed editor behind: it sits over cell 2, 4 and shows that cell's
        // text.
        QCOMPARE(grid->editor()->text(), QStringLiteral("below"));
        QCOMPARE(grid->editor()->geometry(), grid->cellRect(2, 4));
    }

    void tabLeavesTheGridAndItsEditor()
    {
        QWidget window;
        // The three widgets are created in this order because Qt's tab order follows creation:
        // before, grid, after.
        auto *before = new QLineEdit(&window);
        auto *grid = new TStringGrid(&window);
        auto *after = new QLineEdit(&window);
        before->setGeometry(0, 0, 100, 20);
        grid->setGeometry(0, 30, 300, 200);
        after->setGeometry(0, 240, 100, 20);
        grid->setOptions(Option::Editing | Option::AlwaysShowEditor);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // Sends the key to whichever widget has the focus at that moment, as it changes with every
        // step. Backtab carries Shift, as it does on a keyboard.
        const auto tab = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        };
        // Tab enters the grid straight into its editor, since the editor is always shown; the next
        // Tab leaves both, because the Tabs option is off.
        tab(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid->editor());
        tab(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        // Once the focus has left, the editor closes despite AlwaysShowEditor; coming back with
        // Backtab opens it again.
        QVERIFY(!grid->isEditing());
        tab(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid->editor());
        tab(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    void drawCellRunsAfterTheDefaultPainting()
    {
        auto grid = makeGrid(4, 4);
        grid->setOption(Option::DrawFocusSelected);
        grid->setCell(1, 1, "WWWWWWW");
        grid->setCell(2, 2, "WWWWWWW");
        grid->selectCell(2, 2);
        QMap<QPair<int, int>, QColor> brushes;
        QMap<QPair<int, int>, TStringGrid::CellState> states;
        grid->onDrawCell = [&](QPainter &painter, int col, int row, const QRect &rect,
                               TStringGrid::CellState state) {
            // Notes the brush that the grid hands to the handler, which the checks at the end
            // compare with the cell's fill colour.
            brushes[{col, row}] = painter.brush().color();
            states[{col, row}] = state;
            if (col == 1 && row == 1) // covers the left half, where the text starts
                painter.fillRect(rect.adjusted(0, 0, -rect.width() / 2, 0), Qt::blue);
            // Reaches about 100 pixels past the right edge on purpose, to show that the clip cuts
            // it off.
            painter.fillRect(QRect(rect.right() - 3, rect.top(), 100, 2), Qt::red);
        };
        const QImage image = paint(*grid);
        const QRect cell = grid->cellRect(1, 1);
        // The whole left half has to be blue. A single pixel of the long text on top of it would
        // mean that the grid drew the text after the handler.
        for (int x = cell.left(); x < cell.left() + cell.width() / 2; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                QCOMPARE(QColor(image.pixel(x, y)), QColor(Qt::blue));
        // The handler leaves this corner alone, so the grid's own fill has to be there.
        QCOMPARE(QColor(image.pixel(cell.right(), cell.bottom())),
                 grid->palette().color(QPalette::Base));
        // the painter is clipped to the cell: the red bar stops at its right edge
        QCOMPARE(QColor(image.pixel(cell.right(), cell.top())), QColor(Qt::red));
        // The line between the columns is at right + 1, so right + 2 is the first pixel of the
        // next cell.
        QCOMPARE(QColor(image.pixel(cell.right() + 2, cell.top())),
                 grid->palette().color(QPalette::Base));

        const QPalette &pal = grid->palette();
        QCOMPARE(brushes[qMakePair(2, 2)], pal.color(QPalette::Highlight));
        QCOMPARE(brushes[qMakePair(0, 2)], pal.color(QPalette::Button));
        QCOMPARE(brushes[qMakePair(3, 3)], pal.color(QPalette::Base));
        // The current cell carries both flags, since the grid has the focus; a fixed cell has
        // Fixed alone, and an ordinary cell has none.
        QVERIFY(states[qMakePair(2, 2)].testFlag(TStringGrid::CellStateFlag::Selected));
        QVERIFY(states[qMakePair(2, 2)].testFlag(TStringGrid::CellStateFlag::Focused));
        QCOMPARE(states[qMakePair(0, 2)],
                 TStringGrid::CellState(TStringGrid::CellStateFlag::Fixed));
        QCOMPARE(states[qMakePair(3, 3)], TStringGrid::CellState());
    }

    // A cell coloured by onCellColor is filled once, before the draw-cell handler: the picture is
    // that of a handler that fills the same colour over the grid's own fill, whatever the handler
    // draws after it, in selected and unselected cells, and the handler's brush holds the colour.
    void cellColorFillsLikeTheHandlerWould_data()
    {
        // Selects what the handler draws on top of the fill: 0 nothing, 1 a dark block over part
        // of the cell, 2 a text too long and too low for it.
        QTest::addColumn<int>("drawing");
        QTest::newRow("handler draws nothing") << 0;
        QTest::newRow("handler paints over a part") << 1;
        QTest::newRow("handler's text runs out of the cell") << 2;
    }
    void cellColorFillsLikeTheHandlerWould()
    {
        QFETCH(int, drawing);
        const QColor stripe(0, 255, 255);
        // Never a fixed cell, whose raised edge the grid paints over its fill.
        const auto coloured = [](int col, int row) {
            // Picks the even rows from 2 on, outside the fixed column, so coloured and plain rows
            // alternate.
            return col >= 1 && row >= 2 && row % 2 == 0;
        };
        // Paints the same grid in one of two ways and returns the picture, along with whether the
        // brush was right in each coloured cell. The picture made by the handler is the reference.
        const auto picture = [&](bool byCellColor) {
            auto grid = makeGrid(6, 30);
            grid->setOptions(Option::RangeSelect | Option::DrawFocusSelected |
                             Option::OwnerDrawsText);
            // Covers rows 2 to 5 of two columns, so coloured and plain cells occur both inside and
            // outside the selection.
            grid->setSelection({2, 2, 3, 5});
            bool brushesRight = true;
            if (byCellColor) {
                grid->onCellColor = [&](int col, int row, TStringGrid::CellState) {
                    // An invalid colour means that the cell has none of its own and keeps the
                    // grid's usual fill.
                    return coloured(col, row) ? stripe : QColor();
                };
            }
            grid->onDrawCell = [&](QPainter &painter, int col, int row, const QRect &rect,
                                   TStringGrid::CellState) {
                if (coloured(col, row)) {
                    // When the grid fills the cell itself, the handler checks the brush and leaves
                    // the fill alone; filling here too would hide a missing fill.
                    if (byCellColor)
                        brushesRight = brushesRight && painter.brush().color() == stripe;
                    else
                        painter.fillRect(rect, stripe);
                }
                if (drawing == 1)
                    painter.fillRect(rect.adjusted(4, 4, -rect.width() / 2, 0), Qt::darkRed);
                if (drawing == 2)
                    painter.drawText(rect.left() + 2, rect.bottom() + 4,
                                     QStringLiteral("Wy Wy Wy Wy Wy"));
            };
            const QImage image = paint(*grid);
            return std::pair(image, brushesRight);
        };
        const auto byHandler = picture(false);
        const auto byCellColor = picture(true);
        // The images have to agree in every pixel, including the cells that the handler did not
        // colour.
        QCOMPARE(byCellColor.first, byHandler.first);
        QVERIFY(byCellColor.second);
    }

    // Whatever clip the grid gives its draw-cell handler, what the handler draws beyond its cell
    // shows nowhere: the picture is that of handlers that clip themselves to their cells, for a
    // whole paint and for one that repaints two cells alone.
    void drawingBeyondTheCellShowsNowhere_data()
    {
        // Each row changes what could affect the clip: the space between the cells, a base that
        // lets the background through, the scroll position, a partial repaint, or who draws the
        // texts.
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("baseAlpha");
        QTest::addColumn<int>("topRow");
        QTest::addColumn<bool>("twoCells");
        QTest::addColumn<bool>("ownerDrawsText");
        QTest::newRow("whole grid") << 1 << 255 << 1 << false << false;
        QTest::newRow("scrolled") << 1 << 255 << 7 << false << false;
        QTest::newRow("wide lines") << 3 << 255 << 1 << false << false;
        QTest::newRow("no lines") << 0 << 255 << 1 << false << false;
        QTest::newRow("translucent base") << 1 << 128 << 1 << false << false;
        QTest::newRow("two cells repainted") << 1 << 255 << 1 << true << false;
        QTest::newRow("handler draws the texts") << 1 << 255 << 1 << false << true;
        QTest::newRow("handler draws the texts, wide lines") << 3 << 255 << 7 << false << true;
    }

    void drawingBeyondTheCellShowsNowhere()
    {
        QFETCH(int, lineWidth);
        QFETCH(int, baseAlpha);
        QFETCH(int, topRow);
        QFETCH(bool, twoCells);
        QFETCH(bool, ownerDrawsText);
        // Paints the grid with a handler that draws far over its edges. With selfClipped the
        // handler first limits itself to its cell, which gives the reference picture.
        const auto picture = [&](bool selfClipped) {
            auto grid = makeGrid(6, 30);
            grid->setOption(Option::OwnerDrawsText, ownerDrawsText);
            grid->setGridLineWidth(lineWidth);
            QPalette palette = grid->palette();
            QColor base = palette.color(QPalette::Base);
            base.setAlpha(baseAlpha);
            // With alpha 128 the cells no longer cover what lies beneath, so leftovers that an
            // opaque fill would hide come into sight.
            palette.setColor(QPalette::Base, base);
            grid->setPalette(palette);
            grid->setTopRow(topRow);
            grid->setCell(2, 4, "text of the grid");
            grid->onDrawCell = [selfClipped](QPainter &painter, int col, int row, const QRect &rect,
                                             TStringGrid::CellState) {
                // Intersecting narrows the clip already in force. Replacing it would let the
                // reference picture draw outside the region being repainted.
                if (selfClipped)
                    painter.setClipRect(rect, Qt::IntersectClip);
                // Runs 6 pixels over the left, top and right edges and 50 below, more than two
                // ordinary rows. The colour differs by cell and is translucent, so anything
                // painted into a neighbour or painted twice changes the result.
                painter.fillRect(rect.adjusted(-6, -6, 6, 50), QColor(40 * col, 8 * row, 200, 160));
                painter.drawText(rect.left() - 3, rect.bottom() + 6, QStringLiteral("Wy Wy Wy"));
            };
            QImage image(grid->viewport()->size(), QImage::Format_RGB32);
            // Both pictures start from the same loud colour, so pixels that the grid does not
            // paint are equal in both and easy to see.
            image.fill(Qt::magenta);
            // Two separate cells make a region in two pieces, where the handler of one must not
            // draw into the other or into the space between.
            const QRegion region = twoCells ? QRegion(grid->cellRect(2, 4)) + grid->cellRect(3, 9)
                                            : QRegion(grid->viewport()->rect());
            grid->viewport()->render(&image, QPoint(), region);
            return image;
        };
        QCOMPARE(picture(false), picture(true));
    }

    void focusedCellIsHighlightedOnlyWithDrawFocusSelected_data()
    {
        QTest::addColumn<bool>("drawFocusSelected");
        QTest::addColumn<QPalette::ColorRole>("fill");
        QTest::newRow("plain") << false << QPalette::Base;
        QTest::newRow("draw focus selected") << true << QPalette::Highlight;
    }
    void focusedCellIsHighlightedOnlyWithDrawFocusSelected()
    {
        QFETCH(bool, drawFocusSelected);
        QFETCH(QPalette::ColorRole, fill);
        auto grid = makeGrid(4, 4);
        // The test is about the focused cell, so it first makes sure that the grid really has the
        // focus.
        QVERIFY(grid->hasFocus());
        grid->setOption(Option::DrawFocusSelected, drawFocusSelected);
        grid->selectCell(2, 2);
        const QImage image = paint(*grid);
        // The cell is empty, so the pixel at its centre shows the fill and not a piece of text.
        QCOMPARE(QColor(image.pixel(grid->cellRect(2, 2).center())), grid->palette().color(fill));
    }

    void onlyCellsInViewArePainted()
    {
        auto grid = makeGrid(3, 10000);
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setCell(1, row, QByteArray::number(row));
        std::set<int> rows;
        int calls = 0;
        grid->onDrawCell = [&](QPainter &, int, int row, const QRect &, TStringGrid::CellState) {
            ++calls;
            rows.insert(row);
        };
        paint(*grid);
        const int shown = grid->visibleRowCount() + 1; // and a part of the next one
        // Three columns, and at most the fixed row plus the shown ones: with 15 whole rows, shown
        // is 16 and the limit is 3 * 17 = 51 calls, against 30000 cells in the grid.
        QVERIFY(calls <= 3 * (shown + 1));
        // The set is sorted, so its last element is the lowest row painted on the screen.
        QVERIFY(*rows.rbegin() <= shown);

        grid->setTopRow(9000);
        rows.clear();
        paint(*grid);
        // The fixed row is painted wherever the view is; the next row painted has to be the top
        // row, with none of the rows in between.
        QCOMPARE(*rows.begin(), 0);
        QCOMPARE(*std::next(rows.begin()), 9000);
        QVERIFY(*rows.rbegin() <= 9000 + shown);
    }

    void columnSizingByDraggingItsLine_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("width");
        // The line is dragged 40 pixels to the right, so a width of 50 becomes 90.
        QTest::newRow("in a fixed row") << 1 << 0 << 90;
        // Below the fixed rows the same drag has no effect on the width, which stays at 50.
        QTest::newRow("not below the fixed rows") << 1 << 2 << 50;
        // A grid without fixed rows has no header to grab, so the line can then be dragged in any
        // row.
        QTest::newRow("anywhere without fixed rows") << 0 << 2 << 90;
    }
    void columnSizingByDraggingItsLine()
    {
        QFETCH(int, fixedRows);
        QFETCH(int, row);
        QFETCH(int, width);
        auto grid = makeGrid();
        grid->setFixedRows(fixedRows);
        grid->setOption(Option::ColSizing);
        const QRect cell = grid->cellRect(1, row);
        // The line is the single pixel just right of the cell.
        const QPoint line(cell.right() + 1, cell.center().y());
        drag(*grid, line, line + QPoint(40, 0));
        QCOMPARE(grid->colWidth(1), width);
    }

    // Makes the drag that widens the column in the test above, but without ColSizing, where the
    // width has to stay as it is.
    void noSizingWithoutTheOption()
    {
        auto grid = makeGrid();
        const QRect header = grid->cellRect(1, 0);
        const QPoint line(header.right() + 1, header.center().y());
        drag(*grid, line, line + QPoint(40, 0));
        QCOMPARE(grid->colWidth(1), 50);
    }

    void rowSizingByDraggingItsLineInAFixedColumn()
    {
        auto grid = makeGrid();
        grid->setOption(Option::RowSizing);
        const QRect header = grid->cellRect(0, 2);
        // The line below row 2 is grabbed inside the fixed column; 15 pixels down turn the height
        // of 20 into 35.
        const QPoint line(header.center().x(), header.bottom() + 1);
        drag(*grid, line, line + QPoint(0, 15));
        QCOMPARE(grid->rowHeight(2), 35);
    }

    void draggingMovesRowsAndColumns()
    {
        auto grid = makeGrid(6, 100);
        grid->setOptions(Option::ColMoving | Option::RowMoving);
        for (int i = 0; i < 8; ++i) {
            grid->setCell(0, i, "r" + QByteArray::number(i));
            // For i = 0 this overwrites the "r0" just written, so the corner reads "c0". For i = 6
            // and 7 the column does not exist and the text is dropped.
            grid->setCell(i, 0, "c" + QByteArray::number(i));
        }
        QList<QPair<int, int>> moves;
        grid->onRowMoved = [&](int from, int to) {
            moves.append({from, to});
        };
        grid->onColumnMoved = [&](int from, int to) {
            // Column moves are noted as negative numbers, so one list shows both kinds and their
            // order.
            moves.append({-from, -to});
        };
        // The row dropped on row 5 ends up there, and rows 3 to 5 move up by one.
        drag(*grid, centreOf(*grid, 0, 2), centreOf(*grid, 0, 5));
        QCOMPARE(grid->colTexts(0).mid(0, 8),
                 (QList<QByteArray>{"c0", "r1", "r3", "r4", "r5", "r2", "r6", "r7"}));
        grid->setTopRow(50);
        // Moving a column while scrolled down must not change the vertical position, which is
        // checked below.
        drag(*grid, centreOf(*grid, 4, 0), centreOf(*grid, 1, 0));
        QCOMPARE(grid->rowTexts(0), (QList<QByteArray>{"c0", "c4", "c1", "c2", "c3", "c5"}));
        QCOMPARE(grid->topRow(), 50);
        // One report for each drag, given after the whole move as from and to, not one for every
        // cell passed.
        QCOMPARE(moves, (QList<QPair<int, int>>{{2, 5}, {-4, -1}}));
    }

    void hintIsShownOverTheGrid()
    {
        auto grid = makeGrid();
        grid->setHint(QStringLiteral("0 0"));
        const QPoint pos = centreOf(*grid, 2, 2);
        QHelpEvent help(QEvent::ToolTip, pos, grid->viewport()->mapToGlobal(pos));
        // The hint is set but not switched on, so asking for a tooltip must show none.
        QCoreApplication::sendEvent(grid->viewport(), &help);
        QVERIFY(!QToolTip::isVisible());
        grid->setShowHint(true);
        QCoreApplication::sendEvent(grid->viewport(), &help);
        // Tooltips come and go with a delay, so both checks wait for the state instead of testing
        // it once.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("0 0"));
        grid->cancelHint();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void mouseMoveReportsTheCellUnderThePointer()
    {
        auto grid = makeGrid();
        QList<Coord> seen;
        grid->onMouseMove = [&](const QPoint &pos) {
            // The position is relative to the viewport, so mouseToCell can take it as it comes.
            seen.append(grid->mouseToCell(pos));
        };
        // No button is held: plain movement is reported too, and over fixed cells as well as
        // scrolling ones.
        QTest::mouseMove(grid->viewport(), centreOf(*grid, 3, 4));
        QTest::mouseMove(grid->viewport(), centreOf(*grid, 0, 0));
        QCOMPARE(seen, (QList<Coord>{{3, 4}, {0, 0}}));
    }

    void gridLeavesOwnerDrawnTextAlone_data()
    {
        QTest::addColumn<bool>("ownerDraws");
        QTest::newRow("grid draws the text") << false;
        QTest::newRow("owner draws the text") << true;
    }
    void gridLeavesOwnerDrawnTextAlone()
    {
        QFETCH(bool, ownerDraws);
        // Built by hand with a 200 pixel wide column, so that the text has room and leaves plenty
        // of dark pixels.
        TStringGrid grid;
        grid.setColCount(2);
        grid.setRowCount(3);
        grid.setColWidth(1, 200);
        grid.setCell(1, 2, "WWWWWWWW"); // not the current cell, drawn dark on light
        grid.setOption(TStringGrid::Option::OwnerDrawsText, ownerDraws);
        grid.resize(300, 100);
        grid.show();
        const QImage image = grid.viewport()->grab().toImage();
        // One pixel is taken off each side to keep lines and edges out of the count.
        const QRect cell = grid.cellRect(1, 2).adjusted(1, 1, -1, -1);
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        // Dark pixels have to be there when the grid draws the text and be entirely absent when
        // the owner is to draw it, as no handler is set here.
        QCOMPARE(dark > 0, !ownerDraws);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestGrid)
#include "test_grid.moc"
