// Hidden rows, fitting a column to its content and what screen readers see of a grid.

#include "tests/support/GridActions.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QTest>

#include <memory>

using Option = TStringGrid::Option;

// Lets Qt::Key serve as the type of a test data column, passed through addColumn and QFETCH.
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// A shown, focused grid of 4 columns and 8 rows, one fixed of each, columns 60 and rows 20
// pixels, each cell holding "c,r".
std::unique_ptr<TStringGrid> makeGrid()
{
    auto grid = std::make_unique<TStringGrid>();
    grid->setColCount(4);
    grid->setRowCount(8);
    grid->setDefaultColWidth(60);
    grid->setDefaultRowHeight(20);
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 8; ++row)
            grid->setCell(col, row, QByteArray::number(col) + ',' + QByteArray::number(row));
    }
    showFocused(*grid);
    return grid;
}

} // namespace

// Each test builds its own grid with makeGrid, so no state carries over from one to the next. A
// slot ending in _data fills the table for the test of the same name, which then runs once per row
// of it.
class TestGridViews : public QObject {
    Q_OBJECT
private slots:
    void hiddenRowsTakeNoRoom();
    void keysPassOverHiddenRows_data();
    void keysPassOverHiddenRows();
    void hiddenFlagMovesWithItsRow();
    void nothingShowsBelowTheLastRowScrolledToTheBottom_data();
    void nothingShowsBelowTheLastRowScrolledToTheBottom();
    void doubleClickOnHeaderLineFitsColumn_data();
    void doubleClickOnHeaderLineFitsColumn();
    void doubleClickAtTheRightEdgeFitsAColumnRunningPastIt_data();
    void doubleClickAtTheRightEdgeFitsAColumnRunningPastIt();
    void accessibleTable();
    void accessibleSelection();
    void focusChildFollowsTheCurrentCell();
};

// Takes the place of row 4 before hiding the two rows above it, then compares against that after
// hiding and again after showing them.
void TestGridViews::hiddenRowsTakeNoRoom()
{
    auto grid = makeGrid();
    const int below = grid->cellRect(1, 4).top();
    grid->setRowHidden(2, true);
    grid->setRowHidden(3, true);
    QVERIFY(grid->cellRect(1, 2).isEmpty());
    // A hidden row gives back its 20 pixels and the one pixel of its grid line, so two of them
    // move row 4 up by 42.
    QCOMPARE(grid->cellRect(1, 4).top(), below - 2 * 21);
    // Hiding changes neither the stored height nor the text, which is what lets the row come back
    // as it was.
    QCOMPARE(grid->rowHeight(2), 20);
    QCOMPARE(grid->cell(1, 2), QByteArray("1,2"));
    // Row 4 now stands where row 2 stood, so this fails if the mouse lookup still counts the
    // hidden rows.
    QCOMPARE(grid->mouseToCell(grid->cellRect(1, 4).center()).row, 4);
    // A hidden row cannot become the current one: setRow refuses it and returns false.
    QVERIFY(!grid->setRow(3));

    grid->setRowHidden(2, false);
    grid->setRowHidden(3, false);
    QCOMPARE(grid->cellRect(1, 4).top(), below);
}

// Each case names the hidden rows, the row to start from, the key with its modifiers and the row
// expected afterwards. The starting row must not be among the hidden ones.
void TestGridViews::keysPassOverHiddenRows_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<int>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("to");
    const Qt::KeyboardModifiers none;
    QTest::newRow("down over two") << QList<int>{3, 4} << 2 << Qt::Key_Down << none << 5;
    QTest::newRow("up over one") << QList<int>{4} << 5 << Qt::Key_Up << none << 3;
    // Rows 6 and 7 are the last of the 8, so nothing shown is left below row 5 and the key must
    // not move onto a hidden row.
    QTest::newRow("down with the rest hidden stays")
        << QList<int>{6, 7} << 5 << Qt::Key_Down << none << 5;
    // Row 0 is fixed and 1 and 2 are hidden, which leaves 3 as the first row the current cell can
    // take.
    QTest::newRow("ctrl+home to the first shown")
        << QList<int>{1, 2} << 5 << Qt::Key_Home << Qt::KeyboardModifiers(Qt::ControlModifier) << 3;
    QTest::newRow("ctrl+end to the last shown")
        << QList<int>{7} << 2 << Qt::Key_End << Qt::KeyboardModifiers(Qt::ControlModifier) << 6;
}

void TestGridViews::keysPassOverHiddenRows()
{
    QFETCH(QList<int>, hidden);
    QFETCH(int, from);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, to);
    auto grid = makeGrid();
    // The current row is set while all rows are still shown, so the start does not depend on how
    // hiding treats the current cell.
    QVERIFY(grid->setRow(from));
    for (const int row : hidden)
        grid->setRowHidden(row, true);
    QTest::keyClick(grid.get(), key, mods);
    QCOMPARE(grid->row(), to);
}

// Moving row 2 to 5 shifts rows 3 to 5 up by one. The flag has to travel with the text "0,2", and
// row 2, now holding the former row 3, has to be shown.
void TestGridViews::hiddenFlagMovesWithItsRow()
{
    auto grid = makeGrid();
    grid->setRowHidden(2, true);
    grid->moveRow(2, 5);
    QVERIFY(grid->isRowHidden(5));
    QVERIFY(!grid->isRowHidden(2));
    QCOMPARE(grid->cell(0, 5), QByteArray("0,2"));
}

// The numbers refer to a grid of 40 rows, 0 to 39, in which row 38 is taller than the rest. The
// cases end the shown rows before, at and after the tall one, since the lowest scroll position
// depends on the heights of the rows still shown.
void TestGridViews::nothingShowsBelowTheLastRowScrolledToTheBottom_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::newRow("none hidden") << QList<int>{};
    QTest::newRow("the last row") << QList<int>{39};
    QTest::newRow("three at the end") << QList<int>{37, 38, 39};
    // Hides the tall row 38 but leaves 37 as the last shown, with a further gap at 36 just above
    // it.
    QTest::newRow("three at the end, one tall") << QList<int>{36, 38, 39};
    QTest::newRow("between and at the end") << QList<int>{10, 11, 30, 38, 39};
    // Leaves rows 0 to 4, about 5 * 21 = 105 pixels of content.
    QTest::newRow("all but the first ones") << [] {
        QList<int> rows;
        for (int row = 5; row < 40; ++row)
            rows.append(row);
        return rows;
    }();
}

// Scrolled to the bottom with the wheel, the grid paints every pixel of its view: below the last
// shown row only the background, whatever rows are hidden there (a part left unpainted shows
// what the view held before, such as an earlier row).
void TestGridViews::nothingShowsBelowTheLastRowScrolledToTheBottom()
{
    QFETCH(QList<int>, hidden);
    auto grid = makeGrid();
    grid->setRowCount(40);
    // With its line the row takes 46 pixels instead of 21, so counting rows times the default
    // height gives a wrong bottom.
    grid->setRowHeight(38, 45);
    // makeGrid filled rows 0 to 7 only; the added rows need text so that a leftover of one would
    // show up in the picture.
    for (int row = 8; row < 40; ++row)
        grid->setCell(1, row, "1," + QByteArray::number(row));
    for (const int row : hidden)
        grid->setRowHidden(row, true);
    QCoreApplication::processEvents(); // painted once, as a user sees it before scrolling
    const QPoint inside = grid->viewport()->rect().center();
    for (int turn = 0; turn < 20; ++turn) {
        // An angle of -120 is one notch of a wheel turned down. The event goes to the viewport,
        // and the position is given both locally and on the screen.
        QWheelEvent wheel(inside, grid->viewport()->mapToGlobal(inside), {}, QPoint(0, -120),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &wheel);
    }
    // Ends at the latest at row 4, as no case hides the first five rows.
    int lastShown = 39;
    while (grid->isRowHidden(lastShown))
        --lastShown;
    // QRect::bottom() is the last pixel inside the row: for a row from 100 to 119 the line is at
    // 120 and the background starts at 121.
    const int bottom = grid->cellRect(1, lastShown).bottom() + 1 + 1; // the row and its line
    // A default QRect has its bottom at -1, which would give 1 here. The check makes sure that the
    // last shown row really is in the view before its position is relied on.
    QVERIFY(bottom > 1);

    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    // Magenta marks the pixels that nobody paints; it works as long as the grid itself uses no
    // such colour.
    image.fill(Qt::magenta);
    // Empty render flags leave out DrawWindowBackground, which is on by default. With it Qt could
    // fill the picture first and hide the gaps this test looks for.
    grid->viewport()->render(&image, QPoint(), QRegion(grid->viewport()->rect()),
                             QWidget::RenderFlags());
    const QRgb base = grid->palette().color(QPalette::Base).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(pixel != QColor(Qt::magenta).rgb(),
                     qPrintable(QStringLiteral("unpainted at %1, %2").arg(x).arg(y)));
            if (y >= bottom)
                QVERIFY2(pixel == base,
                         qPrintable(QStringLiteral("not the background at %1, %2").arg(x).arg(y)));
        }
    }
}

void TestGridViews::doubleClickOnHeaderLineFitsColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("fitting");
    QTest::newRow("a scrolling column") << 2 << true;
    QTest::newRow("the fixed column 0") << 0 << true;
    QTest::newRow("without the option") << 2 << false;
}

// Fits a column in which a hidden row holds the longest text, then checks both the width and
// whether the double click was also reported to the program.
void TestGridViews::doubleClickOnHeaderLineFitsColumn()
{
    QFETCH(int, col);
    QFETCH(bool, fitting);
    auto grid = makeGrid();
    grid->setOption(Option::ColFitting, fitting);
    grid->setCell(col, 4, "a much longer text than the others");
    grid->setCell(col, 6, "the longest text of the whole column, hidden");
    // The hidden text is longer than the one in row 4, so a fit that measured hidden rows would
    // come out too wide.
    grid->setRowHidden(6, true);
    int doubleClicks = 0;
    grid->onDblClick = [&] {
        ++doubleClicks;
    };

    doubleClickAt(*grid, headerLine(*grid, col));
    // The expected width is that of the longest shown text in the grid's font, plus 4 pixels.
    const int fitted =
        QFontMetrics(grid->font()).horizontalAdvance(u"a much longer text than the others"_qs) + 4;
    QCOMPARE(grid->colWidth(col), fitting ? fitted : 60);
    // A double click used for fitting is not passed on to onDblClick; without the option it
    // arrives there once and the width stays 60.
    QCOMPARE(doubleClicks, fitting ? 0 : 1);
}

void TestGridViews::doubleClickAtTheRightEdgeFitsAColumnRunningPastIt_data()
{
    QTest::addColumn<int>("lastWidth");
    QTest::addColumn<int>("fittedWidth");
    // Measured before a grid exists, so in the application's default font. The expected width
    // holds only while a new grid uses that same font.
    const int text = QFontMetrics(QFont()).horizontalAdvance(u"3,4 and more"_qs) + 4;
    QTest::newRow("past the edge: fitted") << 500 << text;
    // The four columns with their lines take 4 * 61 = 244 pixels, so the click at the edge lands
    // beyond the last of them and changes nothing.
    QTest::newRow("inside the view: no line there") << 60 << 60;
}

// A column whose right line lies past the view (the name column of a narrow model list) is
// fitted by a double click on the view's right edge in the header row.
void TestGridViews::doubleClickAtTheRightEdgeFitsAColumnRunningPastIt()
{
    QFETCH(int, lastWidth);
    QFETCH(int, fittedWidth);
    auto grid = makeGrid();
    grid->setOption(Option::ColFitting);
    grid->setCell(3, 4, "3,4 and more");
    grid->setColWidth(3, lastWidth);
    // The last pixel of the view across, at the height of the fixed row 0.
    const QPoint edge(grid->viewport()->width() - 1, grid->cellRect(1, 0).center().y());
    doubleClickAt(*grid, edge);
    QCOMPARE(grid->colWidth(3), fittedWidth);
}

// Mind the order of arguments: the accessible table takes row, then column, while the grid takes
// column, then row. cellAt(3, 2) is therefore the cell written by setCell(2, 3).
void TestGridViews::accessibleTable()
{
    auto grid = makeGrid();
    grid->setFixedRows(1);
    grid->setCell(2, 3, text::cp("Значение"));
    // Cell (3, 5) holds "3,5" but is shown as another text, which proves that names come from
    // onCellText and not from the stored bytes.
    grid->onCellText = [&](int col, int row) {
        return col == 3 && row == 5 ? u"Фото"_qs : text::toScreen(grid->cell(col, row));
    };
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 8);
    QCOMPARE(table->columnCount(), 4);
    // Fixed cells count as children too: 8 * 4 = 32.
    QCOMPARE(iface->childCount(), 32);

    QAccessibleInterface *cell = table->cellAt(3, 2);
    QCOMPARE(cell->text(QAccessible::Name), u"Значение"_qs);
    QCOMPARE(cell->role(), QAccessible::Cell);
    // Children are numbered row by row, so row 3, column 2 is 3 * 4 + 2 = 14.
    QCOMPARE(iface->indexOfChild(cell), 3 * 4 + 2);
    QCOMPARE(iface->child(3 * 4 + 2), cell);
    QCOMPARE(table->cellAt(5, 3)->text(QAccessible::Name), u"Фото"_qs);
    QCOMPARE(table->cellAt(0, 2)->role(), QAccessible::ColumnHeader);
    QCOMPARE(table->cellAt(3, 0)->role(), QAccessible::RowHeader);
    QCOMPARE(table->columnDescription(2), u"2,0"_qs);
    QCOMPARE(table->rowDescription(3), u"0,3"_qs);

    QAccessibleTableCellInterface *cellTable = cell->tableCellInterface();
    QVERIFY(cellTable);
    QCOMPARE(cellTable->rowIndex(), 3);
    QCOMPARE(cellTable->columnIndex(), 2);
    QCOMPARE(cellTable->columnHeaderCells().value(0)->text(QAccessible::Name), u"2,0"_qs);
    QCOMPARE(cellTable->rowHeaderCells().value(0)->text(QAccessible::Name), u"0,3"_qs);
    // A screen reader asks for a column's header through the column's first cell, for a row's
    // through the row's first cell.
    const auto headerName = [](const QList<QAccessibleInterface *> &headers) {
        return headers.isEmpty() ? u"(none)"_qs : headers.front()->text(QAccessible::Name);
    };
    QCOMPARE(headerName(table->cellAt(0, 2)->tableCellInterface()->columnHeaderCells()), u"2,0"_qs);
    QCOMPARE(headerName(table->cellAt(3, 0)->tableCellInterface()->rowHeaderCells()), u"0,3"_qs);

    // Both rect() and childAt() use screen coordinates. Comparing pointers also requires that
    // asking for one cell twice gives the same interface object.
    const QRect onScreen = cell->rect();
    QCOMPARE(iface->childAt(onScreen.center().x(), onScreen.center().y()), cell);

    // A cell that the grid no longer has reads as invalid.
    grid->setRowCount(3);
    // Rows 0 to 2 remain, so row 3 is gone. A client may still hold the old interface, which has
    // to answer isValid() rather than dangle.
    QVERIFY(!cell->isValid());
    QCOMPARE(table->cellAt(3, 2), nullptr);
}

void TestGridViews::accessibleSelection()
{
    auto grid = makeGrid();
    grid->setOption(Option::RangeSelect);
    // The range is left, top, right, bottom: columns 1 to 2 of rows 2 to 3, hence the four cells
    // below.
    QVERIFY(grid->setSelection({1, 2, 2, 3}));
    QAccessibleTableInterface *table =
        QAccessible::queryAccessibleInterface(grid.get())->tableInterface();
    QCOMPARE(table->selectedCellCount(), 4);
    QVERIFY(table->cellAt(3, 2)->state().selected);
    QVERIFY(!table->cellAt(4, 2)->state().selected);
    // The current cell is the bottom right corner of the range.
    QVERIFY(table->cellAt(3, 2)->state().focused);
    // Column 3 is outside the range, so neither row 2 nor row 3 counts as selected.
    QVERIFY(table->selectedRows().isEmpty());

    QVERIFY(table->selectRow(5));
    QCOMPARE(table->selectedRows(), QList<int>{5});
    QVERIFY(table->isRowSelected(5));
    // Selecting a row replaces the former range and covers the columns 1 to 3, without the fixed
    // column 0.
    QCOMPARE(grid->selection(), (TStringGrid::Range{1, 5, 3, 5}));
}

// What a screen reader asks for when told that the focus moved. (The announcements themselves
// reach only a platform with accessibility on, which the offscreen platform never turns on.)
void TestGridViews::focusChildFollowsTheCurrentCell()
{
    auto grid = makeGrid();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    QAccessibleInterface *focused = iface->focusChild();
    QVERIFY(focused);
    // The current cell starts at (1, 1), the first that is not fixed; one step down and one right
    // lead to (2, 2).
    QCOMPARE(focused->text(QAccessible::Name), u"2,2"_qs);
    QVERIFY(focused->state().focused);
    QVERIFY(!iface->tableInterface()->cellAt(1, 1)->state().focused);
}

// Supplies a main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestGridViews)
#include "test_gridviews.moc"
