#include "tests/support/GridActions.h"

#include "toolkit/text/Text.h"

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

void doubleClickCell(TStringGrid &grid, int col, int row)
{
    doubleClickAt(grid, grid.cellRect(col, row).center());
}

QStringList rowTexts(const TStringGrid &grid, int row)
{
    QStringList texts;
    for (const QByteArray &cell : grid.rowTexts(row))
        texts.append(text::toScreen(cell));
    return texts;
}

QStringList colTexts(const TStringGrid &grid, int col)
{
    QStringList texts;
    for (const QByteArray &cell : grid.colTexts(col))
        texts.append(text::toScreen(cell));
    return texts;
}

bool isColor(QRgb pixel, const QColor &color, int tolerance)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}
