// The arithmetic of the grid's rows and columns: offsets, hit-testing and scrolling limits.

#include "toolkit/GridAxis.h"

#include <QTest>

namespace {

// One fixed item of 30 and scrolling ones of 20, 20, 50, 20, 20, each followed by a line of 1:
// items start at 0, 31, 52, 73, 124, 145 and the axis ends at 166.
grid::Axis sample()
{
    grid::Axis axis(6, 1, 20);
    axis.setSize(0, 30);
    axis.setSize(3, 50);
    return axis;
}

constexpr int Extent = 100; // the view's length along the axis

} // namespace

// QTest runs a slot that has a _data partner once per row of that table. The tests build their own
// sample(), so an axis that one of them scrolls or resizes does not reach the next.
class TestGridAxis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemAt_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("item");
        QTest::newRow("fixed item") << 1 << 0 << 0;
        QTest::newRow("a line belongs to the item before") << 1 << 30 << 0;
        QTest::newRow("first scrolling item") << 1 << 31 << 1;
        QTest::newRow("inside the long item") << 1 << 100 << 3;
        // With first at 3 the items from 3 on move up by 73 - 31 = 42: item 3 starts right after
        // the fixed part, and item 4 at 124 - 42 = 82.
        QTest::newRow("scrolled: first in view") << 3 << 31 << 3;
        QTest::newRow("scrolled: fixed stays") << 3 << 10 << 0;
        QTest::newRow("scrolled: next") << 3 << 82 << 4;
        QTest::newRow("before the view") << 1 << -1 << -1;
        QTest::newRow("past the last item") << 1 << 500 << -1;
    }
    void itemAt()
    {
        QFETCH(int, first);
        QFETCH(int, position);
        QFETCH(int, item);
        grid::Axis axis = sample();
        axis.setFirst(first);
        QCOMPARE(axis.itemAt(position), item);
        // An answer of -1 names no item, so there is no start to compare.
        if (item >= 0)
            QVERIFY(axis.position(item) <= position);
    }

    void positionsFollowScrollingAndSizes()
    {
        grid::Axis axis = sample();
        axis.setFirst(3);
        QCOMPARE(axis.position(0), 0);
        QCOMPARE(axis.position(3), 31);
        QCOMPARE(axis.position(4), 82);
        QVERIFY(!axis.isShown(2, Extent)); // scrolled out
        QVERIFY(axis.isShown(4, Extent));
        axis.setSize(3, 10);
        QCOMPARE(axis.position(4), 42); // offsets are rebuilt after a change
        // The starts are now 0, 31, 52, 73, 84 and 105, so the end moves from 166 to 126.
        QCOMPARE(axis.start(axis.count()), 126);
        axis.setHidden(4, true); // takes no room, its line included
        QVERIFY(!axis.isShown(4, Extent));
        QCOMPARE(axis.position(5), 42);
        QCOMPARE(axis.itemAt(42), 5);
    }

    void scrollingLimits_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("firstShowing"); // from first 1
        QTest::newRow("already whole") << 2 << 1;
        // Item 3 would end at 123 from first 1 and at 102 from first 2, both past 100; from first
        // 3 it ends at 81.
        QTest::newRow("the long item") << 3 << 3;
        QTest::newRow("the last item") << 5 << 4;
        QTest::newRow("a fixed item scrolls nothing") << 0 << 1;
        QTest::newRow("outside the axis") << 9 << 1;
    }
    void scrollingLimits()
    {
        QFETCH(int, item);
        QFETCH(int, firstShowing);
        const grid::Axis axis = sample();
        QCOMPARE(axis.firstShowing(item, Extent), firstShowing);
        // Items 1 and 2 end by 73 and count as whole; the fixed item is not counted. Item 3 is cut
        // at 100 but is still the last shown. From first 3 the rest would need 124, from first 4
        // just 73, so scrolling ends at 4.
        QCOMPARE(axis.wholeShownCount(Extent), 2);
        QCOMPARE(axis.maxFirst(Extent), 4);
        QCOMPARE(axis.lastShown(Extent), 3);
    }

    void countsKeepTheFixedPartAndFirstInside()
    {
        grid::Axis axis = sample();
        axis.setFirst(5);
        axis.setCount(3);
        // Item 5 is gone, so first drops to the last of the three items left.
        QCOMPARE(axis.first(), 2);
        axis.setCount(0);
        // A count of 0 still leaves one item, and the fixed part shrinks to nothing so that this
        // item can scroll.
        QCOMPARE(axis.count(), 1);
        QCOMPARE(axis.fixed(), 0);
        QCOMPARE(axis.first(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGridAxis)
#include "test_gridaxis.moc"
