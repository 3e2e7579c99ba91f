#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "listwindow/FieldCatalogue.h"
#include "listwindow/GridFunc.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/Text.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestListParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteColumn_data();
    void deleteColumn();
    void fieldCatalogueDefaults();
    void fieldCatalogueCountsFromADamagedFile();
    void checkListReportsTheUsersTicksOnly();
    void gridLeavesOwnerDrawnTextAlone_data();
    void gridLeavesOwnerDrawnTextAlone();
};

void TestListParts::deleteColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("left"); // the row-0 texts left, one letter per column
    QTest::newRow("a middle column") << 1 << QByteArray("acd");
    QTest::newRow("the last column") << 3 << QByteArray("abc");
    QTest::newRow("the first column") << 0 << QByteArray("bcd");
    QTest::newRow("beyond the grid") << 4 << QByteArray("abcd");
    QTest::newRow("negative") << -1 << QByteArray("abcd");
}

void TestListParts::deleteColumn()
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

void TestListParts::fieldCatalogueDefaults()
{
    const auto file = TMemIniFile::fromBytes("[info]\r\ncount=3\r\n"
                                             "[AA0]\r\nname=A\r\ncount=2\r\nbb1=x\r\n"
                                             "[AA1]\r\ncount=1\r\nbb0=\r\n"
                                             "[AA3]\r\nname=beyond the count\r\n");
    const FieldList fields = fieldcatalogue::Read(*file);
    const FieldList expected{{"A", {"ERROR!!!!", "x"}}, {"ERROR!!!", {""}}, {"ERROR!!!", {}}};
    QVERIFY(fields == expected);
    QVERIFY(fieldcatalogue::Read(*TMemIniFile::fromBytes("[AA0]\r\nname=A\r\n")).empty());
}

void TestListParts::fieldCatalogueCountsFromADamagedFile()
{
    const auto file = TMemIniFile::fromBytes("[info]\r\ncount=2000000000\r\n"
                                             "[AA0]\r\nname=A\r\ncount=2000000000\r\n");
    QElapsedTimer timer;
    timer.start();
    const FieldList fields = fieldcatalogue::Read(*file);
    QCOMPARE(fields.size(), size_t(fieldcatalogue::MaxFields));
    QCOMPARE(fields[0].values.size(), qsizetype(fieldcatalogue::MaxValues));
    QVERIFY2(timer.elapsed() < 60'000, "reading a damaged catalogue must end");
}

void TestListParts::checkListReportsTheUsersTicksOnly()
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

void TestListParts::gridLeavesOwnerDrawnTextAlone_data()
{
    QTest::addColumn<bool>("ownerDraws");
    QTest::newRow("grid draws the text") << false;
    QTest::newRow("owner draws the text") << true;
}

void TestListParts::gridLeavesOwnerDrawnTextAlone()
{
    QFETCH(bool, ownerDraws);
    TStringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(3);
    grid.setColWidth(1, 200);
    grid.setCell(1, 2, "WWWWWWWW"); // not the current cell, drawn dark on light
    grid.setOption(TStringGrid::Option::OwnerDrawsText, ownerDraws);
    grid.resize(300, 100);
    grid.show();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.cellRect(1, 2).adjusted(1, 1, -1, -1);
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    QCOMPARE(dark > 0, !ownerDraws);
}

QTEST_MAIN(TestListParts)
#include "test_listparts.moc"
