// The list window's numeric ranges in the filter, the order of the comparison, its context
// menus, the undo of comparison changes and the marks of compared phones.

#include "tests/support/ListHarness.h"

#include "listwindow/CheckList.h"
#include "listwindow/RangeStrip.h"
#include "toolkit/Text.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList listNames(const TfmList &window)
{
    QStringList names;
    for (int row = 1; row < window.sgList->rowCount(); ++row)
        names.append(text::toScreen(window.sgList->cell(1, row)));
    return names;
}

QStringList itemTexts(const TCheckListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(text::toScreen(list.text(i)));
    return texts;
}

void toggle(TCheckListBox &list, int index)
{
    list.setFocus();
    list.setCurrentRow(index);
    QTest::keyClick(&list, Qt::Key_Space);
}

void typeBound(QLineEdit &edit, const QString &bound)
{
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, bound);
    QTest::keyClick(&edit, Qt::Key_Return);
}

// The price rows come first in every phone (the harness gives each one); a later line of the
// same name is the one that counts.
const QList<SamplePhone> Weighed{
    {u"Light"_s, {u"Вес=90 г"_s, u"Экран=1,8\""_s, u"Цена нового=650"_s}, {}},
    {u"Middle"_s, {u"Вес=102,5 г"_s, u"Экран=2.4\""_s, u"Цена нового=1050"_s}, {}},
    {u"Heavy"_s, {u"Вес=150 г"_s, u"Экран=2,8\""_s, u"Цена нового=2500"_s}, {}},
    {u"Unknown"_s, {u"Вес=нет данных"_s, u"Цена нового=____"_s}, {}}};

} // namespace

class TestCompareFeatures : public QObject {
    Q_OBJECT
private slots:
    void rangesFilterByTheFirstNumber_data();
    void rangesFilterByTheFirstNumber();
    void rangeWaitsForItsFieldAndTheSwitch();
    void tickListsShowValuesByNumber();
};

void TestCompareFeatures::rangesFilterByTheFirstNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("up to") << u"Вес"_s << QString() << u"110"_s
                           << QStringList{u"Light"_s, u"Middle"_s};
    QTest::newRow("a decimal comma bound")
        << u"Вес"_s << u"102,5"_s << QString() << QStringList{u"Heavy"_s, u"Middle"_s};
    QTest::newRow("decimal commas and points in the values")
        << u"Экран"_s << u"2"_s << u"2,5"_s << QStringList{u"Middle"_s};
    QTest::newRow("no number passes no range")
        << u"Вес"_s << u"0"_s << QString() << QStringList{u"Heavy"_s, u"Light"_s, u"Middle"_s};
    QTest::newRow("a price row") << u"Цена нового"_s << u"1000"_s << u"2000"_s
                                 << QStringList{u"Middle"_s};
    QTest::newRow("nothing inside") << u"Вес"_s << u"200"_s << QString() << QStringList{u""_s};
}

void TestCompareFeatures::rangesFilterByTheFirstNumber()
{
    QFETCH(QString, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, listed);
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}},
                                 {u"Цена нового"_s, {u"1050"_s, u"2500"_s, u"650"_s}},
                                 {u"Вес"_s, {u"102,5 г"_s, u"150 г"_s, u"90 г"_s}},
                                 {u"Экран"_s, {u"1,8\""_s, u"2.4\""_s, u"2,8\""_s}}});
    TfmList &window = program.start();
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    const int index = window.clb2->indexOf(text::fromScreen(field));
    toggle(*window.clb2, index);
    QVERIFY(window.RangeStrip1->isEnabled());
    if (!from.isEmpty())
        typeBound(*window.RangeStrip1->edRangeFrom, from);
    if (!to.isEmpty())
        typeBound(*window.RangeStrip1->edRangeTo, to);
    QCOMPARE(listNames(window), listed);
}

void TestCompareFeatures::rangeWaitsForItsFieldAndTheSwitch()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {u"150 г"_s, u"90 г"_s}}});
    TfmList &window = program.start();
    const QStringList all{u"Heavy"_s, u"Light"_s, u"Middle"_s, u"Unknown"_s};

    // The photo field's values carry no number: its range cannot be set.
    window.clb2->setCurrentRow(0);
    QVERIFY(!window.RangeStrip1->isEnabled());

    window.clb2->setCurrentRow(1);
    typeBound(*window.RangeStrip1->edRangeTo, u"100"_s);
    QCOMPARE(listNames(window), all);
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(listNames(window), all);
    toggle(*window.clb2, 1);
    QCOMPARE(listNames(window), QStringList{u"Light"_s});

    // Each field keeps its own range; selecting another field shows that one's.
    window.clb2->setCurrentRow(0);
    QCOMPARE(window.RangeStrip1->edRangeTo->text(), QString());
    window.clb2->setCurrentRow(1);
    QCOMPARE(window.RangeStrip1->edRangeTo->text(), u"100"_s);

    // Emptied, the range limits nothing; the field's tick still asks for a value.
    typeBound(*window.RangeStrip1->edRangeTo, {});
    QCOMPARE(listNames(window), (QStringList{u"Middle"_s, u"Unknown"_s}));
}

void TestCompareFeatures::tickListsShowValuesByNumber()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue(
        {{u"Цена нового"_s, {u""_s, u"____"_s, u"1050"_s, u"1800"_s, u"650"_s}}});
    TfmList &window = program.start();
    QCOMPARE(itemTexts(*window.ValueList(0)),
             (QStringList{u"650"_s, u"1050"_s, u"1800"_s, u""_s, u"____"_s}));
}

QTEST_MAIN(TestCompareFeatures)
#include "test_comparefeatures.moc"
