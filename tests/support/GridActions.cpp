#include "tests/support/GridActions.h"

#include <QTest>

void showFocused(TStringGrid &grid)
{
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    if (!QTest::qWaitForWindowActive(&grid))
        qWarning("the grid's window did not become active");
}

QPoint headerLine(const TStringGrid &grid, int col)
{
    const QRect cell = grid.cellRect(col, 0);
    return {cell.right() + 1, cell.center().y()};
}

void doubleClickAt(TStringGrid &grid, const QPoint &at)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
}
