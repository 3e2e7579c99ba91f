// The chart pane of the list window: it charts the table's current rows, follows every change of
// the table, keeps its state in the window-layout file, and copies and saves its picture.

#include "tests/support/ListActions.h"

#include "ini/IniFiles.h"
#include "listwindow/ComparisonChart.h"
#include "toolkit/text/Text.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QTest>
#include <QUndoStack>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

// Row order matters here: the tests select blocks that run from Ёмкость down to Вес or Цвет and
// expect those rows next to each other in this order.
const QList<std::pair<QString, QStringList>> Fields{
    {u"Фото"_s, {}}, {u"Ёмкость"_s, {}}, {u"Вес"_s, {}}, {u"Цвет"_s, {}}};

// The values cover the cases the chart must tell apart: a capacity without a number (R), a weight
// with a decimal comma (Q) and a colour row with no number at all. P and Q share a colour, while
// weights differ throughout.
QList<SamplePhone> samplePhones()
{
    return {{u"P"_s, {u"Ёмкость=3000 мАч"_s, u"Вес=120 г"_s, u"Цвет=синий"_s}, {}},
            {u"Q"_s, {u"Ёмкость=2500 мАч"_s, u"Вес=95,5 г"_s, u"Цвет=синий"_s}, {}},
            {u"R"_s, {u"Ёмкость=нет данных"_s, u"Вес=140 г"_s, u"Цвет=красный"_s}, {}}};
}

// Looks the row up by its caption in column 0, starting below the header row, and returns -1 when
// the field is absent. Tests call it again after the table changes instead of keeping a row
// number.
int fieldRow(const TfmList &window, const QString &field)
{
    for (int row = 1; row < window.sgPhone->rowCount(); ++row) {
        if (window.sgPhone->cell(0, row) == text::fromScreen(field))
            return row;
    }
    return -1;
}

// Requires a child of the window with the object name ChartPane; the result is dereferenced at
// once.
ComparisonChart &pane(TfmList &window)
{
    return *window.findChild<ComparisonChart *>(u"ChartPane"_s);
}

// What the pane draws, once the events in hand are done: per chart its title and the labels
// beside its bars from the top down.
QStringList drawn(TfmList &window)
{
    // Lets posted events run first, so that a redraw the pane has queued is finished before its
    // children are read.
    QCoreApplication::processEvents();
    QStringList charts;
    for (QChartView *view : pane(window).findChildren<QChartView *>()) {
        std::vector<const QGraphicsSimpleTextItem *> labels;
        // The scene lists items in stacking order, which says nothing about their place on screen,
        // hence the sort by scene position below. Items that are not simple text are skipped.
        for (const QGraphicsItem *item : view->scene()->items()) {
            if (const auto *label = qgraphicsitem_cast<const QGraphicsSimpleTextItem *>(item))
                labels.push_back(label);
        }
        std::sort(labels.begin(), labels.end(),
                  [](auto *a, auto *b) { return a->scenePos().y() < b->scenePos().y(); });
        QStringList texts;
        for (const QGraphicsSimpleTextItem *label : labels)
            texts << label->text();
        // One chart becomes one string, such as "Вес, г: P — 120 г | Q — 95,5 г", so a single
        // comparison checks title, bar order and values.
        charts << view->chart()->title() + u": "_s + texts.join(u" | "_s);
    }
    return charts;
}

// Collects every label under the pane, shown or not, so a message left over from an earlier state
// would make the exact comparisons fail.
QStringList notes(TfmList &window)
{
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QLabel *label : pane(window).findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// The catalogue is written before the program starts. The result is a table with P as the current
// model in column 1, then Q and R in columns 2 and 3; the carriage return separates the two added
// names.
TfmList &comparing(ListHarness &program)
{
    program.writeFieldCatalogue(Fields);
    TfmList &window = program.start();
    selectModel(window, u"P"_s);
    window.AddChosenModels("Q\rR");
    return window;
}

} // namespace

// Each test builds its own harness from samplePhones(), so no test depends on what another left
// behind or on the order they run in.
class TestChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chartsTheCurrentRow();
    void rowWithoutNumbersSaysSo();
    void severalRowsEachOnTheirOwnScale();
    void followsTheTable();
    void stateRoundTrips();
    void olderLayoutFilesOpenWithTheChartHidden();
    void copiesAndSavesItsPicture_data();
    void copiesAndSavesItsPicture();
};

void TestChart::chartsTheCurrentRow()
{
    ListHarness program(samplePhones());
    TfmList &window = comparing(program);
    QVERIFY(pane(window).isHidden());
    window.sgPhone->setFocus();
    QVERIFY(window.sgPhone->selectCell(1, fieldRow(window, u"Ёмкость"_s)));
    // The key goes to the table, not the pane, which is still hidden: the shortcut has to work
    // from there.
    QTest::keyClick(window.sgPhone, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(window.acChart->isChecked());
    QVERIFY(pane(window).isVisible());
    // R has no number for capacity, so it gets no bar and is named in the note instead. The
    // accessible description still lists all three phones.
    QCOMPARE(drawn(window), QStringList{u"Ёмкость, мАч: P — 3000 мАч | Q — 2500 мАч"_s});
    QCOMPARE(notes(window), QStringList{u"Без числа: R"_s});
    QCOMPARE(pane(window).accessibleDescription(),
             u"Ёмкость, мАч\nP: 3000 мАч\nQ: 2500 мАч\nR: нет данных (нет числа)"_s);
    const auto *values = qobject_cast<QValueAxis *>(
        pane(window).findChild<QChartView *>()->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(values);
    QCOMPARE(values->titleText(), u"мАч"_s);
    // The scale has to include zero, otherwise bar lengths would mislead: from zero, 2500 is drawn
    // at five sixths of 3000.
    QVERIFY(values->min() <= 0 && values->max() >= 3000);
}

void TestChart::rowWithoutNumbersSaysSo()
{
    ListHarness program(samplePhones());
    TfmList &window = comparing(program);
    window.acChart->trigger();
    QVERIFY(window.sgPhone->selectCell(1, fieldRow(window, u"Цвет"_s)));
    QCOMPARE(drawn(window), QStringList{});
    QCOMPARE(notes(window), QStringList{u"«Цвет»: ни в одном значении нет числа"_s});

    // The photo row is never charted: with nothing else, the pane says what to do.
    ListHarness photosOnly(samplePhones());
    // Replaces the catalogue before this second program starts, leaving the table no field to
    // chart.
    photosOnly.writeFieldCatalogue({{u"Фото"_s, {}}});
    TfmList &photos = photosOnly.start();
    photos.acChart->trigger();
    QCOMPARE(drawn(photos), QStringList{});
    QCOMPARE(notes(photos),
             QStringList{u"Выберите в таблице строку, значения которой показать на графике"_s});
}

void TestChart::severalRowsEachOnTheirOwnScale()
{
    ListHarness program(samplePhones());
    TfmList &window = comparing(program);
    window.acChart->trigger();
    const int first = fieldRow(window, u"Ёмкость"_s);
    // The block is given as left, top, right, bottom. It spans only columns 1 and 2, yet R from
    // column 3 is expected in the weight chart: the selection picks rows, and a row is charted
    // across all its phones.
    QVERIFY(window.sgPhone->setSelection({1, first, 2, first + 1}));
    QCOMPARE(drawn(window), (QStringList{u"Ёмкость, мАч: P — 3000 мАч | Q — 2500 мАч"_s,
                                         u"Вес, г: P — 120 г | Q — 95,5 г | R — 140 г"_s}));
    QStringList units;
    for (QChartView *view : pane(window).findChildren<QChartView *>())
        units << qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Horizontal).value(0))
                     ->titleText();
    QCOMPARE(units, (QStringList{u"мАч"_s, u"г"_s}));
}

void TestChart::followsTheTable()
{
    ListHarness program(samplePhones());
    TfmList &window = comparing(program);
    window.acChart->trigger();
    QVERIFY(window.sgPhone->selectCell(2, fieldRow(window, u"Вес"_s)));
    QCOMPARE(drawn(window), QStringList{u"Вес, г: P — 120 г | Q — 95,5 г | R — 140 г"_s});

    // The current model changes.
    selectModel(window, u"R"_s);
    // R takes over column 1 but also stays among the chosen phones, so it is charted twice.
    QCOMPARE(drawn(window), QStringList{u"Вес, г: R — 140 г | Q — 95,5 г | R — 140 г"_s});
    // A chosen phone is removed.
    QVERIFY(window.sgPhone->selectCell(2, fieldRow(window, u"Вес"_s)));
    // Removal acts on the column of the current cell, so column 2 is selected first to take out Q.
    window.acRemovePhone->trigger();
    QCOMPARE(drawn(window), QStringList{u"Вес, г: R — 140 г | R — 140 г"_s});
    // One is added.
    window.AddChosenModels("P");
    QCOMPARE(drawn(window), QStringList{u"Вес, г: R — 140 г | R — 140 г | P — 120 г"_s});
    // Ordered by the row, and the order undone.
    QVERIFY(window.sgPhone->selectCell(2, fieldRow(window, u"Вес"_s)));
    window.acOrderByRow->trigger();
    // The chosen phones are sorted by weight, 120 before 140, while the current model keeps its
    // first place.
    QCOMPARE(drawn(window), QStringList{u"Вес, г: R — 140 г | P — 120 г | R — 140 г"_s});
    window.UndoStack->undo();
    QCOMPARE(drawn(window), QStringList{u"Вес, г: R — 140 г | R — 140 г | P — 120 г"_s});
    // The field choice rebuilds the rows; the chart follows the current row.
    window.RebuildTable();
    QVERIFY(window.sgPhone->selectCell(1, fieldRow(window, u"Ёмкость"_s)));
    QCOMPARE(drawn(window), QStringList{u"Ёмкость, мАч: P — 3000 мАч"_s});
    // Both columns holding R lack a capacity number, and the note names each of them without
    // merging duplicates.
    QCOMPARE(notes(window), QStringList{u"Без числа: R, R"_s});
    // Only the differences: a hidden row in a selected block is left out.
    QVERIFY(window.sgPhone->setSelection(
        {1, fieldRow(window, u"Ёмкость"_s), 1, fieldRow(window, u"Цвет"_s)}));
    window.acOnlyDifferences->trigger();
    // Capacity and weight give the two charts; colour holds no number, so it cannot add a third.
    QCOMPARE(drawn(window).size(), 2);
    // Hiding the pane keeps what it charts.
    window.acChart->trigger();
    QVERIFY(pane(window).isHidden());
    window.acChart->trigger();
    QCOMPARE(drawn(window).size(), 2);
}

void TestChart::stateRoundTrips()
{
    ListHarness program(samplePhones());
    TfmList &window = comparing(program);
    window.acChart->trigger();
    QVERIFY(window.sgPhone->setSelection(
        {1, fieldRow(window, u"Ёмкость"_s), 1, fieldRow(window, u"Вес"_s)}));
    // The layout is checked after closing, and the rows are stored by field name under keys
    // numbered from 1, with their count beside them.
    program.closeProgram();
    QCOMPARE(layoutValue(program, u"график"_s), u"1"_s);
    QCOMPARE(layoutValue(program, u"график_строк"_s), u"2"_s);
    QCOMPARE(layoutValue(program, u"график_строка_1"_s), u"Ёмкость"_s);
    QCOMPARE(layoutValue(program, u"график_строка_2"_s), u"Вес"_s);

    TfmList &restored = program.restartProgram();
    QVERIFY(restored.acChart->isChecked());
    QCOMPARE(drawn(restored).size(), 2);
    // Second round with the pane switched off, to show that 0 is written and read back as well.
    restored.acChart->trigger();
    program.closeProgram();
    QCOMPARE(layoutValue(program, u"график"_s), u"0"_s);
    QVERIFY(!program.restartProgram().acChart->isChecked());
}

void TestChart::olderLayoutFilesOpenWithTheChartHidden()
{
    ListHarness program(samplePhones());
    comparing(program);
    program.closeProgram();
    // Splitting at the line feed leaves each carriage return at the end of its line, so joining
    // restores the same line endings.
    QList<QByteArray> lines = program.read(u"config_all.ini"_s).split('\n');
    // One prefix covers the state key, the row count and the numbered row keys. It is compared as
    // encoded bytes because the file is read raw.
    lines.removeIf([](const QByteArray &line) { return line.startsWith(text::cp("график")); });
    program.write(u"config_all.ini"_s, lines.join('\n'));
    TfmList &older = program.restartProgram();
    QVERIFY(!older.acChart->isChecked());
    QVERIFY(pane(older).isHidden());

    // A damaged count reads no more keys than it can use.
    program.closeProgram();
    // Starts again from the stripped lines, so the inserted keys occur once. The count claims two
    // billion rows while no row key exists, and the program must still start with the chart
    // switched on.
    program.write(u"config_all.ini"_s,
                  lines.join('\n').replace(text::cp("[окна_1]\r\n"),
                                           text::cp("[окна_1]\r\nграфик=1\r\n"
                                                    "график_строк=2000000000\r\n")));
    QVERIFY(program.restartProgram().acChart->isChecked());
}

// chosenType is the index of the file filter picked in the dialog, 0 for PNG and 1 for SVG. It
// decides only when the typed name has no extension: "chart" with 1 gives chart.svg, but
// "chart.png" with 1 stays a PNG. The typed letter case is kept. The start column holds the first
// bytes expected in the file.
void TestChart::copiesAndSavesItsPicture_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosenType");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("png by type") << u"chart"_s << 0 << u"chart.png"_s << QByteArray("\x89PNG");
    QTest::newRow("svg by type") << u"chart"_s << 1 << u"chart.svg"_s << QByteArray("<?xml");
    QTest::newRow("typed svg wins") << u"chart.SVG"_s << 0 << u"chart.SVG"_s << QByteArray("<?xml");
    QTest::newRow("typed png wins")
        << u"chart.png"_s << 1 << u"chart.png"_s << QByteArray("\x89PNG");
}

void TestChart::copiesAndSavesItsPicture()
{
    QFETCH(QString, typed);
    QFETCH(int, chosenType);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    ListHarness program(samplePhones());
    TfmList &window = comparing(program);
    window.acChart->trigger();
    QVERIFY(window.sgPhone->selectCell(1, fieldRow(window, u"Вес"_s)));
    QCOMPARE(drawn(window).size(), 1);

    // Emptied first, so an image found later can only come from this copy.
    QApplication::clipboard()->clear();
    pane(window).setFocus();
    QTest::keyClick(&pane(window), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    // The picture has the size of the widget holding the chart rows, which is the measure here,
    // not the pane around it.
    QCOMPARE(copied.size(), pane(window).findChild<QWidget *>(u"ChartRows"_s)->size());

    // The dialog's answers are queued before the action runs, since the save asks for them while
    // it is being triggered.
    program.dialogs.saveAnswers.push_back(program.appDir() + typed);
    program.dialogs.chosenFilters.push_back(chosenType);
    pane(window).acSaveChart->trigger();
    QCOMPARE(program.errors.messages, QStringList{});
    QVERIFY(program.read(written).startsWith(start));
    if (start == "<?xml")
        QVERIFY(program.read(written).contains(">Вес, г</text>")); // text, not a picture of it
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"
