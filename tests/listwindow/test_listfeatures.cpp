// The comparison table's differences, copying, fitted columns, what screen readers read of it,
// and its pictures on a high-density screen.

#include "tests/support/GridActions.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/ListActions.h"

#include "app/MAIN.h"
#include "catalogue/PhotoCache.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/ComparisonDrawing.h"
#include "toolkit/text/Text.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Rows are named by their field, the text in column 0, so the tests can compare lists of names
// instead of row numbers. Row 0, which holds the model names, is asked as well; its corner cell is
// blank, so if it passed, the result would gain an empty string and the comparison would fail.
QStringList fieldsWhere(const TfmList &window, const std::function<bool(int row)> &test)
{
    QStringList fields;
    for (int row = 0; row < window.sgPhone->rowCount(); ++row) {
        if (test(row))
            fields.append(text::toScreen(window.sgPhone->cell(0, row)));
    }
    return fields;
}

// A field counts as marked as soon as one of its cells is, whichever column that is. The scan
// starts at column 0, so a mark on a field name would show up here too. The answer is the drawing
// object's decision, not the pixels; markedValuesAreDrawnWithABar covers the painting.
QStringList markedFields(const TfmList &window)
{
    return fieldsWhere(window, [&](int row) {
        for (int col = 0; col < window.sgPhone->colCount(); ++col) {
            if (window.Drawing().marksDifference(col, row))
                return true;
        }
        return false;
    });
}

// A hidden row keeps its place and its text in the grid, which is why its name can still be read
// from column 0.
QStringList hiddenFields(const TfmList &window)
{
    return fieldsWhere(window, [&](int row) { return window.sgPhone->isRowHidden(row); });
}

// Gives the keys in the order ReadSection returns them, and differenceStateRoundTrips relies on
// that order. The Cyrillic section name is converted with text::cp for the lookup, and each key is
// converted back with text::toScreen.
QStringList sectionKeys(const ListHarness &program)
{
    const TIniFile ini(program.appDir() + u"config_all.ini"_s);
    QStringList keys;
    for (const QByteArray &key : ini.ReadSection(text::cp("окна_1")))
        keys.append(text::toScreen(key));
    return keys;
}

// Sends a real Ctrl+C to the widget and returns what reached the clipboard. The clipboard outlives
// a single copy, so it is cleared first: if the key did nothing, the result is empty rather than
// the text of an earlier copy.
QString copied(QWidget *focus)
{
    QApplication::clipboard()->clear();
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

} // namespace

// The tests share no members: each builds its own ListHarness with its own phones, so none depends
// on what another left behind. A slot whose name ends in _data supplies the rows with which Qt
// Test runs the slot of the same name.
class TestListFeatures : public QObject {
    Q_OBJECT
private slots:
    void differences_data();
    void differences();
    void differencesFollowTheTable();
    void markedValuesAreDrawnWithABar();
    void differenceStateRoundTrips();
    void olderLayoutFilesOpenWithDifferencesOff();
    void copyTable_data();
    void copyTable();
    void copyPhotoView();
    void fitColumns();
    void accessibleTableCells();
    void highDensityScreen();
};

// The photo row appears in none of the expected lists: it is neither marked nor hidden, even where
// the phones agree on the rest. The values streamed into a row must follow the order in which the
// columns are added here.
void TestListFeatures::differences_data()
{
    QTest::addColumn<QList<SamplePhone>>("phones");
    QTest::addColumn<QStringList>("compared"); // column 1 first
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("hidden");
    const QStringList same{u"A=1"_s, u"B=2"_s, u"C=3"_s};
    // Q is in the catalogue but not in the table, so P has nothing to differ from: no mark, and no
    // hidden row either.
    QTest::newRow("one phone") << QList<SamplePhone>{{u"P"_s, {u"A=1"_s}, {}}, {u"Q"_s, {}, {}}}
                               << QStringList{u"P"_s} << QStringList{} << QStringList{};
    QTest::newRow("the same model twice")
        << QList<SamplePhone>{{u"P"_s, same, {}}} << QStringList{u"P"_s, u"P"_s} << QStringList{}
        << QStringList{u"A"_s, u"B"_s, u"C"_s};
    // A differs by the case of its first letter alone. Neither phone has B or C, and two missing
    // values count as equal, so those rows are hidden.
    QTest::newRow("letter case counts")
        << QList<SamplePhone>{{u"P"_s, {u"A=да"_s}, {}}, {u"Q"_s, {u"A=Да"_s}, {}}}
        << QStringList{u"P"_s, u"Q"_s} << QStringList{u"A"_s} << QStringList{u"B"_s, u"C"_s};
    QTest::newRow("Latin letter case counts")
        << QList<SamplePhone>{{u"P"_s, {u"A=Black"_s, u"B=GSM 900"_s, u"C=mp3"_s}, {}},
                              {u"Q"_s, {u"A=black"_s, u"B=GSM 900"_s, u"C=MP3"_s}, {}}}
        << QStringList{u"P"_s, u"Q"_s} << QStringList{u"A"_s, u"C"_s} << QStringList{u"B"_s};
    // A is the same mark in both phones. B differs by the space after the mark, and C sets a mark
    // against the plain word, so equal wording is not enough to agree.
    QTest::newRow("marks compare as drawn")
        << QList<SamplePhone>{{u"P"_s, {u"A=#Да#"_s, u"B=#Да# x"_s, u"C=#Да#"_s}, {}},
                              {u"Q"_s, {u"A=#Да#"_s, u"B=#Да#x"_s, u"C=Да"_s}, {}}}
        << QStringList{u"P"_s, u"Q"_s} << QStringList{u"B"_s, u"C"_s} << QStringList{u"A"_s};
    QTest::newRow("a missing value differs")
        << QList<SamplePhone>{{u"P"_s, same, {}}, {u"Q"_s, {u"A=1"_s, u"B=2"_s}, {}}}
        << QStringList{u"P"_s, u"Q"_s} << QStringList{u"C"_s} << QStringList{u"A"_s, u"B"_s};
    // P and Q agree on B with 2 and only R has 9, so comparing just the first two columns would
    // miss the difference.
    QTest::newRow("the third phone differs")
        << QList<SamplePhone>{{u"P"_s, same, {}},
                              {u"Q"_s, same, {}},
                              {u"R"_s, {u"A=1"_s, u"B=9"_s, u"C=3"_s}, {}}}
        << QStringList{u"P"_s, u"Q"_s, u"R"_s} << QStringList{u"B"_s}
        << QStringList{u"A"_s, u"C"_s};
}

void TestListFeatures::differences()
{
    QFETCH(QList<SamplePhone>, phones);
    QFETCH(QStringList, compared);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, hidden);
    ListHarness program(phones);
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    compare(window, compared.first(), compared.mid(1));

    QCOMPARE(markedFields(window), QStringList{});
    QCOMPARE(hiddenFields(window), QStringList{});
    // Both keys are sent to the phone list, so they must work without the focus being in the
    // table. Marking leaves the rows in place; hiding is a separate switch.
    QTest::keyClick(window.sgList, Qt::Key_F9);
    QVERIFY(window.acDifferences->isChecked());
    QCOMPARE(markedFields(window), marked);
    QCOMPARE(hiddenFields(window), QStringList{});
    QTest::keyClick(window.sgList, Qt::Key_F9, Qt::ShiftModifier);
    QVERIFY(window.acOnlyDifferences->isChecked());
    QCOMPARE(hiddenFields(window), hidden);
    // Only the value cells of the compared phones are marked.
    for (const int row : {0, 1, 2, 3, 4}) {
        // Column 0 holds the field names. With n phones the value columns are 1 to n, so n + 1 is
        // one past the last: for two phones column 3 is asked, which the table does not have, and
        // the answer must still be no.
        QVERIFY(!window.Drawing().marksDifference(0, row));
        QVERIFY(!window.Drawing().marksDifference(int(compared.size()) + 1, row));
    }
    QTest::keyClick(window.sgList, Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(hiddenFields(window), QStringList{});
}

void TestListFeatures::differencesFollowTheTable()
{
    ListHarness program({{u"P"_s, {u"A=1"_s}, {}}, {u"Q"_s, {u"A=2"_s}, {}}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    // P beside itself agrees in each field, so hiding takes away A, B and C together.
    compare(window, u"P"_s, {u"P"_s});
    // Only the hiding action is triggered: it does not need marking to be turned on first.
    window.acOnlyDifferences->trigger();
    QCOMPARE(hiddenFields(window), (QStringList{u"A"_s, u"B"_s, u"C"_s}));

    // Choosing Q in the list replaces the phone in column 1. A is now 2 against 1, so its row must
    // come back without the action being triggered again.
    selectModel(window, u"Q"_s);
    QCOMPARE(hiddenFields(window), (QStringList{u"B"_s, u"C"_s}));
    // Removing the chosen column leaves one phone: nothing is hidden.
    window.sgPhone->setFocus();
    // Column 2 is the added phone, and row 2 is A, which is in view while B and C are hidden.
    // Ctrl+Delete removes the column of the current cell.
    QVERIFY(window.sgPhone->selectCell(2, 2));
    QTest::keyClick(window.sgPhone, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(window.sgPhone->colCount(), 2);
    QCOMPARE(hiddenFields(window), QStringList{});
    // A new field choice rebuilds the rows: they are hidden again where the phones agree.
    window.AddChosenModels("P");
    window.RebuildTable();
    QCOMPARE(hiddenFields(window), (QStringList{u"B"_s, u"C"_s}));
}

void TestListFeatures::markedValuesAreDrawnWithABar()
{
    // A is 1 against 9 and B is 2 in both, so one row must carry the bar and the other must not.
    ListHarness program({{u"P"_s, {u"A=1"_s, u"B=2"_s}, {}}, {u"Q"_s, {u"A=9"_s, u"B=2"_s}, {}}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    compare(window, u"P"_s, {u"Q"_s});
    window.acDifferences->trigger();
    const QImage image = window.sgPhone->viewport()->grab().toImage();
    const QColor bar(200, 0, 120);
    const auto leftEdge = [&](int col, int row) {
        const QRect cell = window.sgPhone->cellRect(col, row);
        return QColor(image.pixel(cell.left(), cell.center().y()));
    };
    QCOMPARE(leftEdge(1, 2), bar); // A differs, on a white row
    QCOMPARE(leftEdge(2, 2), bar);
    QVERIFY(leftEdge(1, 3) != bar); // B agrees, on an aqua row
    // The row of A differs, yet the field name in front of it gets no bar.
    QVERIFY(leftEdge(0, 2) != bar);
}

// Three runs of one harness: the first stores both switches as 0, the second turns them on and
// stores 1, and the third must open with them on. The stored values are read after closeProgram,
// when the layout has been written.
void TestListFeatures::differenceStateRoundTrips()
{
    ListHarness program({{u"P"_s, {u"A=1"_s}, {}}, {u"Q"_s, {u"A=2"_s}, {}}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    compare(window, u"P"_s, {u"Q"_s});
    program.closeProgram();
    QCOMPARE(layoutValue(program, u"различия"_s), u"0"_s);
    QCOMPARE(layoutValue(program, u"только_различия"_s), u"0"_s);

    TfmList &restored = program.restartProgram();
    QVERIFY(!restored.acDifferences->isChecked());
    restored.acDifferences->trigger();
    restored.acOnlyDifferences->trigger();
    program.closeProgram();
    const QStringList keys = sectionKeys(program);
    // The two keys must follow the last phone directly and in this order. If phones_2 were absent,
    // indexOf would give -1 and mid(-1, 3) at most two keys, so the comparison would still fail.
    QCOMPARE(keys.mid(keys.indexOf(u"phones_2"_s), 3),
             (QStringList{u"phones_2"_s, u"различия"_s, u"только_различия"_s}));
    QCOMPARE(layoutValue(program, u"различия"_s), u"1"_s);
    QCOMPARE(layoutValue(program, u"только_различия"_s), u"1"_s);

    TfmList &again = program.restartProgram();
    QVERIFY(again.acDifferences->isChecked());
    QVERIFY(again.acOnlyDifferences->isChecked());
    // The restored switches must act on the restored table, not just appear checked: A is 1
    // against 2 and is marked, while B and C are missing in both phones and are hidden.
    QCOMPARE(markedFields(again), QStringList{u"A"_s});
    QCOMPARE(hiddenFields(again), (QStringList{u"B"_s, u"C"_s}));
}

void TestListFeatures::olderLayoutFilesOpenWithDifferencesOff()
{
    ListHarness program({{u"P"_s, {u"A=1"_s}, {}}, {u"Q"_s, {u"A=2"_s}, {}}});
    program.writeFieldCatalogue(FourFields);
    // The section names the two phones but has neither of the difference keys, so the defaults
    // decide.
    program.write(u"config_all.ini"_s, cp("[окна]\r\nкол-во=1\r\n[окна_1]\r\nтип=1\r\n"
                                          "winstate=1\r\nphones_count=2\r\nphones_1=P\r\n"
                                          "phones_2=Q\r\n"));
    TfmList &window = program.start();
    QCOMPARE(window.sgPhone->colCount(), 3);
    QVERIFY(!window.acDifferences->isChecked());
    QVERIFY(!window.acOnlyDifferences->isChecked());
    // B and C agree here and would be hidden if the switch had come up on, so the empty list does
    // test the default.
    QCOMPARE(hiddenFields(window), QStringList{});
}

// A Range lists left column, top row, right column and bottom row: {2, 3, 2, 4} is column 2 from B
// down to C. In the copied text a tab parts the columns and a line break parts the rows, with none
// after the last row.
void TestListFeatures::copyTable_data()
{
    QTest::addColumn<TStringGrid::Range>("selection");
    QTest::addColumn<bool>("onlyDifferences");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one cell: the whole table")
        << TStringGrid::Range{1, 2, 1, 2} << false
        << u"\tP\tQ\nФото\t\t\nA\tДа есть\tНет\nB\t2\t2\nC\tx y\t"_s;
    // The block alone would be 2 and an empty value. The model name above it and the field names
    // beside it are added, so the pasted text still says what it holds.
    QTest::newRow("a block with the names in front")
        << TStringGrid::Range{2, 3, 2, 4} << false << u"\tQ\nB\t2\nC\t"_s;
    // B is 2 in both phones and drops out of the text as well as the view; the photo row stays.
    QTest::newRow("hidden rows are left out") << TStringGrid::Range{1, 2, 1, 2} << true
                                              << u"\tP\tQ\nФото\t\t\nA\tДа есть\tНет\nC\tx y\t"_s;
}

void TestListFeatures::copyTable()
{
    QFETCH(TStringGrid::Range, selection);
    QFETCH(bool, onlyDifferences);
    QFETCH(QString, expected);
    // The # signs of a mark are not copied, only its word. The tab inside C becomes a space, since
    // a tab in the text would split the value into two columns when pasted.
    ListHarness program({{u"P"_s, {u"A=#Да# есть"_s, u"B=2"_s, u"C=x\ty"_s}, {}},
                         {u"Q"_s, {u"A=#Нет#"_s, u"B=2"_s}, {}}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    compare(window, u"P"_s, {u"Q"_s});
    window.acOnlyDifferences->setChecked(onlyDifferences);
    QVERIFY(window.sgPhone->setSelection(selection));
    QCOMPARE(copied(window.sgPhone), expected);
}

void TestListFeatures::copyPhotoView()
{
    ListHarness program({{u"Alpha"_s, {}, {}}, {u"Beta"_s, {}, {}}, {u"Gamma"_s, {}, {}}});
    TfmList &window = program.start();
    QTest::keyClick(window.sgList, Qt::Key_F12);
    QVERIFY(window.sgPhoneVid->isVisible());
    // Cells 0 and 1 of the first row. The photo view copies names only, one to a line, with no
    // headings or tabs.
    QVERIFY(window.sgPhoneVid->setSelection({0, 0, 1, 0}));
    QCOMPARE(copied(window.sgPhoneVid), u"Alpha\nBeta"_s);
    // An edit box still copies its own selected text.
    window.edFind->setFocus();
    // Setting the text drops a selection, so the selection is made afterwards. Its three
    // characters are «Nok», and the clipboard is cleared so that the names copied above cannot be
    // mistaken for a result.
    window.edFind->setText(u"Nokia"_s);
    window.edFind->setSelection(0, 3);
    QApplication::clipboard()->clear();
    QTest::keyClick(window.edFind, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"Nok"_s);
}

void TestListFeatures::fitColumns()
{
    ListHarness program({{u"A rather long model name"_s, {u"A=#Да# есть"_s}, {}},
                         {u"Q"_s, {u"A=#Да##Нет#"_s, u"B=short"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {}},
                                 {u"A"_s, {}},
                                 {u"B"_s, {}},
                                 {u"A field name wider than the others"_s, {}}});
    TfmList &window = program.start();
    compare(window, u"Q"_s, {u"A rather long model name"_s});
    // Widths in the table are measured with fractions and rounded up, for example 120.3 to 121;
    // cutting the fraction off would leave the column narrower than its text.
    const QFontMetricsF metrics(window.sgPhone->font());

    doubleClickAt(*window.sgList, headerLine(*window.sgList, 1));
    // The compared model's name leaves room for its mark (a 14-pixel box, 2 pixels each side).
    QCOMPARE(window.sgList->colWidth(1),
             QFontMetrics(window.sgList->font()).horizontalAdvance(u"A rather long model name"_s) +
                 4 + 18);

    TStringGrid &table = *window.sgPhone;
    doubleClickAt(table, headerLine(table, 0));
    QCOMPARE(table.colWidth(0),
             int(std::ceil(metrics.horizontalAdvance(u"A field name wider than the others"_s))));
    // A mark takes 16 pixels from either side of the text: the column holds the mark and the
    // whole text beside it on one line.
    doubleClickAt(table, headerLine(table, 2));
    const int text = int(std::ceil(metrics.horizontalAdvance(u"A rather long model name"_s)));
    // The space before «есть» is measured too, as it is part of the text beside the mark. Which of
    // the two widths is larger depends on the font, so the expected width is the greater one.
    const int marked = 2 * 16 + int(std::ceil(metrics.horizontalAdvance(u" есть"_s)));
    QCOMPARE(table.colWidth(2), std::max(text, marked));
    // Two marks and no text: room for both side by side.
    doubleClickAt(table, headerLine(table, 1));
    QCOMPARE(table.colWidth(1),
             std::max(4 * 16, int(std::ceil(metrics.horizontalAdvance(u"short"_s)))));
    // A rebuild keeps the fitted widths, as it keeps dragged ones.
    const int fitted = table.colWidth(0);
    window.RebuildTable();
    QCOMPARE(table.colWidth(0), fitted);
}

void TestListFeatures::accessibleTableCells()
{
    ListHarness program({{u"P"_s, {u"A=#Да# есть"_s, u"B=#Нет#"_s}, {}}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window.sgPhone);
    QVERIFY(iface && iface->tableInterface());
    QAccessibleTableInterface *table = iface->tableInterface();
    // The accessible table takes the row first, while the grid's own cell and cellRect take the
    // column first. Headings count as ordinary cells here: row 0 holds the models and column 0 the
    // fields.
    const auto read = [&](int row, int col) {
        return table->cellAt(row, col)->text(QAccessible::Name);
    };
    QCOMPARE(read(0, 1), u"P"_s);
    // P has no photo, and its photo cell reads as the field name. Marks read as their words,
    // without the # signs.
    QCOMPARE(read(1, 1), u"Фото"_s);
    QCOMPARE(read(2, 1), u"Да есть"_s);
    QCOMPARE(read(3, 1), u"Нет"_s);
    QCOMPARE(read(2, 0), u"A"_s);
    // A reader that moves to a value can announce its field and its model: the row heading comes
    // from column 0 and the column heading from row 0.
    QCOMPARE(table->cellAt(2, 1)->tableCellInterface()->rowHeaderCells().value(0)->text(
                 QAccessible::Name),
             u"A"_s);
    QCOMPARE(table->cellAt(2, 1)->tableCellInterface()->columnHeaderCells().value(0)->text(
                 QAccessible::Name),
             u"P"_s);
}

// Run with QT_SCALE_FACTOR=2 (ctest runs it so as well): the marks are drawn at the screen's
// resolution rather than enlarged, a photo that fits covers its natural size in
// device-independent pixels, and one scaled down to fit is decoded at twice the size drawn.
void TestListFeatures::highDensityScreen()
{
    const QSize photoSize(40, 30);
    ListHarness program(
        {{u"P"_s, {u"A=#Да#"_s, u"B=#Нет#"_s}, solidJpeg(photoSize, QColor(0, 0, 255))},
         {u"Q"_s, {}, solidJpeg(QSize(800, 600), QColor(0, 0, 255))}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    const qreal ratio = window.devicePixelRatioF();
    // The positions and sizes below are worked out for a ratio of exactly 2, so the test is
    // skipped on other screens.
    if (ratio != 2)
        QSKIP("needs a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2)");
    window.AddChosenModels("Q");
    // 121 less a 3-pixel margin on each side leaves the 115 pixels of room used below.
    window.sgPhone->setColWidth(2, 121);

    // The first grab comes before the wait for the photo cache, and its picture is dropped. Only
    // the second, taken once the prefetch has finished, is examined.
    window.sgPhone->viewport()->grab();
    PhotoCache::instance().waitForPrefetch();
    const QImage image = window.sgPhone->viewport()->grab().toImage();
    QCOMPARE(image.devicePixelRatio(), 2.0);
    // cellRect gives device-independent pixels, but QImage::pixel and copy count the pixels of the
    // screen, so positions are doubled before use.
    const auto device = [](const QPoint &p) {
        return p * 2;
    };

    // The tick as drawn on the screen against the small picture enlarged pixel by pixel.
    const QPoint tick = window.sgPhone->cellRect(1, 2).topLeft() + QPoint(3, 3);
    const QImage drawn = image.copy(QRect(device(tick), QSize(26, 26)));
    // QImage treats images of different formats as unequal, so without the conversion the
    // comparison below would succeed whatever was drawn.
    const QImage enlarged =
        ComparisonDrawing::yesMark().scaled(26, 26).convertToFormat(drawn.format());
    QCOMPARE(QColor(drawn.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(drawn.pixel(25, 25)), QColor(Qt::black));
    // The outline is one device-independent pixel thick, so it covers screen pixels 0 and 1, and
    // the inside starts at 2.
    QCOMPARE(QColor(drawn.pixel(1, 1)), QColor(Qt::black));
    QCOMPARE(QColor(drawn.pixel(2, 2)), QColor(Qt::white));
    QVERIFY(drawn != enlarged);

    const QPoint photo = window.sgPhone->cellRect(1, 1).topLeft() + QPoint(3, 3);
    // JPEG is lossy, so the colour is tested within limits instead of for exact equality. The
    // limit on red rules out white, whose blue is high as well.
    const auto isBlue = [&](const QPoint &p) {
        return qBlue(image.pixel(p)) > 200 && qRed(image.pixel(p)) < 60;
    };
    QVERIFY(isBlue(device(photo)));
    // 40 × 30 covers 80 × 60 screen pixels, numbered 0 to 79 and 0 to 59. Doubling the far corner
    // gives 80 and 60; one less is the last pixel of the photo, one more is outside.
    QVERIFY(isBlue(device(photo + QPoint(photoSize.width(), photoSize.height())) - QPoint(1, 1)));
    QVERIFY(!isBlue(device(photo + QPoint(photoSize.width(), photoSize.height())) + QPoint(1, 1)));
    // 800 × 600 in the room of 115 × 124: 115 × 86, centred, 230 × 172 pixels of the screen.
    const QRect scaled(window.sgPhone->cellRect(2, 1).topLeft() + QPoint(3, 3 + 19),
                       QSize(115, 86));
    QVERIFY(FindPhone("Q", program.data().Phones)->Photo->isDecoded(QSize(230, 172)));
    QVERIFY(isBlue(device(scaled.topLeft())));
    QVERIFY(isBlue(device(scaled.bottomRight())));
    QVERIFY(!isBlue(device(scaled.topLeft() - QPoint(0, 2))));
    // The last row is 85, so 85 + 2 = 87 becomes screen row 174, past the final photo row 171.
    QVERIFY(!isBlue(device(scaled.bottomRight() + QPoint(0, 2))));
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class it
// describes.
QTEST_MAIN(TestListFeatures)
#include "test_listfeatures.moc"
