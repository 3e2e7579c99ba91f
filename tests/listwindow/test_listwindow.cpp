#include "tests/support/ListHarness.h"

#include "catalogue/Photo.h"
#include "catalogue/PhotoCache.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "listwindow/SelectedStripe.h"
#include "tests/catalogue/JpegMaker.h"
#include "toolkit/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QList<SamplePhone> named(const QStringList &names)
{
    QList<SamplePhone> phones;
    for (const QString &name : names)
        phones.append({name, {}, {}});
    return phones;
}

QStringList listNames(const TfmList &window)
{
    QStringList names;
    for (int row = 1; row < window.sgList->rowCount(); ++row)
        names.append(text::toScreen(window.sgList->cell(1, row)));
    return names;
}

QStringList rowTexts(const TStringGrid &grid, int row)
{
    QStringList texts;
    for (const QByteArray &cell : grid.rowTexts(row))
        texts.append(text::toScreen(cell));
    return texts;
}

QStringList colTexts(const TStringGrid &grid, int col)
{
    QStringList texts;
    for (const QByteArray &cell : grid.colTexts(col))
        texts.append(text::toScreen(cell));
    return texts;
}

// The models of the table's phone columns, column 1 first.
QStringList tableModels(const TfmList &window)
{
    return rowTexts(*window.sgPhone, 0).mid(1);
}

// Types text as key presses, Cyrillic letters included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void typeSearch(TfmList &window, const QString &text)
{
    QTest::mouseClick(window.edFind, Qt::LeftButton);
    window.edFind->selectAll();
    QTest::keyClick(window.edFind, Qt::Key_Delete);
    typeText(window.edFind, text);
}

void selectModel(TfmList &window, const QString &name)
{
    for (int row = 1; row < window.sgList->rowCount(); ++row) {
        if (window.sgList->cell(1, row) == text::fromScreen(name)) {
            window.sgList->setRow(row);
            return;
        }
    }
    QFAIL(qPrintable(u"no list row holds "_s + name));
}

// A double click as a user makes it: the first click selects, the second one double-clicks.
void doubleClick(TStringGrid &grid, int col, int row)
{
    const QPoint at = grid.cellRect(col, row).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
}

// Ticks or unticks item `index` of a check list as the user does, with the space bar.
void toggle(TCheckListBox &list, int index)
{
    list.setFocus();
    list.setCurrentRow(index);
    QTest::keyClick(&list, Qt::Key_Space);
}

void toggle(TCheckListBox &list, const QString &text)
{
    const int index = list.indexOf(text::fromScreen(text));
    QVERIFY2(index >= 0, qPrintable(text));
    toggle(list, index);
}

QStringList checkedTexts(const TCheckListBox &list)
{
    QStringList texts;
    for (const QByteArray &checked : list.checkedTexts())
        texts.append(text::toScreen(checked));
    return texts;
}

QStringList entries(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

// Picks an entry of a drop-down box as the user does.
void choose(QComboBox &box, const QString &entry)
{
    const int index = box.findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    box.setCurrentIndex(index);
    Q_EMIT box.activated(index);
    Q_EMIT box.textActivated(entry);
}

// The field names the table shows, in row order.
QStringList shownFields(const TfmList &window)
{
    return colTexts(*window.sgPhone, 0).mid(1);
}

QString iniValue(const ListHarness &program, const QString &file, const QString &section,
                 const QString &key)
{
    const TIniFile ini(program.appDir() + file);
    return text::toScreen(
        ini.ReadString(text::fromScreen(section), text::fromScreen(key), "(missing)"));
}

const QList<std::pair<QString, QStringList>> FourFields{
    {u"Фото"_s, {}}, {u"A"_s, {}}, {u"B"_s, {}}, {u"C"_s, {}}};

// The grid as painted once the photos its first paint left out for their decoding are decoded.
QImage grabGrid(TStringGrid &grid)
{
    grid.viewport()->grab();
    PhotoCache::instance().waitForPrefetch();
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isColor(QRgb pixel, const QColor &color, int tolerance = 24)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

// How many pixels of the image inside area pass the test.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 100;
}

const QColor Aqua(0, 255, 255);

// The smallest rectangle inside area holding every pixel far from the background colour.
QRect paintedRect(const QImage &image, const QRect &area, QRgb background)
{
    QRect painted;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isColor(image.pixel(x, y), QColor(background), 40))
                painted |= QRect(x, y, 1, 1);
        }
    }
    return painted;
}

// Where a photo of natural size belongs in room, worked out on its own: at its natural size at
// the room's corner when it fits, else scaled by the smaller of the two ratios and centred.
QRect expectedPhotoRect(QSize natural, const QRect &room)
{
    if (natural.width() <= room.width() && natural.height() <= room.height())
        return {room.topLeft(), natural};
    const double factor =
        std::min(double(room.width()) / natural.width(), double(room.height()) / natural.height());
    const QSize size(int(natural.width() * factor), int(natural.height() * factor));
    return {room.topLeft() +
                QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2),
            size};
}

// Counts the paint events of the object it filters.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

bool nearlyEqual(const QRect &a, const QRect &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

} // namespace

class TestListWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowComponents();
    void newWindowPlacement();
    void modelListSortedAndNumbered_data();
    void modelListSortedAndNumbered();
    void numberColumnHoldsTheLargestNumber_data();
    void numberColumnHoldsTheLargestNumber();
    void search_data();
    void search();
    void searchBoxAndHistory();
    void addingTheSelectedModel();
    void chosenModelsTextAndBack();
    void stripes();
    void selectedAquaCellStaysReadable_data();
    void selectedAquaCellStaysReadable();
    void contrastRatio_data();
    void contrastRatio();
    void marksAndWrappedText();
    void repaintShowsWhatChanged_data();
    void repaintShowsWhatChanged();
    void photoRow();
    void photosFitTheirRoom_data();
    void photosFitTheirRoom();
    void resizingRefitsPhotos();
    void photoStillDecodingAppearsByItself();
    void photoViewGeometry_data();
    void photoViewGeometry();
    void photoViewAndListFollowEachOther();
    void photoViewQueuesTheNextScreenAfterItsPaint();
    void typingChangesNoCell();
    void hintShowsTheRawText();
    void fieldVisibility();
    void fieldSetSavedAndApplied();
    void typedEntryIsOneChange_data();
    void typedEntryIsOneChange();
    void fieldSetFileContent();
    void refusedFieldSetNames_data();
    void refusedFieldSetNames();
    void typedNameWithSeparatorNamesNoFile();
    void fieldSetThatCannotBeWritten();
    void fieldSetBoxEntries();
    void phoneFilter_data();
    void phoneFilter();
    void filterValueTicksWaitForTheNextBuild();
    void developerModeWritesTheFieldCatalogue();
    void developerModeCannotWriteTheFieldCatalogue();
    void savedStateRoundTrip();
    void restoreFromADamagedSection();
    void focusKeys();
};

void TestListWindow::initTestCase()
{
    // Sorting follows the user's locale; the tests sort as a Russian desktop does.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestListWindow::windowComponents()
{
    ListHarness program(named({u"A"_s, u"B"_s}));
    TfmList &window = program.start();
    QCOMPARE(window.windowTitle(), u"Список телефонов"_s);
    QCOMPARE(window.WindowType, 1);
    QCOMPARE(window.PageControl1->count(), 3);
    QCOMPARE(window.PageControl1->tabText(0), u"Список"_s);
    QCOMPARE(window.PageControl1->tabText(1), u"Фильтр"_s);
    QCOMPARE(window.PageControl1->tabText(2), u"Поля"_s);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
    QCOMPARE(window.edFind->text(), u"Поиск"_s);
    QCOMPARE(window.edFind->geometry(), QRect(8, 8, 127, 21));
    QCOMPARE(window.cbFind->geometry(), QRect(8, 8, 145, 21));
    QCOMPARE(window.cbFind->count(), 2);
    QCOMPARE(window.cbFind->itemText(1), u"Motorola c350"_s);
    QCOMPARE(window.CheckBox2->text(), u"Фильтр телефонов"_s);
    QVERIFY(window.CheckBox1->isHidden());
    QVERIFY(window.sgPhoneVid->isHidden());
    QCOMPARE(window.Image2->pixmap().size(), QSize(13, 13));
    QCOMPARE(window.Image3->pixmap().size(), QSize(12, 12));

    QStringList buttons;
    for (QAction *action : window.ToolBar1->actions())
        buttons.append(action->text());
    QCOMPARE(buttons, (QStringList{u"Печать списка"_s, u"Печать"_s, u"Вид"_s, u"Убрать"_s,
                                   u"Различия"_s, u"Упорядочить"_s, u"График"_s}));
    QCOMPARE(window.acRemovePhone->statusTip(), u"Убрать аппарат из выбранных"_s);
    QCOMPARE(window.acVidChange->statusTip(), u"Переключение вида"_s);
    QCOMPARE(window.sgPhone->hint(), u"0 0"_s);
    QVERIFY(window.sgPhone->showHint());
    QCOMPARE(window.StatusPanel(1)->text(), u"Всего 2"_s);
}

void TestListWindow::newWindowPlacement()
{
    ListHarness program(named({u"A"_s}));
    program.write(u"config_all.ini"_s,
                  cp("[окна]\r\nкол-во=1\r\n[окна_1]\r\nтип=1\r\nверх=5\r\nлево=7\r\n"
                     "высота=300\r\nширина=400\r\nwinstate=1\r\n"));
    TfmList &restored = program.start();
    QCOMPARE(restored.SubWindow()->geometry(), QRect(7, 5, 400, 300));
    program.mainForm().acListOpen->trigger();
    auto *added =
        qobject_cast<TfmList *>(program.mainForm().MdiArea()->activeSubWindow()->widget());
    QVERIFY(added && added != &restored);
    const QRect frame = added->SubWindow()->geometry();
    QCOMPARE(frame.size(), QSize(644, 564));
    const QPoint middle = program.mainForm().MdiArea()->viewport()->rect().center();
    QVERIFY((frame.center() - middle).manhattanLength() <= 2);
    QVERIFY(added->sgList->hasFocus());
}

void TestListWindow::modelListSortedAndNumbered_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("case ignored") << QStringList{u"b"_s, u"A"_s, u"c"_s}
                                  << QStringList{u"A"_s, u"b"_s, u"c"_s};
    QTest::newRow("cyrillic") << QStringList{u"ягода"_s, u"Ель"_s, u"ёж"_s, u"Ива"_s}
                              << QStringList{u"ёж"_s, u"Ель"_s, u"Ива"_s, u"ягода"_s};
    QTest::newRow("empty catalogue") << QStringList{} << QStringList{u""_s};
}

void TestListWindow::modelListSortedAndNumbered()
{
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, listed);
    ListHarness program(named(loaded));
    TfmList &window = program.start();
    QCOMPARE(listNames(window), listed);
    QStringList numbers = colTexts(*window.sgList, 0).mid(1);
    QStringList expectedNumbers;
    for (qsizetype i = 1; i <= loaded.size(); ++i)
        expectedNumbers.append(QString::number(i));
    QCOMPARE(numbers, loaded.isEmpty() ? QStringList{u""_s} : expectedNumbers);
    QCOMPARE(window.StatusPanel(0)->text(), u"Показано %1"_s.arg(loaded.size()));
    QCOMPARE(window.sgList->fixedCols(), 1);
    QCOMPARE(window.sgList->fixedRows(), 1);
    QCOMPARE(window.sgList->rowHeight(1), 18);
    // The current-model column shows the first listed model; with none it stays empty.
    QCOMPARE(text::toScreen(window.sgPhone->cell(1, 0)), listed.value(0));
}

void TestListWindow::numberColumnHoldsTheLargestNumber_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("45 phones") << 45;
    QTest::newRow("10,000 phones") << 10000;
    QTest::newRow("100,000 phones") << 100000;
}

// The number column keeps its 30 pixels while they hold the numbers and grows to the largest.
void TestListWindow::numberColumnHoldsTheLargestNumber()
{
    QFETCH(int, count);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(u"Model %1"_s.arg(i, 6, 10, QChar(u'0')));
    ListHarness program(named(names));
    TfmList &window = program.start();
    const TStringGrid &list = *window.sgList;
    QCOMPARE(list.cell(0, count), QByteArray::number(count));
    const int needed = list.fontMetrics().horizontalAdvance(QString::number(count)) + 4;
    QCOMPARE(list.colWidth(0), std::max(30, needed));
}

// Each step types a text (or keeps the one typed before when it is empty), presses F3 and
// expects the selected list row.
using SearchSteps = QList<std::pair<QString, int>>;

void TestListWindow::search_data()
{
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<SearchSteps>("steps");
    const QStringList nokias{u"Alpha"_s, u"Nokia 3230"_s, u"Nokia 6600"_s, u"Nokia N70"_s};
    QTest::newRow("latin letters of any case")
        << nokias << SearchSteps{{u"nok"_s, 2}, {u"N70"_s, 4}, {u"alpha"_s, 1}};
    QTest::newRow("walks down, starts over after the last row")
        << nokias << SearchSteps{{u"nok"_s, 2}, {{}, 3}, {{}, 4}, {{}, 2}};
    QTest::newRow("after the last match above the end nothing more")
        << (nokias + QStringList{u"Zeta"_s})
        << SearchSteps{{u"nok"_s, 2}, {{}, 3}, {{}, 4}, {{}, 4}, {{}, 4}};
    QTest::newRow("a new letter case starts at the top")
        << nokias << SearchSteps{{u"nok"_s, 2}, {{}, 3}, {u"NOK"_s, 2}};
    QTest::newRow("cyrillic letters keep their case")
        << QStringList{u"Альфа"_s, u"ТЕЛЕФОН Один"_s}
        << SearchSteps{{u"телефон"_s, 1}, {u"ТЕЛЕФОН"_s, 2}};
    QTest::newRow("nothing found changes nothing")
        << nokias << SearchSteps{{u"N70"_s, 4}, {u"xyz"_s, 4}};
}

void TestListWindow::search()
{
    QFETCH(QStringList, models);
    QFETCH(SearchSteps, steps);
    ListHarness program(named(models));
    TfmList &window = program.start();
    for (const auto &[typed, row] : steps) {
        if (!typed.isEmpty())
            typeSearch(window, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(window.sgList->row(), row);
        QCOMPARE(window.sgPhone->cell(1, 0), window.sgList->cell(1, row));
    }
}

void TestListWindow::searchBoxAndHistory()
{
    ListHarness program(named({u"Alpha"_s, u"Nokia 3230"_s, u"Motorola c350"_s}));
    TfmList &window = program.start();

    // Entering the box clears the word "Поиск" once.
    QTest::mouseClick(window.edFind, Qt::LeftButton);
    QVERIFY(window.edFind->text().isEmpty());
    // F3 with an empty box only focuses the box.
    window.sgList->setFocus();
    QTest::keyClick(window.sgList, Qt::Key_F3);
    QVERIFY(window.edFind->hasFocus());
    QCOMPARE(window.cbFind->count(), 2);

    // Enter in the box searches; a text is added to the history once, case ignored.
    QTest::keyClicks(window.edFind, u"Nokia"_s);
    QTest::keyClick(window.edFind, Qt::Key_Return);
    QCOMPARE(window.sgList->row(), 3);
    QVERIFY(window.sgList->hasFocus());
    typeSearch(window, u"NOKIA"_s);
    QTest::keyClick(window.edFind, Qt::Key_F3);
    QCOMPARE(window.cbFind->count(), 3);
    QCOMPARE(window.cbFind->itemText(2), u"Nokia"_s);

    // Picking an entry of the history copies it into the box and searches.
    window.cbFind->setCurrentIndex(1);
    Q_EMIT window.cbFind->activated(1);
    QCOMPARE(window.edFind->text(), u"Motorola c350"_s);
    QCOMPARE(window.sgList->row(), 2);

    // Ctrl+F3 focuses the box from the other pages too.
    window.PageControl1->setCurrentIndex(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ControlModifier);
    QCOMPARE(window.PageControl1->currentIndex(), 0);
    QVERIFY(window.edFind->hasFocus());
}

void TestListWindow::addingTheSelectedModel()
{
    ListHarness program(named({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Цена нового"_s, {}}});
    TfmList &window = program.start();
    QTest::keyClick(window.sgList, Qt::Key_Down);
    QTest::keyClick(window.sgList, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window.sgList, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window.sgList, Qt::Key_Down);
    doubleClick(*window.sgList, 1, 1);
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Beta"_s, u"Beta"_s, u"Alpha"_s}));
    QCOMPARE(colTexts(*window.sgPhone, 0), (QStringList{{}, u"Фото"_s, u"Цена нового"_s}));
    QCOMPARE(colTexts(*window.sgPhone, 2), (QStringList{u"Beta"_s, {}, u"120"_s}));
    QCOMPARE(window.sgPhone->fixedRows(), 2);
    QCOMPARE(window.sgPhone->fixedCols(), 1);
    QCOMPARE(window.sgPhone->rowHeight(1), 130);
    QCOMPARE(window.sgPhone->rowHeight(2), 16);
    QCOMPARE(window.sgPhone->colWidth(1), 121);
    QCOMPARE(window.sgPhone->colWidth(2), 100);

    // Removing works on the column of the current cell, from column 2 on.
    window.sgPhone->setFocus();
    window.sgPhone->selectCell(1, 2);
    QTest::keyClick(window.sgPhone, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(tableModels(window).size(), 4);
    window.sgPhone->selectCell(3, 2);
    QTest::keyClick(window.sgPhone, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Beta"_s, u"Alpha"_s}));
    QTest::mouseClick(window.ToolBar1->widgetForAction(window.acRemovePhone), Qt::LeftButton);
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Beta"_s}));
}

void TestListWindow::chosenModelsTextAndBack()
{
    ListHarness program(named({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
    TfmList &window = program.start();
    window.AddChosenModels("Gamma\r\nbeta\rnone\n\nalpha\n");
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Gamma"_s, u"Beta"_s, u"Alpha"_s}));
    const QByteArray chosen = window.ChosenModelsText();
    QCOMPARE(chosen, QByteArray("Gamma\rBeta\rAlpha"));
    window.AddChosenModels(chosen);
    QCOMPARE(tableModels(window).mid(4), (QStringList{u"Gamma"_s, u"Beta"_s, u"Alpha"_s}));
    window.PutPhoneColumn("gamma", *window.sgPhone, true);
    QCOMPARE(tableModels(window).value(0), u"Gamma"_s);
    window.PutPhoneColumn("", *window.sgPhone, false);
    QCOMPARE(tableModels(window).size(), 7);
}

void TestListWindow::stripes()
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

void TestListWindow::selectedAquaCellStaysReadable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("focused");
    QTest::newRow("number, current cell") << u"1890"_s << true;
    QTest::newRow("underscores, current cell") << u"____"_s << true;
    QTest::newRow("number, a range without the focus") << u"1890"_s << false;
}

void TestListWindow::selectedAquaCellStaysReadable()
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

void TestListWindow::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << Aqua << Aqua << 1.0;
    QTest::newRow("white on aqua") << QColor(Qt::white) << Aqua << 1.254;
    QTest::newRow("either order") << Aqua << QColor(Qt::black) << 16.75;
}

void TestListWindow::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(stripe::contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(stripe::contrastRatio(a, b))));
}

void TestListWindow::marksAndWrappedText()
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
void TestListWindow::repaintShowsWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("cell text") << u"text"_s;
    QTest::newRow("grid font") << u"font"_s;
    QTest::newRow("text colour") << u"colour"_s;
    QTest::newRow("differences in bold") << u"bold"_s;
}

void TestListWindow::repaintShowsWhatChanged()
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

void TestListWindow::photoRow()
{
    const QSize size(40, 60);
    ListHarness program({{u"Blue"_s, {}, solidJpeg(size, Qt::blue)}, {u"None"_s, {}, {}}});
    program.writeFieldCatalogue({{u"Цена б/у"_s, {}}, {u"Фото"_s, {}}});
    TfmList &window = program.start();
    window.AddChosenModels("None");
    QCOMPARE(window.sgPhone->rowHeight(2), 130);
    const QImage image = grabGrid(*window.sgPhone);
    const QRect photoCell = window.sgPhone->cellRect(1, 2);
    const QRect photo(photoCell.topLeft() + QPoint(3, 3), size);
    QVERIFY(isColor(image.pixel(photo.topLeft() + QPoint(1, 1)), Qt::blue));
    QVERIFY(isColor(image.pixel(photo.bottomRight() - QPoint(1, 1)), Qt::blue));
    QCOMPARE(image.pixel(photo.topLeft() - QPoint(1, 1)), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(photo.bottomRight() + QPoint(2, 2)), qRgb(255, 255, 255));
    // A phone without a photo leaves its photo cell white; column 0 keeps the field name.
    const QRect emptyCell = window.sgPhone->cellRect(2, 2);
    QCOMPARE(countPixels(image, emptyCell.adjusted(1, 1, -1, -1),
                         [](QRgb p) { return p != qRgb(255, 255, 255); }),
             0);
    QCOMPARE(window.sgPhone->cell(0, 2), cp("Фото"));
}

void TestListWindow::photosFitTheirRoom_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("natural");
    // The rooms: the table's photo cell 121 × 130 less 3 on each side, 115 × 124; the photo
    // view's 90 × 140 cell less 3 at the sides and the bottom and 19 at the top, 84 × 118.
    QTest::newRow("smaller") << int(JpegKind::Rgb) << QSize(40, 60);
    QTest::newRow("equal to the photo view's room") << int(JpegKind::Rgb) << QSize(84, 118);
    QTest::newRow("equal to the table's room") << int(JpegKind::Rgb) << QSize(115, 124);
    QTest::newRow("wider") << int(JpegKind::Rgb) << QSize(300, 100);
    QTest::newRow("taller") << int(JpegKind::Rgb) << QSize(100, 400);
    QTest::newRow("much larger") << int(JpegKind::Rgb) << QSize(2400, 1800);
    QTest::newRow("grey") << int(JpegKind::Grayscale) << QSize(800, 800);
    QTest::newRow("CMYK") << int(JpegKind::Cmyk) << QSize(409, 800);
    QTest::newRow("progressive") << int(JpegKind::Progressive) << QSize(800, 600);
}

// The drawn rectangle, read back from the painted pixels of both grids; a photo that fits is
// drawn pixel for pixel as decoded.
void TestListWindow::photosFitTheirRoom()
{
    QFETCH(int, kind);
    QFETCH(QSize, natural);
    const QByteArray jpeg = makeJpeg(natural.width(), natural.height(), JpegKind(kind));
    // "A" is current, so that the photo's cell in the photo view is not the selected one.
    ListHarness program({{u"A"_s, {}, {}}, {u"P"_s, {}, jpeg}});
    program.writeFieldCatalogue({{u"Цена б/у"_s, {}}, {u"Фото"_s, {}}});
    TfmList &window = program.start();
    window.AddChosenModels("P");
    TStringGrid &table = *window.sgPhone;
    table.setColWidth(2, 121);
    const TJpegPhoto &photo = *FindPhone("P", program.data().Phones)->Photo;
    const QImage decoded = photo.image();
    const auto check = [&](TStringGrid &grid, const QRect &cell, int top) {
        const QImage image = grabGrid(grid);
        const QRect room = cell.adjusted(3, top, -3, -3);
        const QRect expected = expectedPhotoRect(natural, room);
        const QRect painted = paintedRect(image, cell.adjusted(1, top - 2, -2, -2),
                                          image.pixel(cell.bottomLeft() + QPoint(2, -2)));
        QVERIFY2(nearlyEqual(painted, expected),
                 qPrintable(u"painted %1,%2 %3x%4, expected %5,%6 %7x%8"_s.arg(painted.x())
                                .arg(painted.y())
                                .arg(painted.width())
                                .arg(painted.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
        if (expected.size() == natural)
            QCOMPARE(image.copy(expected), decoded);
    };
    check(table, table.cellRect(2, 2), 3);
    window.acVidChange->trigger();
    check(*window.sgPhoneVid, window.sgPhoneVid->cellRect(1, 0), 19);
}

// A larger row and column give the photos in them more room, up to their natural size. While
// the new size decodes, the photo is drawn at it from the pixels of the old one, so that it
// never goes blank while the user drags.
void TestListWindow::resizingRefitsPhotos()
{
    const QSize natural(300, 400);
    ListHarness program({{u"P"_s, {}, solidJpeg(natural, Qt::blue)}});
    program.writeFieldCatalogue({{u"Цена б/у"_s, {}}, {u"Фото"_s, {}}});
    TfmList &window = program.start();
    TStringGrid &table = *window.sgPhone;
    const auto paintedSize = [&](const QImage &image) {
        const QRect cell = table.cellRect(1, 2);
        if (!image.rect().contains(cell))
            return QSize();
        return paintedRect(image, cell.adjusted(1, 1, -2, -2), qRgb(255, 255, 255)).size();
    };
    QCOMPARE(paintedSize(grabGrid(table)), QSize(93, 124));
    table.setRowHeight(2, 206);
    table.setColWidth(1, 200);
    QCOMPARE(paintedSize(table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32)),
             QSize(150, 200));
    QCOMPARE(paintedSize(grabGrid(table)), QSize(150, 200));
    table.setRowHeight(2, 440);
    table.setColWidth(1, 340);
    QCOMPARE(paintedSize(grabGrid(table)), natural);
}

// A paint does not wait for a photo's decoding: the photo is left out, and its cell is painted
// again, without the user doing anything, once it is decoded.
void TestListWindow::photoStillDecodingAppearsByItself()
{
    ListHarness program({{u"P"_s, {}, makeJpeg(1600, 1200)}});
    TfmList &window = program.start();
    window.acVidChange->trigger();
    TStringGrid &view = *window.sgPhoneVid;
    PaintCounter paints;
    view.viewport()->installEventFilter(&paints);
    PhotoCache &cache = PhotoCache::instance();
    cache.waitForPrefetch();
    cache.setCapacity(0);
    cache.setCapacity(PhotoCache::DefaultCapacity);
    // Every decoding thread busy for a while first, with photos queued above the photo view's
    // own, so that the paint surely comes before the photo is decoded.
    const QByteArray slow = withDeclaredSize(makeJpeg(16, 16), 1500, 1500);
    std::vector<std::unique_ptr<TJpegPhoto>> blockers;
    std::vector<TJpegPhoto::Sized> queued;
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i) {
        blockers.push_back(std::make_unique<TJpegPhoto>());
        QVERIFY(blockers.back()->loadFromBytes(slow));
        queued.push_back({blockers.back().get(), QSize(1500, 1500)});
    }
    TJpegPhoto::prefetch(queued, 100);
    view.viewport()->repaint();
    QCOMPARE(paints.count, 1);
    QVERIFY(window.PhotosPending());
    QTRY_VERIFY(!window.PhotosPending());
    QTRY_VERIFY(paints.count >= 2);
    const TJpegPhoto &photo = *FindPhone("P", program.data().Phones)->Photo;
    QVERIFY(photo.isDecoded(QSize(84, 63)));
    cache.waitForPrefetch();
}

void TestListWindow::photoViewGeometry_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("rows");
    QTest::newRow("7 models") << 7 << 1;
    QTest::newRow("8 models") << 8 << 2;
    QTest::newRow("10 models") << 10 << 2;
    QTest::newRow("none") << 0 << 1;
}

void TestListWindow::photoViewGeometry()
{
    QFETCH(int, models);
    QFETCH(int, rows);
    QStringList names;
    for (int i = 1; i <= models; ++i)
        names.append(u"Model %1"_s.arg(i, 2, 10, QChar(u'0')));
    ListHarness program(named(names));
    TfmList &window = program.start();
    const TStringGrid &view = *window.sgPhoneVid;
    QCOMPARE(view.colCount(), 9);
    QCOMPARE(view.rowCount(), rows);
    QCOMPARE(view.fixedCols(), 0);
    QCOMPARE(view.fixedRows(), 0);
    QCOMPARE(view.colWidth(8), 90);
    QCOMPARE(view.rowHeight(0), 140);
    for (int i = 1; i <= 9 * rows; ++i) {
        const int col = (i - 1) % 9, row = (i - 1) / 9;
        QCOMPARE(view.cellNumber(col, row), i <= models ? i : 0);
        QCOMPARE(view.cell(col, row), i <= models ? window.sgList->cell(1, i) : QByteArray());
    }
}

void TestListWindow::photoViewAndListFollowEachOther()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names.append(u"Model %1"_s.arg(i, 2, 10, QChar(u'0')));
    ListHarness program(named(names));
    TfmList &window = program.start();
    TStringGrid &list = *window.sgList;
    TStringGrid &view = *window.sgPhoneVid;

    // Followed while hidden, the view shows its current photo from its first column; also when
    // it was last shown in a smaller window.
    const auto press = [&list](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&list, key);
    };
    program.mainForm().resize(600, 600);
    press(Qt::Key_F12, 1);
    list.setFocus();
    press(Qt::Key_F12, 1);
    program.mainForm().resize(900, 700);
    press(Qt::Key_Down, 6);
    press(Qt::Key_Up, 5);
    press(Qt::Key_F12, 1);
    QVERIFY(view.isVisible());
    QVERIFY(view.hasFocus());
    QCOMPARE(view.rowHeight(0), 140);
    QCOMPARE(std::pair(view.col(), view.row()), std::pair(1, 0));
    QCOMPARE(std::pair(view.leftCol(), view.topRow()), std::pair(0, 0));
    program.mainForm().resize(1000, 700);

    // A photo picked with the mouse selects its list row and the current-model column.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(1, 1).center());
    QCOMPARE(list.row(), 11);
    QCOMPARE(tableModels(window).value(0), u"Model 11"_s);
    QVERIFY(window.ListDrivesPhotoView);

    // A list row chosen by key moves the photo view's selection, and only that.
    window.sgList->setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.row(), 10);
    QCOMPARE((TStringGrid::Coord{view.col(), view.row()}), (TStringGrid::Coord{0, 1}));
    QCOMPARE(view.selection(), (TStringGrid::Range{0, 1, 0, 1}));
    QVERIFY(window.PhotoViewDrivesList);

    // An empty photo cell may be selected and moves nothing.
    view.setFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(5, 1).center());
    QCOMPARE((TStringGrid::Coord{view.col(), view.row()}), (TStringGrid::Coord{5, 1}));
    QCOMPARE(list.row(), 10);

    // A double click on a photo appends its model.
    doubleClick(view, 2, 0);
    QCOMPARE(tableModels(window), (QStringList{u"Model 03"_s, u"Model 03"_s}));

    QTest::keyClick(&view, Qt::Key_F12);
    QVERIFY(view.isHidden());
    QVERIFY(window.sgPhone->isVisible());
}

// The photos in view are queued for decoding when the view paints, and those of the screen after
// it by the time the event loop has run again.
void TestListWindow::photoViewQueuesTheNextScreenAfterItsPaint()
{
    QList<SamplePhone> phones;
    for (int i = 1; i <= 90; ++i)
        phones.append(
            {u"Model %1"_s.arg(i, 2, 10, QChar(u'0')), {}, solidJpeg(QSize(20, 20), Qt::blue)});
    ListHarness program(phones);
    TfmList &window = program.start();
    program.mainForm().resize(900, 700);
    window.acVidChange->trigger();
    const TStringGrid &view = *window.sgPhoneVid;
    const auto photoAt = [&](int row) {
        const QByteArray name = view.cell(0, row);
        for (const auto &phone : program.data().Phones) {
            if (phone->ModelName == name)
                return phone->Photo.get();
        }
        return static_cast<TJpegPhoto *>(nullptr);
    };
    const int nextScreen = view.topRow() + view.visibleRowCount() + 1;
    QVERIFY(nextScreen < view.rowCount());
    window.sgPhoneVid->viewport()->repaint();
    QVERIFY(photoAt(view.topRow())->isDecodedOrQueued(QSize(20, 20)));
    QCoreApplication::processEvents();
    QVERIFY(photoAt(nextScreen)->isDecodedOrQueued(QSize(20, 20)));
}

void TestListWindow::typingChangesNoCell()
{
    ListHarness program({{u"Alpha"_s, {u"A=один"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"A"_s, {}}, {u"B"_s, {}}});
    TfmList &window = program.start();
    TStringGrid &table = *window.sgPhone;
    table.setFocus();
    table.selectCell(1, 2);
    QTest::keyClicks(&table, u"xy"_s);
    QTest::keyClick(&table, Qt::Key_Return);
    QVERIFY(!table.isEditing());
    QTest::keyClick(&table, Qt::Key_F2);
    QVERIFY(table.isEditing());
    QTest::keyClicks(table.editor(), u"zz"_s);
    QTest::keyClick(table.editor(), Qt::Key_Backspace);
    QTest::keyClick(table.editor(), Qt::Key_Home);
    QTest::keyClick(table.editor(), Qt::Key_Delete);
    QTest::keyClick(table.editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(table.cell(1, 2), cp("один"));
    QCOMPARE(table.editor()->text(), u"один"_s);
    // Keys without a character keep their effect: the editor moves between cells.
    QTest::keyClick(table.editor(), Qt::Key_Down);
    QCOMPARE(table.row(), 3);
    QCOMPARE(table.cell(1, 3), QByteArray());
}

void TestListWindow::hintShowsTheRawText()
{
    ListHarness program({{u"Alpha"_s, {u"A=#Да# есть"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"A"_s, {}}});
    TfmList &window = program.start();
    TStringGrid &table = *window.sgPhone;
    QTest::mouseMove(table.viewport(), table.cellRect(0, 0).center());
    QCOMPARE(table.hint(), u"0 0"_s);
    QTest::mouseMove(table.viewport(), table.cellRect(1, 2).center());
    QCOMPARE(table.hint(), u"#Да# есть"_s);
    QCOMPARE(std::pair(window.HintCol, window.HintRow), std::pair(1, 2));
    QTest::mouseMove(table.viewport(), table.cellRect(0, 0).center());
    QCOMPARE(table.hint(), QString());
}

void TestListWindow::fieldVisibility()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    QCOMPARE(window.ComboBox1->currentText(), QString());
    QCOMPARE(shownFields(window), (QStringList{u"Фото"_s, u"A"_s, u"B"_s, u"C"_s}));

    toggle(*window.clb1, u"B"_s);
    QCOMPARE(shownFields(window), QStringList{u"B"_s});
    QCOMPARE(window.ComboBox1->currentText(), u"Свой"_s);
    QVERIFY(window.CheckBox1->isChecked());
    // One shown field: no fixed row, also after column 1 is written.
    QCOMPARE(window.sgPhone->fixedRows(), 0);
    QCOMPARE(tableModels(window), QStringList{u"Alpha"_s});

    toggle(*window.clb1, u"C"_s);
    choose(*window.ComboBox1, u"Все поля"_s);
    QVERIFY(!window.CheckBox1->isChecked());
    QCOMPARE(shownFields(window).size(), 4);
    toggle(*window.clb1, u"Фото"_s);
    QCOMPARE(shownFields(window), (QStringList{u"Фото"_s, u"B"_s, u"C"_s}));
    QCOMPARE(window.sgPhone->fixedRows(), 2);
}

void TestListWindow::fieldSetSavedAndApplied()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"config/other.txt"_s, cp("[main]\r\nfilter=c#unknown#фото#\r\n"));
    TfmList &window = program.start();
    toggle(*window.clb1, u"A"_s);
    toggle(*window.clb1, u"B"_s);
    program.dialogs.inputAnswers = {u"x"_s};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(program.dialogs.inputRequests.size(), 1);
    QCOMPARE(program.dialogs.inputRequests[0].title, u"Сохранение набора полей"_s);
    QCOMPARE(program.dialogs.inputRequests[0].prompt, u"Введите название"_s);
    QCOMPARE(program.dialogs.inputRequests[0].initial, QString());
    QCOMPARE(iniValue(program, u"config/x.txt"_s, u"main"_s, u"filter"_s), u"A#B#"_s);
    QCOMPARE(entries(*window.ComboBox1).last(), u"x"_s);
    QCOMPARE(window.ComboBox1->currentText(), u"x"_s);
    QCOMPARE(shownFields(window), (QStringList{u"A"_s, u"B"_s}));

    // Another window lists the set and applies it; names match in any letter case.
    TfmList &other = program.openAnother();
    QCOMPARE(entries(*other.ComboBox1),
             (QStringList{u"Все поля"_s, u"other"_s, u"x"_s, u"Сохранить как..."_s}));
    choose(*other.ComboBox1, u"x"_s);
    QCOMPARE(checkedTexts(*other.clb1), (QStringList{u"A"_s, u"B"_s}));
    QCOMPARE(shownFields(other), (QStringList{u"A"_s, u"B"_s}));
    choose(*other.ComboBox1, u"other"_s);
    QCOMPARE(shownFields(other), (QStringList{u"Фото"_s, u"C"_s}));

    // Typing a name applies the set of every text on the way.
    other.ComboBox1->lineEdit()->clear();
    typeText(other.ComboBox1->lineEdit(), u"xy"_s);
    QCOMPARE(checkedTexts(*other.clb1), QStringList{});
    QCOMPARE(shownFields(other), QStringList{});
    QTest::keyClick(other.ComboBox1->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(shownFields(other), (QStringList{u"A"_s, u"B"_s}));

    // Cancelling the dialog writes nothing and keeps the field filter on.
    choose(*other.ComboBox1, u"Все поля"_s);
    choose(*other.ComboBox1, u"Сохранить как..."_s);
    QVERIFY(other.CheckBox1->isChecked());
    QCOMPARE(shownFields(other).size(), 4);
    QCOMPARE(other.ComboBox1->currentText(), u"Сохранить как..."_s);
}

void TestListWindow::typedEntryIsOneChange_data()
{
    QTest::addColumn<bool>("byEnter"); // else the focus moves away
    QTest::newRow("focus moves away") << false;
    QTest::newRow("Enter") << true;
}

void TestListWindow::typedEntryIsOneChange()
{
    QFETCH(bool, byEnter);
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    window.PageControl1->setCurrentWidget(window.TabSheet3);
    QLineEdit *edit = window.ComboBox1->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());

    typeText(edit, u"Сохранить как..."_s); // the dialog is cancelled
    QCOMPARE(program.dialogs.inputRequests.size(), 1);
    if (byEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        window.clb1->setFocus();

    QCOMPARE(program.dialogs.inputRequests.size(), 1);
    QCOMPARE(window.ComboBox1->currentText(), u"Сохранить как..."_s);
}

void TestListWindow::fieldSetFileContent()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"config/kept.txt"_s, "[other]\r\nkey=value\r\n[main]\r\nfilter=C#\r\n");
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    program.dialogs.inputAnswers = {u"kept"_s, u""_s};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(program.read(u"config/kept.txt"_s),
             QByteArray("[other]\r\nkey=value\r\n\r\n[main]\r\nfilter=B#\r\n\r\n"));

    // An empty name writes ".txt", which the next window does not list.
    program.dialogs.inputAnswers = {std::optional<QString>(QString())};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(iniValue(program, u"config/.txt"_s, u"main"_s, u"filter"_s), u"B#"_s);
    QCOMPARE(program.errors.messages, QStringList{});
    QVERIFY(!entries(program.openAnother().ComboBox1[0]).contains(QString()));
}

void TestListWindow::refusedFieldSetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << u"../escaped"_s;
    QTest::newRow("backslash") << u"..\\escaped"_s;
    QTest::newRow("inner folder") << u"sub/set"_s;
    QTest::newRow("dot dot") << u".."_s;
}

void TestListWindow::refusedFieldSetNames()
{
    QFETCH(QString, name);
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"config/keep.txt"_s, "[main]\r\nfilter=A#\r\n");
    QDir(program.appDir()).mkdir(u"config/sub"_s);
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    const QStringList before = entries(*window.ComboBox1);
    program.dialogs.inputAnswers = {name};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(program.errors.messages.size(), 1);
    QVERIFY(program.errors.messages[0].contains(name));
    QCOMPARE(entries(*window.ComboBox1), before);
    QCOMPARE(QDir(program.appDir() + u"config"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"keep.txt"_s});
    QVERIFY(QDir(program.appDir() + u"config/sub"_s).isEmpty());
    QCOMPARE(QDir(program.appDir()).entryList({u"*.txt"_s}, QDir::Files), QStringList{});
}

void TestListWindow::typedNameWithSeparatorNamesNoFile()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"outside.txt"_s, "[main]\r\nfilter=A#\r\n");
    program.write(u"config/sub/inner.txt"_s, "[main]\r\nfilter=A#\r\n");
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    for (const QString &typed : {u"../outside"_s, u"sub/inner"_s, u"sub\\inner"_s}) {
        window.ComboBox1->lineEdit()->clear();
        typeText(window.ComboBox1->lineEdit(), typed);
        QCOMPARE(checkedTexts(*window.clb1), QStringList{});
    }
}

void TestListWindow::fieldSetThatCannotBeWritten()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    const QStringList before = entries(*window.ComboBox1);
    QCOMPARE(before, (QStringList{u"Все поля"_s, u"Сохранить как..."_s}));
    program.dialogs.inputAnswers = {u"x"_s};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(program.errors.messages.size(), 1);
    QVERIFY(program.errors.messages[0].contains(u"config/x.txt"_s));
    QCOMPARE(entries(*window.ComboBox1), before);
    QCOMPARE(window.ComboBox1->currentText(), u"Сохранить как..."_s);
    QVERIFY(!QFileInfo::exists(program.appDir() + u"config"_s));
}

void TestListWindow::fieldSetBoxEntries()
{
    ListHarness program(named({u"Alpha"_s}));
    for (const QString &file : {u"b.txt"_s, u"A.TXT"_s, u" .txt"_s, u"notes.dat"_s, u"Д.txt"_s})
        program.write(u"config/"_s + file, {});
    TfmList &window = program.start();
    QCOMPARE(entries(*window.ComboBox1),
             (QStringList{u"Все поля"_s, u"A"_s, u"b"_s, u"Д"_s, u"Сохранить как..."_s}));
    QCOMPARE(window.ComboBox1->currentText(), QString());
}

using Ticks = QMap<QString, QStringList>; // ticked field: its ticked values

void TestListWindow::phoneFilter_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<QStringList>("listed");
    const QStringList all{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
    QTest::newRow("switch off") << false << Ticks{{u"Цвет"_s, {}}} << all;
    QTest::newRow("no field ticked") << true << Ticks{} << all;
    QTest::newRow("no value ticked: values missing from the list pass")
        << true << Ticks{{u"Цвет"_s, {}}} << QStringList{u"P4"_s};
    QTest::newRow("a ticked value, letter case ignored")
        << true << Ticks{{u"Цвет"_s, {u"красный"_s}}} << QStringList{u"P1"_s, u"P4"_s};
    QTest::newRow("two fields must both pass")
        << true << Ticks{{u"Цвет"_s, {u"красный"_s, u"синий"_s}}, {u"Тип"_s, {u"моноблок"_s}}}
        << QStringList{u"P1"_s, u"P4"_s};
    QTest::newRow("an empty value never passes")
        << true << Ticks{{u"Фото"_s, {u""_s}}} << QStringList{u""_s};
}

void TestListWindow::phoneFilter()
{
    QFETCH(bool, on);
    QFETCH(Ticks, ticks);
    QFETCH(QStringList, listed);
    ListHarness program({{u"P1"_s, {u"Цвет=Красный"_s, u"Тип=моноблок"_s}, {}},
                         {u"P2"_s, {u"Цвет=синий"_s, u"Тип=раскладушка"_s}, {}},
                         {u"P3"_s, {u"Тип=моноблок"_s}, {}},
                         {u"P4"_s, {u"Цвет=зелёный"_s, u"Тип=моноблок"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {u""_s}},
                                 {u"Цвет"_s, {u"красный"_s, u"синий"_s}},
                                 {u"Тип"_s, {u"моноблок"_s, u"раскладушка"_s}}});
    TfmList &window = program.start();
    for (auto field = ticks.cbegin(); field != ticks.cend(); ++field) {
        const int index = window.clb2->indexOf(text::fromScreen(field.key()));
        TCheckListBox &values = *window.ValueList(index);
        for (const QString &value : field.value())
            values.setChecked(values.indexOf(text::fromScreen(value)), true);
        toggle(*window.clb2, index);
    }
    if (on)
        QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(window.CheckBox2->isChecked(), on);
    QCOMPARE(listNames(window), listed);
    const int count = listed == QStringList{u""_s} ? 0 : int(listed.size());
    QCOMPARE(window.StatusPanel(0)->text(), u"Показано %1"_s.arg(count));
    QCOMPARE(window.sgPhoneVid->cell(0, 0), text::fromScreen(listed[0]));
    QCOMPARE(window.sgPhone->cell(1, 0), text::fromScreen(listed[0]));
}

void TestListWindow::filterValueTicksWaitForTheNextBuild()
{
    ListHarness program({{u"P1"_s, {u"Цвет=красный"_s}, {}}, {u"P2"_s, {u"Цвет=синий"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Цвет"_s, {u"красный"_s, u"синий"_s}}});
    TfmList &window = program.start();
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);

    // Selecting a field shows its value list alone.
    window.clb2->setCurrentRow(1);
    QVERIFY(!window.ValueList(1)->isHidden());
    QVERIFY(window.ValueList(0)->isHidden());
    toggle(*window.clb2, 1);
    QCOMPARE(listNames(window), QStringList{u""_s});
    toggle(*window.ValueList(1), u"синий"_s);
    QCOMPARE(listNames(window), QStringList{u""_s});
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(listNames(window), QStringList{u"P2"_s});
    QCOMPARE(rowTexts(*window.sgPhoneVid, 0).mid(0, 2), (QStringList{u"P2"_s, {}}));

    // Off again, the list and the photo view hold every phone again, numbered.
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(listNames(window), (QStringList{u"P1"_s, u"P2"_s}));
    QCOMPARE(colTexts(*window.sgList, 0), (QStringList{{}, u"1"_s, u"2"_s}));
    QCOMPARE(rowTexts(*window.sgPhoneVid, 0).mid(0, 3), (QStringList{u"P1"_s, u"P2"_s, {}}));
    QCOMPARE(window.sgPhoneVid->cellNumber(1, 0), 2);
}

void TestListWindow::developerModeWritesTheFieldCatalogue()
{
    ListHarness program({{u"P1"_s, {u"Цвет=B"_s, u"Вес=10"_s}, {}},
                         {u"P2"_s, {u"Цвет=a"_s, u"вес=20"_s}, {}},
                         {u"P3"_s, {u"Цвет=b"_s, u" Вес = 10 "_s}, {}}},
                        true);
    program.write(u"filter_pole_list.ini"_s, "[old]\r\nkept=1\r\n[info]\r\ncount=99\r\n");
    TfmList &window = program.start();
    QVERIFY(!program.data().DeveloperMode);
    const QStringList fields{
        u"Фото"_s, u"Закупочная цена"_s, u"Цена б/у"_s, u"Цена нового"_s, u"Цвет"_s, u"Вес"_s};
    QCOMPARE(colTexts(*window.sgPhone, 0).mid(1), fields);
    QCOMPARE(window.ValueList(4)->count(), 2);
    QCOMPARE(window.ValueList(4)->text(0), QByteArray("a"));
    QCOMPARE(window.ValueList(4)->text(1), QByteArray("B"));

    const TMemIniFile file(program.appDir() + u"filter_pole_list.ini"_s);
    QCOMPARE(file.ReadString("info", "count", {}), QByteArray("6"));
    QCOMPARE(file.ReadString("old", "kept", {}), QByteArray("1"));
    QCOMPARE(file.ReadString("AA0", "name", {}), cp("Фото"));
    QCOMPARE(file.ReadString("AA0", "count", {}), QByteArray("1"));
    QCOMPARE(file.ReadString("AA0", "bb0", "missing"), QByteArray());
    QCOMPARE(file.ReadString("AA4", "name", {}), cp("Цвет"));
    QCOMPARE(file.ReadString("AA4", "bb0", {}), QByteArray("a"));
    QCOMPARE(file.ReadString("AA4", "bb1", {}), QByteArray("B"));
    QCOMPARE(file.ReadString("AA5", "count", {}), QByteArray("2"));
    QCOMPARE(file.ReadString("AA5", "bb1", {}), QByteArray("20"));

    // The next window reads the file just written.
    TfmList &other = program.openAnother();
    QCOMPARE(colTexts(*other.sgPhone, 0).mid(1), fields);
}

void TestListWindow::developerModeCannotWriteTheFieldCatalogue()
{
    ListHarness program({{u"P1"_s, {u"Цвет=B"_s}, {}}}, true);
    QDir(program.appDir()).mkdir(u"filter_pole_list.ini"_s);
    TfmList &window = program.start();
    QCOMPARE(program.errors.messages.size(), 1);
    QVERIFY(program.errors.messages[0].contains(u"filter_pole_list.ini"_s));
    QVERIFY(!program.data().DeveloperMode);
    QCOMPARE(listNames(window), QStringList{u"P1"_s});
    QCOMPARE(window.clb1->count(), 5);
}

void TestListWindow::savedStateRoundTrip()
{
    ListHarness program(named({u"W"_s, u"X"_s, u"Y"_s, u"Z"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    for (const QString &chosen : {u"Y"_s, u"Z"_s}) {
        selectModel(window, chosen);
        QTest::keyClick(window.sgList, Qt::Key_Return, Qt::ControlModifier);
    }
    selectModel(window, u"X"_s);
    toggle(*window.clb1, u"B"_s);
    toggle(*window.clb1, u"Фото"_s);
    choose(*window.ComboBox1, u"Все поля"_s);
    program.closeProgram();

    const auto key = [&](const QString &name) {
        return iniValue(program, u"config_all.ini"_s, u"окна_1"_s, name);
    };
    QCOMPARE(key(u"pole_filter_on"_s), u"0"_s);
    QCOMPARE(key(u"pole_filter_count"_s), u"2"_s);
    QCOMPARE(key(u"pole_filter_1"_s), u"Фото"_s);
    QCOMPARE(key(u"pole_filter_2"_s), u"B"_s);
    QCOMPARE(key(u"phones_count"_s), u"3"_s);
    QCOMPARE(key(u"phones_1"_s), u"X"_s);
    QCOMPARE(key(u"phones_2"_s), u"Y"_s);
    QCOMPARE(key(u"phones_3"_s), u"Z"_s);

    TfmList &restored = program.restartProgram();
    QCOMPARE(tableModels(restored), (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
    QCOMPARE(restored.sgList->cell(1, restored.sgList->row()), QByteArray("X"));
    QCOMPARE(checkedTexts(*restored.clb1), (QStringList{u"Фото"_s, u"B"_s}));
    QVERIFY(!restored.CheckBox1->isChecked());
    QCOMPARE(shownFields(restored).size(), 4);

    // With the field filter on the box reads "Свой" after the restart.
    toggle(*restored.clb1, u"Фото"_s);
    TfmList &again = program.restartProgram();
    QVERIFY(again.CheckBox1->isChecked());
    QCOMPARE(again.ComboBox1->currentText(), u"Свой"_s);
    QCOMPARE(shownFields(again), QStringList{u"B"_s});
}

void TestListWindow::restoreFromADamagedSection()
{
    ListHarness program(named({u"W"_s, u"X"_s, u"Y"_s, u"Z"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"config_all.ini"_s, cp("[окна]\r\nкол-во=1\r\n[окна_1]\r\nтип=1\r\n"
                                          "winstate=1\r\npole_filter_on=1\r\n"
                                          "pole_filter_count=2000000000\r\n"
                                          "pole_filter_1=gone\r\npole_filter_7=b\r\n"
                                          "phones_count=2000000000\r\nphones_1=y\r\n"
                                          "phones_2=gone\r\nphones_5=Z\r\nphones_3=X\r\n"
                                          "phones_05=W\r\n"));
    TfmList &window = program.start();
    QCOMPARE(tableModels(window), (QStringList{u"Y"_s, u"X"_s, u"Z"_s}));
    QCOMPARE(window.sgList->row(), 3);
    QCOMPARE(checkedTexts(*window.clb1), QStringList{u"B"_s});
    QCOMPARE(shownFields(window), QStringList{u"B"_s});
    QCOMPARE(window.ComboBox1->currentText(), u"Свой"_s);
}

void TestListWindow::focusKeys()
{
    ListHarness program(named({u"Alpha"_s, u"Beta"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    QTest::mouseClick(window.edFind, Qt::LeftButton);
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(window.sgList->hasFocus());
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(window.sgPhone->hasFocus());
    press(Qt::Key_F6);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet2);
    QVERIFY(window.CheckBox2->hasFocus());
    press(Qt::Key_F7);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet3);
    QVERIFY(window.clb1->hasFocus());
    press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
    QVERIFY(window.sgList->hasFocus());
    press(Qt::Key_F12);
    QVERIFY(window.sgPhoneVid->hasFocus());
    press(Qt::Key_F5);
    QVERIFY(window.sgList->hasFocus());
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(window.sgPhoneVid->hasFocus());
    press(Qt::Key_F7);
    press(Qt::Key_F8);
    QVERIFY(window.sgPhoneVid->hasFocus());
    press(Qt::Key_F12);
    press(Qt::Key_F7);
    press(Qt::Key_F8);
    QVERIFY(window.sgPhone->hasFocus());
    // Ctrl+Del reaches the window from the search box too.
    window.AddChosenModels("Beta");
    QVERIFY(window.sgPhone->selectCell(2, 2));
    QTest::mouseClick(window.edFind, Qt::LeftButton);
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(tableModels(window), QStringList{u"Alpha"_s});
}

QTEST_MAIN(TestListWindow)
#include "test_listwindow.moc"
