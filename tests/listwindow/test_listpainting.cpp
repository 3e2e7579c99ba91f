// How the list window paints its grids: the stripes, the selected cells' colours and contrast, the
// marks and wrapped text, and a repaint after a change.

#include "tests/support/GridActions.h"
#include "tests/support/ListActions.h"

#include "listwindow/SelectedStripe.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 100;
}

const QColor Aqua(0, 255, 255);

} // namespace

class TestListPainting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stripes();
    void selectedAquaCellStaysReadable_data();
    void selectedAquaCellStaysReadable();
    void contrastRatio_data();
    void contrastRatio();
    void marksAndWrappedText();
    void repaintShowsWhatChanged_data();
    void repaintShowsWhatChanged();
};

void TestListPainting::initTestCase()
{
    // Sorting follows the user's locale; the tests sort as a Russian desktop does.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestListPainting::stripes()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"A"_s, {}}, {u"B"_s, {}}, {u"C"_s, {}}});
    TfmList &window = program.start();
    window.AddChosenModels("Alpha");
    const QImage image = grabGrid(*window.sgPhone);
    for (int row = 1; row <= 4; ++row) {
        for (int col = 0; col <= 2; ++col) {
            const QRect cell = window.sgPhone->cellRect(col, row);
            const bool aqua = col >= 1 && row % 2 == 0;
            // Near the cell's upper left corner, clear of any text and of the frame that marks
            // the current cell.
            QCOMPARE(isColor(image.pixel(cell.topLeft() + QPoint(3, 3)), Aqua, 0), aqua);
        }
    }
}

void TestListPainting::selectedAquaCellStaysReadable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("focused");
    QTest::newRow("number, current cell") << u"1890"_s << true;
    QTest::newRow("underscores, current cell") << u"____"_s << true;
    QTest::newRow("number, a range without the focus") << u"1890"_s << false;
}

void TestListPainting::selectedAquaCellStaysReadable()
{
    QFETCH(QString, value);
    QFETCH(bool, focused);
    ListHarness program({{u"Alpha"_s, {u"A="_s + value}, {}}});
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    window.AddChosenModels("Alpha");
    TStringGrid &table = *window.sgPhone;
    const int lastSelected = focused ? 1 : 2;
    if (focused) {
        QVERIFY(table.selectCell(1, 2));
        table.setFocus();
    } else {
        QVERIFY(table.setSelection({1, 2, lastSelected, 2}));
        window.edFind->setFocus();
    }
    const QImage image = grabGrid(table);

    for (int col = 1; col <= lastSelected; ++col) {
        const QRect cell = table.cellRect(col, 2);
        const QRect inner = cell.adjusted(2, 2, -2, -2);
        // The stripe's fill stays; the cell is framed in a colour that reads on it.
        QVERIFY(countPixels(image, inner, [](QRgb p) { return isColor(p, Aqua, 0); }) >
                inner.width() * inner.height() / 2);
        const QColor frame = image.pixel(cell.topLeft());
        QCOMPARE(QColor(image.pixel(cell.topLeft() + QPoint(1, 1))), frame);
        QCOMPARE(QColor(image.pixel(cell.bottomRight())), frame);
        QVERIFY2(stripe::contrastRatio(frame, Aqua) >= 4.5, qPrintable(frame.name()));
        // The text's strongest pixels reach 4.5 : 1 on aqua.
        const int readable = countPixels(
            image, inner, [](QRgb p) { return stripe::contrastRatio(QColor(p), Aqua) >= 4.5; });
        QVERIFY2(readable >= 4, qPrintable(QString::number(readable)));
    }
    // A cell outside the selection keeps the stripe to its edge.
    QVERIFY(isColor(image.pixel(table.cellRect(1, 4).topLeft()), Aqua, 0));
}

void TestListPainting::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << Aqua << Aqua << 1.0;
    QTest::newRow("white on aqua") << QColor(Qt::white) << Aqua << 1.254;
    QTest::newRow("either order") << Aqua << QColor(Qt::black) << 16.75;
}

void TestListPainting::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(stripe::contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(stripe::contrastRatio(a, b))));
}

void TestListPainting::marksAndWrappedText()
{
    ListHarness program({{u"Alpha"_s,
                          {u"Один=#Да# слово"_s, u"Два=#Да##Нет#"_s, u"Три=#Нет#"_s,
                           u"Четыре=длинное значение, которое не помещается в одну строку"_s},
                          {}}});
    program.writeFieldCatalogue(
        {{u"Фото"_s, {}}, {u"Один"_s, {}}, {u"Два"_s, {}}, {u"Три"_s, {}}, {u"Четыре"_s, {}}});
    TfmList &window = program.start();
    window.AddChosenModels("Alpha");
    window.sgPhone->setRowHeight(5, 60);
    const QImage image = grabGrid(*window.sgPhone);
    const auto inCell = [&](int row, int left, int right) {
        const QRect cell = window.sgPhone->cellRect(2, row);
        return QRect(cell.left() + left, cell.top(), right - left, cell.height());
    };
    const auto green = [](QRgb p) {
        return isColor(p, QColor(0, 255, 0), 8);
    };
    const auto red = [](QRgb p) {
        return isColor(p, QColor(255, 0, 0), 8);
    };

    // "#Да# слово": the tick 3 pixels in, the word after the mark's 16 pixels.
    QCOMPARE(image.pixel(inCell(2, 3, 4).topLeft() + QPoint(0, 3)), qRgb(0, 0, 0));
    QVERIFY(countPixels(image, inCell(2, 3, 16), green) > 4);
    QCOMPARE(countPixels(image, inCell(2, 0, 3), isDark), 0);
    QVERIFY(countPixels(image, inCell(2, 20, 60), isDark) > 10);
    QCOMPARE(countPixels(image, inCell(2, 0, 100), red), 0);

    // "#Да##Нет#": both marks side by side and no text.
    QVERIFY(countPixels(image, inCell(3, 3, 16), green) > 4);
    QVERIFY(countPixels(image, inCell(3, 19, 31), red) > 4);
    QCOMPARE(countPixels(image, inCell(3, 32, 100), isDark), 0);

    // "#Нет#" alone: the cross where the tick would be.
    QVERIFY(countPixels(image, inCell(4, 3, 15), red) > 4);

    // A long value breaks between words inside the cell.
    const QRect tall = window.sgPhone->cellRect(2, 5);
    const QRect secondLine(tall.left(), tall.top() + 18, tall.width(), 14);
    QVERIFY(countPixels(image, secondLine, isDark) > 10);

    // The hint keeps the marks.
    QCOMPARE(window.sgPhone->cell(2, 2), cp("#Да# слово"));
}

// Whatever the painting keeps from one paint to the next, a table changed after it was painted
// shows the same as one painted first in its changed state.
void TestListPainting::repaintShowsWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("cell text") << u"text"_s;
    QTest::newRow("grid font") << u"font"_s;
    QTest::newRow("text colour") << u"colour"_s;
    QTest::newRow("differences in bold") << u"bold"_s;
}

void TestListPainting::repaintShowsWhatChanged()
{
    QFETCH(QString, change);
    const auto changeTable = [&change](TfmList &window) {
        TStringGrid &table = *window.sgPhone;
        if (change == u"text"_s) {
            table.setCell(2, 1, cp("иное слово"));
        } else if (change == u"font"_s) {
            QFont font(u"DejaVu Serif"_s);
            font.setPixelSize(15);
            table.setFont(font);
        } else if (change == u"colour"_s) {
            QPalette palette = table.palette();
            palette.setColor(QPalette::Text, QColor(200, 0, 0));
            table.setPalette(palette);
        } else {
            window.acDifferences->setChecked(true);
        }
    };
    // The table before and after the change, painted before it or only after it.
    const auto paintTable = [&changeTable](bool paintedBefore) {
        ListHarness program({{u"Alpha"_s, {u"Один=слово"_s, u"Два=длинное значение"_s}, {}},
                             {u"Beta"_s, {u"Один=другое"_s, u"Два=длинное значение"_s}, {}}});
        program.writeFieldCatalogue({{u"Один"_s, {}}, {u"Два"_s, {}}});
        TfmList &window = program.start();
        window.AddChosenModels("Beta");
        const QImage before = paintedBefore ? grabGrid(*window.sgPhone) : QImage();
        changeTable(window);
        return std::pair(before, grabGrid(*window.sgPhone));
    };
    const QImage fresh = paintTable(false).second;
    const auto [before, repainted] = paintTable(true);
    QVERIFY(repainted != before);
    QCOMPARE(repainted, fresh);
}

QTEST_MAIN(TestListPainting)
#include "test_listpainting.moc"
