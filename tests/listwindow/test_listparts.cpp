// The list window's parts that need no screen: the field catalogue, the phone index, the first
// number of a value with the filter's ranges over it, and the filter itself.

#include "catalogue/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/ComparisonOrder.h"
#include "listwindow/FieldCatalogue.h"
#include "listwindow/FirstNumber.h"
#include "listwindow/NumericRange.h"
#include "listwindow/PhoneFilter.h"
#include "listwindow/PhoneIndex.h"
#include "toolkit/Text.h"

#include <QTest>

#include <limits>

namespace {

// Each line is one parameter as a phone stores it, the field's name and its value joined by "=",
// such as "Price=1050". The caller owns the phone and must keep it in scope while a filter test
// uses pointers to it.
std::unique_ptr<TPhone> phoneWith(const QByteArray &name, const QList<QByteArray> &lines)
{
    auto phone = std::make_unique<TPhone>();
    phone->ModelName = name;
    for (const QByteArray &line : lines)
        phone->Params.append(line);
    return phone;
}

} // namespace

// Qt Test runs the private slots below in the order they are declared. A slot whose name ends in
// _data fills the table for its namesake, which then runs once per row and fetches the columns by
// name, so the column names and types must match on both sides.
class TestListParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldCatalogueDefaults();
    void fieldCatalogueCountsFromADamagedFile();
    void phoneIndexAnswersAsFindPhone_data();
    void phoneIndexAnswersAsFindPhone();
    void firstNumberOfAValue_data();
    void firstNumberOfAValue();
    void rangeHoldsTheValuesWithANumberInIt_data();
    void rangeHoldsTheValuesWithANumberInIt();
    void tickListsSortByNumbers_data();
    void tickListsSortByNumbers();
    void filterJoinsRangesAndTicks();
    void comparisonOrderByValues_data();
    void comparisonOrderByValues();
    void orderToggleReversesARepeat();
};

void TestListParts::fieldCatalogueDefaults()
{
    // The count under [info] decides how many sections are read, so three fields come back
    // although AA2 does not exist, and AA3 is left out although it does.
    const auto file = TMemIniFile::fromBytes("[info]\r\ncount=3\r\n"
                                             "[AA0]\r\nname=A\r\ncount=2\r\nbb1=x\r\n"
                                             "[AA1]\r\ncount=1\r\nbb0=\r\n"
                                             "[AA3]\r\nname=beyond the count\r\n");
    const FieldList fields = fieldcatalogue::Read(*file);
    // A missing value reads as "ERROR!!!!" with four exclamation marks and a missing name as
    // "ERROR!!!" with three. AA0 lacks bb0, so its first value is the four-mark text; AA1 has bb0
    // with nothing after the sign, which stays an empty value. AA2 has no count and so no values.
    const FieldList expected{{"A", {"ERROR!!!!", "x"}}, {"ERROR!!!", {""}}, {"ERROR!!!", {}}};
    QCOMPARE(fields, expected);
    // Without a count under [info] there are no fields, even though section AA0 is there.
    QVERIFY(fieldcatalogue::Read(*TMemIniFile::fromBytes("[AA0]\r\nname=A\r\n")).empty());
}

void TestListParts::fieldCatalogueCountsFromADamagedFile()
{
    const auto file = TMemIniFile::fromBytes("[info]\r\ncount=2000000000\r\n"
                                             "[AA0]\r\nname=A\r\ncount=2000000000\r\n");
    const FieldList fields = fieldcatalogue::Read(*file);
    // Both counts are cut to their limits before they size anything in the result: a file that
    // claims two billion fields yields MaxFields of them, and the first field gets MaxValues
    // values although none is written in the file.
    QCOMPARE(fields.size(), size_t(fieldcatalogue::MaxFields));
    QCOMPARE(fields[0].values.size(), qsizetype(fieldcatalogue::MaxValues));
}

void TestListParts::phoneIndexAnswersAsFindPhone_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("as written") << QByteArray("Veltra V215");
    QTest::newRow("Latin raised: the first of two such names") << QByteArray("VELTRA v215");
    QTest::newRow("Cyrillic case counts") << text::cp("норимо Н36");
    QTest::newRow("Cyrillic as written") << text::cp("Норимо Н36");
    QTest::newRow("a longer name") << QByteArray("Veltra V2150");
    QTest::newRow("a shorter name") << QByteArray("Veltra V21");
    QTest::newRow("empty") << QByteArray();
}

// The expected answer is not in the table: FindPhone itself supplies it, so the index has to agree
// with the plain search whatever that returns, for unknown and empty names too.
void TestListParts::phoneIndexAnswersAsFindPhone()
{
    QFETCH(QByteArray, name);
    TPhoneList phones;
    // Two names differ only in Latin case and stand next to each other, so an index that kept the
    // later of two equal keys would give a different phone from the search for "VELTRA v215".
    for (const QByteArray &model : {QByteArray("Orbeta 7"), QByteArray("Veltra V215"),
                                    QByteArray("VELTRA V215"), text::cp("Норимо Н36")}) {
        phones.push_back(std::make_unique<TPhone>());
        phones.back()->ModelName = model;
    }
    QCOMPARE(PhoneIndex(phones).find(name), FindPhone(name, phones));
}

void TestListParts::firstNumberOfAValue_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<std::optional<double>>("number");
    using N = std::optional<double>;
    QTest::newRow("an integer") << QByteArray("1050") << N(1050);
    QTest::newRow("with a unit") << text::cp("102 г") << N(102);
    QTest::newRow("decimal comma") << text::cp("2,4 дюйма") << N(2.4);
    QTest::newRow("decimal point") << QByteArray("2.4\"") << N(2.4);
    QTest::newRow("a range: its first number") << text::cp("до 300 часов") << N(300);
    QTest::newRow("from to") << text::cp("от 100 до 200") << N(100);
    // A comma or point belongs to the number only when a digit follows it directly. Here a blank
    // follows, so the number ends at 5, while "2,4" above gives 2.4.
    QTest::newRow("a comma that ends the number") << QByteArray("5, 6") << N(5);
    QTest::newRow("a point that ends a sentence") << text::cp("7. Да") << N(7);
    QTest::newRow("units are not equated") << text::cp("1 Гб") << N(1);
    QTest::newRow("no thousands separators") << text::cp("1 050 руб") << N(1);
    QTest::newRow("inside a name") << QByteArray("Nokia 3230") << N(3230);
    // A minus counts as a sign at the start of the value or after a blank. After a letter it is a
    // hyphen, so "LTE-4" gives 4, and a Cyrillic letter has to be recognised as a letter for that
    // as well.
    QTest::newRow("a minus sign") << text::cp("-20 °C") << N(-20);
    QTest::newRow("a minus after a blank") << text::cp("от -20,5") << N(-20.5);
    QTest::newRow("a hyphen after a letter") << QByteArray("LTE-4") << N(4);
    QTest::newRow("a hyphen after a Cyrillic letter") << text::cp("Ж-4") << N(4);
    QTest::newRow("leading zeros") << QByteArray("007") << N(7);
    QTest::newRow("no digit") << text::cp("нет") << N();
    QTest::newRow("a mark") << text::cp("#Да#") << N();
    QTest::newRow("empty") << QByteArray() << N();
    QTest::newRow("a sign alone") << QByteArray("-") << N();
    // 400 digits exceed the largest double, about 1.8e308. The result is infinity, not an empty
    // optional, so such a value still counts as having a number.
    QTest::newRow("too long for a double")
        << QByteArray(400, '9') << N(std::numeric_limits<double>::infinity());
}

void TestListParts::firstNumberOfAValue()
{
    QFETCH(QByteArray, value);
    QFETCH(std::optional<double>, number);
    QCOMPARE(firstNumber(value), number);
}

void TestListParts::rangeHoldsTheValuesWithANumberInIt_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("inside");
    QTest::newRow("within") << QByteArray("100") << QByteArray("200") << text::cp("150 г") << true;
    QTest::newRow("the bounds count")
        << QByteArray("100") << QByteArray("200") << QByteArray("200") << true;
    QTest::newRow("below") << QByteArray("100") << QByteArray("200") << QByteArray("99,9") << false;
    // The bounds are texts too and are read like the values: "1,5" and "1.5" are the same number,
    // and "2 дюйма" is a bound of 2, which 2,1 exceeds.
    QTest::newRow("a bound with a decimal comma")
        << QByteArray("1,5") << QByteArray() << QByteArray("1.5") << true;
    QTest::newRow("a bound with a unit")
        << QByteArray() << text::cp("2 дюйма") << QByteArray("2,1") << false;
    QTest::newRow("only a lower bound")
        << QByteArray("650") << QByteArray() << QByteArray("1800") << true;
    QTest::newRow("a value without a number")
        << QByteArray("0") << QByteArray("1000") << text::cp("нет") << false;
    QTest::newRow("an empty value") << QByteArray() << QByteArray("1000") << QByteArray() << false;
    // Reversed bounds are not swapped. 150 is below the lower bound of 200, so the range holds
    // nothing.
    QTest::newRow("bounds the wrong way round")
        << QByteArray("200") << QByteArray("100") << QByteArray("150") << false;
    // A bound text without a number sets no bound, yet the value must still contain a number to be
    // inside.
    QTest::newRow("no bound: still a number needed")
        << text::cp("от") << QByteArray() << text::cp("нет") << false;
}

void TestListParts::rangeHoldsTheValuesWithANumberInIt()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, value);
    QFETCH(bool, inside);
    QCOMPARE(NumericRange::fromTexts(from, to).contains(value), inside);
}

void TestListParts::tickListsSortByNumbers_data()
{
    QTest::addColumn<TStrings>("values");
    QTest::addColumn<TStrings>("ordered");
    // As text "1050" and "1800" come before "650", because "1" sorts before "6"; by number 650
    // comes first.
    QTest::newRow("prices sorted as text")
        << TStrings{"1050", "1800", "650"} << TStrings{"650", "1050", "1800"};
    QTest::newRow("values without numbers follow in their order")
        << TStrings{"", "____", "2190", "1690"} << TStrings{"1690", "2190", "", "____"};
    // "2,4 TFT" and "2.4 OLED" both count as 2.4, so the sort has to be stable to leave them in
    // this order ahead of 10.
    QTest::newRow("equal numbers keep their order")
        << TStrings{"2,4 TFT", "10", "2.4 OLED"} << TStrings{"2,4 TFT", "2.4 OLED", "10"};
    QTest::newRow("no numbers at all") << TStrings{"b", "a"} << TStrings{"b", "a"};
}

void TestListParts::tickListsSortByNumbers()
{
    QFETCH(TStrings, values);
    QFETCH(TStrings, ordered);
    QCOMPARE(orderByNumbers(values), ordered);
}

void TestListParts::filterJoinsRangesAndTicks()
{
    const QByteArray weight = text::cp("Вес");
    // The three phones differ so that each rule shows: light is 90 and 1050, heavy 150 and 650,
    // and the third has a weight without a number.
    const auto light = phoneWith("light", {weight + text::cp("=90 г"), "Price=1050"});
    const auto heavy = phoneWith("heavy", {weight + text::cp("=150 г"), "Price=650"});
    const auto unknown = phoneWith("unknown", {weight + text::cp("=нет данных"), "Price=1800"});
    const auto passing = [&](const PhoneFilter &filter) {
        QByteArrayList names;
        for (const TPhone *phone : {light.get(), heavy.get(), unknown.get()}) {
            if (filter.passes(*phone))
                names.append(phone->ModelName);
        }
        return names;
    };

    PhoneFilter byRange(true);
    byRange.addField(weight, {}, {}, NumericRange::fromTexts("", "100"));
    // 90 is within the upper bound and 150 is not; a weight without a number fails any range.
    QCOMPARE(passing(byRange), QByteArrayList{"light"});

    PhoneFilter rangeWithoutTicks(true);
    const TStrings weights{text::cp("90 г"), text::cp("150 г"), text::cp("нет данных")};
    // The ticks run parallel to the values. With none set, a range alone decides, so both numeric
    // weights pass a lower bound of 50.
    rangeWithoutTicks.addField(weight, weights, {false, false, false},
                               NumericRange::fromTexts("50", ""));
    QCOMPARE(passing(rangeWithoutTicks), (QByteArrayList{"light", "heavy"}));

    PhoneFilter ticksWithoutRange(true);
    ticksWithoutRange.addField(weight, weights, {false, false, false});
    // The same unticked list without a range lets no phone through.
    QCOMPARE(passing(ticksWithoutRange), QByteArrayList{});

    PhoneFilter rangeAndTicks(true);
    rangeAndTicks.addField(weight, weights, {false, true, true}, NumericRange::fromTexts("50", ""));
    // With both given, a phone must satisfy both: light is in the range but unticked, and the
    // third is ticked but has no number.
    QCOMPARE(passing(rangeAndTicks), QByteArrayList{"heavy"});

    PhoneFilter twoFields(true);
    twoFields.addField(weight, {}, {}, NumericRange::fromTexts("50", ""));
    twoFields.addField("Price", {}, {}, NumericRange::fromTexts("1000", ""));
    // Fields are joined by "and": heavy fails on its price of 650, the third on its weight despite
    // a price of 1800.
    QCOMPARE(passing(twoFields), QByteArrayList{"light"});

    PhoneFilter off(false);
    off.addField(weight, {}, {}, NumericRange::fromTexts("1000", ""));
    // A filter that is switched off passes everyone, although no weight here reaches 1000.
    QCOMPARE(passing(off).size(), 3);
}

void TestListParts::comparisonOrderByValues_data()
{
    QTest::addColumn<QByteArrayList>("values");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<qsizetype>>("order");
    using Order = QList<qsizetype>;
    const QByteArrayList prices{"1800", "650", "", "1050"};
    // The order lists indexes into the input, not ranks: 1, 3, 0, 2 means 650, 1050, 1800 and then
    // the empty value.
    QTest::newRow("numbers by number, empties last") << prices << false << Order{1, 3, 0, 2};
    QTest::newRow("reversed, empties still last") << prices << true << Order{0, 3, 1, 2};
    QTest::newRow("first numbers with units and commas")
        << QByteArrayList{text::cp("2,8 дюйма"), text::cp("1,8 дюйма"), "2.4\""} << false
        << Order{1, 2, 0};
    const QByteArrayList mixed{text::cp("нет"), "100", text::cp("Есть"), "  ", "20"};
    QTest::newRow("numbers, then texts by collation, case ignored")
        << mixed << false << Order{4, 1, 2, 0, 3};
    // Descending turns round the texts and numbers as a whole, so the texts now lead, followed by
    // 100 and 20. The value made of blanks counts as empty and stays last both ways.
    QTest::newRow("mixed, reversed") << mixed << true << Order{0, 2, 1, 4, 3};
    QTest::newRow("marks read as words")
        << QByteArrayList{text::cp("#Нет#"), text::cp("#Да#")} << false << Order{1, 0};
    QTest::newRow("equal values keep their order")
        << QByteArrayList{"5", "5", "5"} << false << Order{0, 1, 2};
    QTest::newRow("nothing") << QByteArrayList{} << false << Order{};
}

void TestListParts::comparisonOrderByValues()
{
    QFETCH(QByteArrayList, values);
    QFETCH(bool, descending);
    QFETCH(QList<qsizetype>, order);
    const std::vector<qsizetype> got = comparisonOrder(values, descending);
    QCOMPARE(QList<qsizetype>(got.begin(), got.end()), order);
}

// The next direction depends on what was last remembered. It is descending only when the same
// field is asked for again over the same models in the same order and the last sort was ascending.
void TestListParts::orderToggleReversesARepeat()
{
    OrderToggle toggle;
    const QByteArrayList models{"A", "B"};
    QVERIFY(!toggle.descendingNext("Weight", models));
    toggle.remember("Weight", false, models);
    QVERIFY(toggle.descendingNext("Weight", models));
    QVERIFY(!toggle.descendingNext("Price", models));
    // The same two models in another order count as a different table, so the sort starts again
    // with ascending.
    QVERIFY(!toggle.descendingNext("Weight", {"B", "A"}));
    toggle.remember("Weight", true, models);
    QVERIFY(!toggle.descendingNext("Weight", models));
}

// This main creates a QCoreApplication without a GUI, so tests that need widgets, fonts or pixmaps
// do not belong in this class.
QTEST_GUILESS_MAIN(TestListParts)
#include "test_listparts.moc"
