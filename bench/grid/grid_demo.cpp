// Three grids set up the way the program's windows use them: a long model list selected by
// rows, a comparison table with striped rows and an owner-drawn mark, and an editable grid.

#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace {

// Row 0 gets no text, so 10,001 rows hold 10,000 models and the number shown in column 0 equals
// the row index.
TStringGrid *modelList()
{
    auto *grid = new TStringGrid;
    grid->setColCount(2);
    grid->setRowCount(10001);
    grid->setDefaultRowHeight(18);
    grid->setColWidth(0, 30);
    grid->setColWidth(1, 227);
    grid->setOptions(TStringGrid::Option::RowSelect);
    for (int row = 1; row < grid->rowCount(); ++row) {
        grid->setCell(0, row, QByteArray::number(row));
        // 7 and 10000 share no factor, so the 10,000 names are all different, yet not in rising
        // order: row 1 gives 7, row 1429 gives 10003 % 10000 = 3.
        grid->setCell(1, row, text::cp("Телефон ") + QByteArray::number(row * 7 % 10000));
    }
    grid->setRow(5000);
    return grid;
}

TStringGrid *comparisonTable()
{
    using O = TStringGrid::Option;
    auto *grid = new TStringGrid;
    grid->setColCount(4);
    grid->setRowCount(12);
    grid->setDefaultColWidth(100);
    grid->setDefaultRowHeight(16);
    grid->setColWidth(1, 121);
    grid->setOptions(O::RangeSelect | O::ColSizing | O::RowSizing | O::ColMoving | O::RowMoving |
                     O::Editing | O::DrawFocusSelected);
    grid->setFixedRows(2);
    // The labels start at row 1, the values below only at row 2: of the two fixed rows, row 0 has
    // the model names and row 1 just its label.
    for (int row = 1; row < grid->rowCount(); ++row)
        grid->setCell(0, row, text::cp("Поле ") + QByteArray::number(row));
    for (int col = 1; col < grid->colCount(); ++col) {
        grid->setCell(col, 0, text::cp("Модель ") + QByteArray::number(col));
        // Rows 3, 6 and 9 hold the mark alone; the others hold text, such as "значение 4" in row
        // 4.
        for (int row = 2; row < grid->rowCount(); ++row)
            grid->setCell(col, row,
                          row % 3 ? text::cp("значение ") + QByteArray::number(row)
                                  : text::cp("#Да#"));
    }
    // The handler is kept by the grid it captures, so the plain pointer needs no ownership of its
    // own.
    grid->onDrawCell = [grid](QPainter &painter, int col, int row, const QRect &rect,
                              TStringGrid::CellState) {
        // The brush has to be chosen before the fill, which paints with whatever brush is set.
        // Even rows from 2 on turn cyan outside column 0; elsewhere the brush the painter arrived
        // with is used.
        if (row >= 2 && row % 2 == 0 && col >= 1)
            painter.setBrush(QColor(0, 255, 255));
        painter.fillRect(rect, painter.brush());
        QRect textArea = rect;
        const QByteArray value = grid->cell(col, row);
        // The square takes 3 + 13 = 16 pixels from the left edge, hence the inset of 16 that keeps
        // the text clear of it. The right side gives up as much, so a rect 100 wide leaves 68 for
        // text.
        if (value.contains(text::cp("#Да#"))) {
            painter.fillRect(QRect(rect.topLeft() + QPoint(3, 3), QSize(13, 13)), Qt::green);
            textArea.adjust(16, 0, -16, 0);
        }
        // The mark is cut from a copy, still as bytes in the encoding text::cp gives, and only
        // then converted for the screen. The cell keeps its value, and a cell with the mark alone
        // draws no text.
        QByteArray shown = value;
        shown.replace(text::cp("#Да#"), QByteArray());
        painter.drawText(textArea, Qt::TextWordWrap, text::toScreen(shown));
    };
    grid->setShowHint(true);
    // Off the cells the handler does nothing, so the last hint text stays set.
    grid->onMouseMove = [grid](const QPoint &pos) {
        const TStringGrid::Coord at = grid->mouseToCell(pos);
        if (at.isValid())
            grid->setHint(text::toScreen(grid->cell(at.col, at.row)));
    };
    grid->setSelection({1, 3, 2, 5});
    return grid;
}

TStringGrid *editableGrid()
{
    auto *grid = new TStringGrid;
    grid->setColCount(4);
    grid->setRowCount(8);
    grid->setDefaultRowHeight(18);
    grid->setColWidth(0, 25);
    grid->setOptions(TStringGrid::Option::Editing | TStringGrid::Option::ColSizing |
                     TStringGrid::Option::RowMoving);
    for (int row = 1; row < grid->rowCount(); ++row) {
        grid->setCell(1, row, QByteArray::number(row));
        grid->setCell(2, row, text::cp("ключ ") + QByteArray::number(row));
    }
    return grid;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("TStringGrid"));
    // Adding a grid to the layout makes it a child of the window, which deletes it when main ends;
    // app is declared earlier and so outlives them all.
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(modelList(), 2);
    TStringGrid *table = comparisonTable();
    layout->addWidget(table, 3);
    TStringGrid *editable = editableGrid();
    layout->addWidget(editable, 2);
    window.resize(1000, 420);
    window.show();
    table->setFocus();
    // The timer can only fire once exec runs, by which time the window has been shown. The focus
    // moves from the table to this grid before the editor opens, and with the grid as context the
    // call is dropped if the grid is gone.
    if (app.arguments().contains(QStringLiteral("--edit")))
        QTimer::singleShot(200, editable, [editable] {
            editable->setFocus();
            editable->selectCell(2, 3);
            editable->showEditor();
        });
    return app.exec();
}
