// The list window's controls: the grid's column removal, the check list and the cells' text
// broken between words.

#include "listwindow/CellText.h"
#include "listwindow/CheckList.h"
#include "listwindow/GridFunc.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

class TestListControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteColumn_data();
    void deleteColumn();
    void checkListReportsTheUsersTicksOnly();
    void wrappedLinesLeaveTheSpacesOfTheirBreak_data();
    void wrappedLinesLeaveTheSpacesOfTheirBreak();
};

namespace {

// The texts drawn by WrappedText into an area as wide as "WWW" and a little, each at the top of
// the area or a number of lines below it.
QImage drawnTexts(const QList<std::pair<int, QByteArray>> &texts)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    const QRect area(4, 4, metrics.horizontalAdvance(QStringLiteral("WWW")) + 2, 100);
    WrappedText cellText;
    for (const auto &[line, text] : texts)
        cellText.draw(painter, area.translated(0, line * std::max(1, metrics.height())), text);
    return image;
}

} // namespace

void TestListControls::deleteColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("left"); // the row-0 texts left, one letter per column
    QTest::newRow("a middle column") << 1 << QByteArray("acd");
    QTest::newRow("the last column") << 3 << QByteArray("abc");
    QTest::newRow("the first column") << 0 << QByteArray("bcd");
    QTest::newRow("beyond the grid") << 4 << QByteArray("abcd");
    QTest::newRow("negative") << -1 << QByteArray("abcd");
}

void TestListControls::deleteColumn()
{
    QFETCH(int, column);
    QFETCH(QByteArray, left);
    TStringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(2);
    for (int col = 0; col < 4; ++col) {
        grid.setCell(col, 0, QByteArray(1, char('a' + col)));
        grid.setCell(col, 1, QByteArray::number(col));
        grid.setColWidth(col, 10 * (col + 1));
    }
    DeleteColumn(grid, column);
    QCOMPARE(grid.colCount(), int(left.size()));
    for (int col = 0; col < grid.colCount(); ++col) {
        QCOMPARE(grid.cell(col, 0), QByteArray(1, left[col]));
        // The digit follows from the expected letter: with column 1 removed, place 1 holds 'c', so
        // row 1 must hold 2. Both rows have to shift together.
        QCOMPARE(grid.cell(col, 1), QByteArray::number(left[col] - 'a'));
        // Widths stay with the places, not with the texts.
        QCOMPARE(grid.colWidth(col), 10 * (col + 1));
    }
}

void TestListControls::checkListReportsTheUsersTicksOnly()
{
    TCheckListBox list;
    list.addText(text::cp("Вес"));
    list.addText("B");
    QSignalSpy clicks(&list, &TCheckListBox::clickCheck);
    list.setChecked(1, true);
    list.uncheckAll();
    QCOMPARE(clicks.size(), 0);
    list.item(1)->setCheckState(Qt::Checked); // as a click on the box does
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toInt(), 1);
    // The search ignores letter case for Cyrillic too, and a text not in the list gives -1.
    QCOMPARE(list.indexOf(text::cp("вЕС")), 0);
    QCOMPARE(list.indexOf("c"), -1);
    QCOMPARE(list.checkedTexts(), QList<QByteArray>{"B"});
}

void TestListControls::wrappedLinesLeaveTheSpacesOfTheirBreak_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("one space") << QByteArray("WWW WWW") << QList<QByteArray>{"WWW", "WWW"};
    QTest::newRow("several spaces") << QByteArray("WWW    WWW") << QList<QByteArray>{"WWW", "WWW"};
    QTest::newRow("three lines") << QByteArray("WW WWW W") << QList<QByteArray>{"WW", "WWW", "W"};
    QTest::newRow("the first line's blanks stay")
        << QByteArray(" WW WW") << QList<QByteArray>{" WW", "WW"};
}

// A cell's text breaks between words, and the blanks of a break go with it: each wrapped line
// is drawn as its words alone would be, from the area's left edge.
void TestListControls::wrappedLinesLeaveTheSpacesOfTheirBreak()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QList<std::pair<int, QByteArray>> eachLine;
    for (int line = 0; line < lines.size(); ++line)
        eachLine.append({line, lines[line]});
    QCOMPARE(drawnTexts({{0, text}}), drawnTexts(eachLine));
}

QTEST_MAIN(TestListControls)
#include "test_listcontrols.moc"
