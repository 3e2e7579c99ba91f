// What the chart pane charts, without a screen: the bars of a row in the table's order, its unit,
// the phones without a number, and what a screen reader reads of it. The number of a value is
// the filter's (test_listparts reads it).

#include "listwindow/ChartRows.h"
#include "toolkit/Text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks chartRow and chartDescription on hand-made values, without a window. Each value goes in
// as a pair of model and cell text; chartRow splits the pairs into bars, which have a number, and
// withoutNumber, and picks one unit for the row. chartDescription then turns finished rows into
// text. The unit check runs once for each row of its _data slot, which Qt Test pairs with it by
// name.
class TestChartRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowKeepsTheTableOrderAndNamesPhonesWithoutNumber();
    void unitIsTheWordMostValuesCarry_data();
    void unitIsTheWordMostValuesCarry();
    void descriptionListsEveryValue();
};

void TestChartRows::rowKeepsTheTableOrderAndNamesPhonesWithoutNumber()
{
    // Phones with and without a number are interleaved, so both result lists have to prove that
    // they keep the input order. The empty text of S ends up in withoutNumber just like the wordy
    // one of P.
    const ChartRow row = chartRow(text::cp("Вес"), {{"Q", text::cp("120 г")},
                                                    {"P", text::cp("нет данных")},
                                                    {"R", text::cp("#Да# 95,5 г")},
                                                    {"S", {}}});
    QCOMPARE(row.field, text::cp("Вес"));
    QCOMPARE(row.unit, text::cp("г"));
    QCOMPARE(row.bars.size(), size_t(2));
    QCOMPARE(row.bars[0].model, "Q");
    QCOMPARE(row.bars[0].number, 120.0);
    QCOMPARE(row.bars[1].model, "R"); // the mark is taken out before the number is read
    QCOMPARE(row.bars[1].number, 95.5);
    QCOMPARE(row.withoutNumber.size(), size_t(2));
    QCOMPARE(row.withoutNumber[0].model, "P");
    QCOMPARE(row.withoutNumber[1].model, "S");
}

void TestChartRows::unitIsTheWordMostValuesCarry_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("unit");
    QTest::newRow("one unit") << QStringList{u"3000 мАч"_s, u"2500мАч"_s} << u"мАч"_s;
    QTest::newRow("the most frequent") << QStringList{u"1 Гб"_s, u"512 Мб"_s, u"2 Гб"_s} << u"Гб"_s;
    QTest::newRow("a tie keeps the first") << QStringList{u"1 Мб"_s, u"2 Гб"_s} << u"Мб"_s;
    QTest::newRow("dots and slashes inside") << QStringList{u"18 руб."_s} << u"руб."_s;
    QTest::newRow("speed") << QStringList{u"42 км/ч"_s} << u"км/ч"_s;
    // The x between numbers, Latin or Cyrillic, is not taken for a unit, and пикселей wins over мм
    // by 2 to 1.
    QTest::newRow("sizes") << QStringList{u"128 x 160 пикселей"_s, u"104 х 43 х 16 мм"_s,
                                          u"176 x 220 пикселей"_s}
                           << u"пикселей"_s;
    QTest::newRow("a lone x ends a value") << QStringList{u"2 x"_s} << u"x"_s;
    QTest::newRow("plain numbers") << QStringList{u"100"_s, u"80"_s} << QString();
}

void TestChartRows::unitIsTheWordMostValuesCarry()
{
    QFETCH(QStringList, values);
    QFETCH(QString, unit);
    std::vector<ChartValue> row;
    for (const QString &value : values)
        row.push_back({"M", text::fromScreen(value)});
    QCOMPARE(text::toScreen(chartRow("F", row).unit), unit);
}

void TestChartRows::descriptionListsEveryValue()
{
    const std::vector<ChartRow> rows{
        chartRow(text::cp("Вес"), {{"P", text::cp("120 г")}, {"Q", text::cp("нет")}}),
        chartRow(text::cp("Цена нового"), {{"P", "100"}, {"Q", text::cp("#Да# 80")}})};
    // The unit follows the field after a comma only when there is one. Of #Да# the signs go and
    // the word stays.
    QCOMPARE(chartDescription(rows), u"Вес, г\nP: 120 г\nQ: нет (нет числа)\n"
                                     u"Цена нового\nP: 100\nQ: Да 80"_s);
}

QTEST_GUILESS_MAIN(TestChartRows)
#include "test_chartrows.moc"
