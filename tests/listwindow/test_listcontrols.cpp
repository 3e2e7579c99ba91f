// The list window's controls: the grid's column removal and the check list.

#include "listwindow/CheckList.h"
#include "listwindow/GridFunc.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QSignalSpy>
#include <QTest>

class TestListControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteColumn_data();
    void deleteColumn();
    void checkListReportsTheUsersTicksOnly();
};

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
    QCOMPARE(list.indexOf(text::cp("вЕС")), 0);
    QCOMPARE(list.indexOf("c"), -1);
    QCOMPARE(list.checkedTexts(), QList<QByteArray>{"B"});
}

QTEST_MAIN(TestListControls)
#include "test_listcontrols.moc"
