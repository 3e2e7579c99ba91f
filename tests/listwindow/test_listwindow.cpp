// The list window's parts, its model list with the search, adding models to the comparison, the
// table's hints and typing, its saved state and its focus keys.

#include "tests/support/GridActions.h"
#include "tests/support/ListActions.h"

#include "listwindow/CheckList.h"
#include "toolkit/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Runs the program through ListHarness in each test, sends its list window mouse and key events,
// and checks the grids, focus, status panels and config_all.ini. A test first builds the catalogue
// and writes the files the program is to find, then calls start(), because the window is filled
// and restored from them at start. Grid coordinates are column first, then row. Row 0 of the list
// is its heading, so the first model is in row 1. In the table, column 1 shows the model selected
// in the list, and the models added for comparison follow from column 2.
void typeSearch(TfmList &window, const QString &text)
{
    QTest::mouseClick(window.edFind, Qt::LeftButton);
    // The box keeps its last text, and a click just places the caret, so without this deletion
    // "N70" typed after "nok" would be searched as a mix of both.
    window.edFind->selectAll();
    QTest::keyClick(window.edFind, Qt::Key_Delete);
    typeText(window.edFind, text);
}

} // namespace

// Qt Test runs the slots in the order declared here and calls a test once for each row of its
// _data slot. Each test makes its own ListHarness, so the default locale is what they share.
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
    void typingChangesNoCell();
    void hintShowsTheRawText();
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
    // No layout file is written here, so the checks describe a window with its starting values.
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

    // A separator would add an empty text to this list, so the comparison fixes the order of the
    // buttons and also that nothing stands between them.
    QStringList buttons;
    for (QAction *action : window.ToolBar1->actions())
        buttons.append(action->text());
    QCOMPARE(buttons, (QStringList{u"Печать списка"_s, u"Печать"_s, u"Вид"_s, u"Убрать"_s,
                                   u"Различия"_s, u"Упорядочить"_s, u"График"_s}));
    QCOMPARE(window.acRemovePhone->statusTip(), u"Убрать аппарат из выбранных"_s);
    QCOMPARE(window.acVidChange->statusTip(), u"Переключение вида"_s);
    QCOMPARE(window.sgPhone->hint(), u"0 0"_s);
    QVERIFY(window.sgPhone->showHint());
    // Panel 1 counts the models loaded, here two; panel 0 counts those shown.
    QCOMPARE(window.StatusPanel(1)->text(), u"Всего 2"_s);
}

// Compares the two ways a window gets its place: the first is restored from the layout file, the
// second is opened by the menu action and centred at its default size.
void TestListWindow::newWindowPlacement()
{
    ListHarness program(named({u"A"_s}));
    // Must be written before start(). верх is the y and лево the x, so 5 and 7 become QRect(7, 5,
    // ...), followed by width 400 and height 300.
    program.write(u"config_all.ini"_s,
                  cp("[окна]\r\nкол-во=1\r\n[окна_1]\r\nтип=1\r\nверх=5\r\nлево=7\r\n"
                     "высота=300\r\nширина=400\r\nwinstate=1\r\n"));
    TfmList &restored = program.start();
    QCOMPARE(restored.SubWindow()->geometry(), QRect(7, 5, 400, 300));
    program.mainForm().acListOpen->trigger();
    // The action leaves the new window active, so it is found as the active sub-window; the check
    // below makes sure it is not the restored one.
    auto *added =
        qobject_cast<TfmList *>(program.mainForm().MdiArea()->activeSubWindow()->widget());
    QVERIFY(added && added != &restored);
    const QRect frame = added->SubWindow()->geometry();
    QCOMPARE(frame.size(), QSize(644, 564));
    const QPoint middle = program.mainForm().MdiArea()->viewport()->rect().center();
    // Halving sizes to whole pixels can shift each centre, so a total of 2 pixels across both axes
    // is allowed.
    QVERIFY((frame.center() - middle).manhattanLength() <= 2);
    QVERIFY(added->sgList->hasFocus());
}

void TestListWindow::modelListSortedAndNumbered_data()
{
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("case ignored") << QStringList{u"b"_s, u"A"_s, u"c"_s}
                                  << QStringList{u"A"_s, u"b"_s, u"c"_s};
    // Plain code order would give Ель, Ива, ягода, ёж, since ё comes after я there and capitals
    // come before small letters. The Russian locale puts ёж first.
    QTest::newRow("cyrillic") << QStringList{u"ягода"_s, u"Ель"_s, u"ёж"_s, u"Ива"_s}
                              << QStringList{u"ёж"_s, u"Ель"_s, u"Ива"_s, u"ягода"_s};
    // A grid keeps one row below its heading even with no models, so one empty name is expected
    // instead of none.
    QTest::newRow("empty catalogue") << QStringList{} << QStringList{u""_s};
}

void TestListWindow::modelListSortedAndNumbered()
{
    QFETCH(QStringList, loaded);
    QFETCH(QStringList, listed);
    ListHarness program(named(loaded));
    TfmList &window = program.start();
    QCOMPARE(listNames(window), listed);
    // Drops the heading, leaving the numbers of rows 1 and up.
    QStringList numbers = colTexts(*window.sgList, 0).mid(1);
    QStringList expectedNumbers;
    for (qsizetype i = 1; i <= loaded.size(); ++i)
        expectedNumbers.append(QString::number(i));
    // With no models the loop above yields an empty list, while the grid still has its one blank
    // row.
    QCOMPARE(numbers, loaded.isEmpty() ? QStringList{u""_s} : expectedNumbers);
    QCOMPARE(window.StatusPanel(0)->text(), u"Показано %1"_s.arg(loaded.size()));
    QCOMPARE(window.sgList->fixedCols(), 1);
    QCOMPARE(window.sgList->fixedRows(), 1);
    QCOMPARE(window.sgList->rowHeight(1), 18);
    // The current-model column shows the first listed model; with none it stays empty.
    QCOMPARE(text::toScreen(window.sgPhone->cell(1, 0)), listed.value(0));
}

// The counts have two, five and six digits, so the largest number gets wider from row to row.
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
    // Padding to six digits, as in "Model 000045", makes the sorted order the numeric one up to
    // 100000.
    for (int i = 1; i <= count; ++i)
        names.append(u"Model %1"_s.arg(i, 6, 10, QChar(u'0')));
    ListHarness program(named(names));
    TfmList &window = program.start();
    const TStringGrid &list = *window.sgList;
    // The heading takes row 0, so the last number is in the row equal to the count.
    QCOMPARE(list.cell(0, count), QByteArray::number(count));
    // Measured with the grid's own font, as the width differs between desktops. A number 20 pixels
    // wide needs 24 and leaves the column at 30; one of 40 pixels widens it to 44.
    const int needed = list.fontMetrics().horizontalAdvance(QString::number(count)) + 4;
    QCOMPARE(list.colWidth(0), std::max(30, needed));
}

// Each step types a text (or keeps the one typed before when it is empty), presses F3 and
// expects the selected list row.
using SearchSteps = QList<std::pair<QString, int>>;

// With the heading in row 0, the shared models are Alpha 1, Nokia 3230 2, Nokia 6600 3 and Nokia
// N70 4.
void TestListWindow::search_data()
{
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<SearchSteps>("steps");
    const QStringList nokias{u"Alpha"_s, u"Nokia 3230"_s, u"Nokia 6600"_s, u"Nokia N70"_s};
    // The text may stand anywhere in the name, as "N70" does. A new text is searched from the top,
    // so "alpha" is found in row 1 although row 4 was selected.
    QTest::newRow("latin letters of any case")
        << nokias << SearchSteps{{u"nok"_s, 2}, {u"N70"_s, 4}, {u"alpha"_s, 1}};
    // Row 4 is both the last match and the last row; from there the next F3 starts at the top and
    // reaches row 2 again.
    QTest::newRow("walks down, starts over after the last row")
        << nokias << SearchSteps{{u"nok"_s, 2}, {{}, 3}, {{}, 4}, {{}, 2}};
    // Zeta in row 5 means that the last match is not the last row. The search below row 4 finds
    // nothing and the selection stays, so it does not start over.
    QTest::newRow("after the last match above the end nothing more")
        << (nokias + QStringList{u"Zeta"_s})
        << SearchSteps{{u"nok"_s, 2}, {{}, 3}, {{}, 4}, {{}, 4}, {{}, 4}};
    // "NOK" matches the same names but counts as a new text, so the search goes from row 3 back to
    // 2 and not on to 4.
    QTest::newRow("a new letter case starts at the top")
        << nokias << SearchSteps{{u"nok"_s, 2}, {{}, 3}, {u"NOK"_s, 2}};
    // The small letters do not match "ТЕЛЕФОН Один", so row 1 stays selected until the text is
    // typed in capitals.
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
        // A successful search can move the focus from the box to the list, so the key goes to
        // whichever widget has it now; F3 has to work from both.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(window.sgList->row(), row);
        // The table's current-model column must follow the list after each step, also when the
        // search found nothing.
        QCOMPARE(window.sgPhone->cell(1, 0), window.sgList->cell(1, row));
    }
}

// One continuous walk: each part starts from the focus, the box text and the history that the part
// before it left.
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
    // The empty search added nothing to the two entries present at start.
    QCOMPARE(window.cbFind->count(), 2);

    // Enter in the box searches; a text is added to the history once, case ignored.
    QTest::keyClicks(window.edFind, u"Nokia"_s);
    QTest::keyClick(window.edFind, Qt::Key_Return);
    // The list is sorted as Alpha, Motorola c350, Nokia 3230, so the match is in row 3 although it
    // was loaded second.
    QCOMPARE(window.sgList->row(), 3);
    QVERIFY(window.sgList->hasFocus());
    typeSearch(window, u"NOKIA"_s);
    QTest::keyClick(window.edFind, Qt::Key_F3);
    QCOMPARE(window.cbFind->count(), 3);
    // The new entry went to the end, and the later "NOKIA" neither added a fourth nor changed its
    // spelling.
    QCOMPARE(window.cbFind->itemText(2), u"Nokia"_s);

    // Picking an entry of the history copies it into the box and searches.
    window.cbFind->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for the user's choice,
    // so the test emits it.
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
    // The two fields become table rows 1 and 2, below the model names in row 0.
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Цена нового"_s, {}}});
    TfmList &window = program.start();
    QTest::keyClick(window.sgList, Qt::Key_Down);
    QTest::keyClick(window.sgList, Qt::Key_Return, Qt::ControlModifier);
    // The second press adds Beta again: the same model may fill several columns.
    QTest::keyClick(window.sgList, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window.sgList, Qt::Key_Down);
    // The double click first selects Alpha, so column 1 changes from Gamma to Alpha, and then adds
    // Alpha as the last column.
    doubleClickCell(*window.sgList, 1, 1);
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Beta"_s, u"Beta"_s, u"Alpha"_s}));
    QCOMPARE(colTexts(*window.sgPhone, 0), (QStringList{{}, u"Фото"_s, u"Цена нового"_s}));
    QCOMPARE(colTexts(*window.sgPhone, 2), (QStringList{u"Beta"_s, {}, u"120"_s}));
    // The names and the photo row are fixed, so the first cell that can be selected is in row 2,
    // as used below.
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
    // Column 1 belongs to the list's selection, so removing does nothing there.
    QCOMPARE(tableModels(window).size(), 4);
    // Column 3 is the second Beta. Once it is gone the last Alpha moves into column 3, which is
    // still current, so the toolbar button removes that one next.
    window.sgPhone->selectCell(3, 2);
    QTest::keyClick(window.sgPhone, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Beta"_s, u"Alpha"_s}));
    QTest::mouseClick(window.ToolBar1->widgetForAction(window.acRemovePhone), Qt::LeftButton);
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Beta"_s}));
}

// Checks that the text made from the chosen models can be read back by AddChosenModels.
void TestListWindow::chosenModelsTextAndBack()
{
    ListHarness program(named({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
    TfmList &window = program.start();
    // CR, LF and both together end a line. The empty line and the unknown "none" are skipped,
    // letter case is ignored, and the columns take the catalogue's spelling in the order of the
    // text.
    window.AddChosenModels("Gamma\r\nbeta\rnone\n\nalpha\n");
    QCOMPARE(tableModels(window), (QStringList{u"Alpha"_s, u"Gamma"_s, u"Beta"_s, u"Alpha"_s}));
    const QByteArray chosen = window.ChosenModelsText();
    // Column 1 is left out, since it shows the list's selection and is not a chosen model; no
    // separator follows the last name.
    QCOMPARE(chosen, QByteArray("Gamma\rBeta\rAlpha"));
    window.AddChosenModels(chosen);
    // Adding appends and does not replace: the four columns from before stay, and the three new
    // ones follow.
    QCOMPARE(tableModels(window).mid(4), (QStringList{u"Gamma"_s, u"Beta"_s, u"Alpha"_s}));
    // With true the model goes into column 1 in place of Alpha. The count of 7 below, 4 + 3, shows
    // that no column was inserted and that the empty name added none.
    window.PutPhoneColumn("gamma", *window.sgPhone, true);
    QCOMPARE(tableModels(window).value(0), u"Gamma"_s);
    window.PutPhoneColumn("", *window.sgPhone, false);
    QCOMPARE(tableModels(window).size(), 7);
}

void TestListWindow::typingChangesNoCell()
{
    ListHarness program({{u"Alpha"_s, {u"A=один"_s}, {}}});
    // Gives Фото row 1, A row 2 and B row 3, so cell (1, 2) holds "один".
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"A"_s, {}}, {u"B"_s, {}}});
    TfmList &window = program.start();
    TStringGrid &table = *window.sgPhone;
    table.setFocus();
    table.selectCell(1, 2);
    QTest::keyClicks(&table, u"xy"_s);
    QTest::keyClick(&table, Qt::Key_Return);
    QVERIFY(!table.isEditing());
    // From here the keys go to the editor, a widget of its own, so each way of changing text is
    // tried there again: typing, Backspace, Delete and pasting.
    QTest::keyClick(&table, Qt::Key_F2);
    QVERIFY(table.isEditing());
    QTest::keyClicks(table.editor(), u"zz"_s);
    QTest::keyClick(table.editor(), Qt::Key_Backspace);
    // Puts the caret before the first letter, so that Delete has something to remove.
    QTest::keyClick(table.editor(), Qt::Key_Home);
    QTest::keyClick(table.editor(), Qt::Key_Delete);
    QTest::keyClick(table.editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(table.cell(1, 2), cp("один"));
    // The cell alone would not show a change that the editor holds but has not yet written back.
    QCOMPARE(table.editor()->text(), u"один"_s);
    // Keys without a character keep their effect: the editor moves between cells.
    QTest::keyClick(table.editor(), Qt::Key_Down);
    QCOMPARE(table.row(), 3);
    // Alpha has no value for B, so the cell the editor moved to is empty.
    QCOMPARE(table.cell(1, 3), QByteArray());
}

void TestListWindow::hintShowsTheRawText()
{
    ListHarness program({{u"Alpha"_s, {u"A=#Да# есть"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"A"_s, {}}});
    TfmList &window = program.start();
    TStringGrid &table = *window.sgPhone;
    // The hint still has its starting text here. After a visit to another cell the same empty
    // corner cell gives an empty hint, as the last check shows.
    QTest::mouseMove(table.viewport(), table.cellRect(0, 0).center());
    QCOMPARE(table.hint(), u"0 0"_s);
    QTest::mouseMove(table.viewport(), table.cellRect(1, 2).center());
    // The # signs stay in the hint, which takes the text as stored.
    QCOMPARE(table.hint(), u"#Да# есть"_s);
    QCOMPARE(std::pair(window.HintCol, window.HintRow), std::pair(1, 2));
    QTest::mouseMove(table.viewport(), table.cellRect(0, 0).center());
    QCOMPARE(table.hint(), QString());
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
    // Selected last, so that X is the current model while Y and Z are the chosen ones.
    selectModel(window, u"X"_s);
    toggle(*window.clb1, u"B"_s);
    toggle(*window.clb1, u"Фото"_s);
    // Switches the filter off but keeps the two checks, so both must be saved although they have
    // no effect.
    choose(*window.ComboBox1, u"Все поля"_s);
    // The layout is written at exit, so the file can be read only after this.
    program.closeProgram();

    const auto key = [&](const QString &name) {
        return iniValue(program, u"config_all.ini"_s, u"окна_1"_s, name);
    };
    QCOMPARE(key(u"pole_filter_on"_s), u"0"_s);
    QCOMPARE(key(u"pole_filter_count"_s), u"2"_s);
    // Saved in the order of the check list, not in the order of the clicks, which began with B.
    QCOMPARE(key(u"pole_filter_1"_s), u"Фото"_s);
    QCOMPARE(key(u"pole_filter_2"_s), u"B"_s);
    QCOMPARE(key(u"phones_count"_s), u"3"_s);
    // The current model is saved first and counted with the chosen ones: 1 + 2 = 3.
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
    // The counts far exceed the entries, so restoring has to go by the keys present. phones_1=y
    // gives the current model, with case ignored; "gone" is unknown and skipped; phones_3 comes
    // before phones_5 although it is written later; phones_05 is not taken as an entry. That
    // leaves Y, X, Z.
    program.write(u"config_all.ini"_s, cp("[окна]\r\nкол-во=1\r\n[окна_1]\r\nтип=1\r\n"
                                          "winstate=1\r\npole_filter_on=1\r\n"
                                          "pole_filter_count=2000000000\r\n"
                                          "pole_filter_1=gone\r\npole_filter_7=b\r\n"
                                          "phones_count=2000000000\r\nphones_1=y\r\n"
                                          "phones_2=gone\r\nphones_5=Z\r\nphones_3=X\r\n"
                                          "phones_05=W\r\n"));
    TfmList &window = program.start();
    QCOMPARE(tableModels(window), (QStringList{u"Y"_s, u"X"_s, u"Z"_s}));
    // The list's selection follows phones_1: W, X, Y puts Y in row 3.
    QCOMPARE(window.sgList->row(), 3);
    // pole_filter_7 is used despite the missing numbers before it, and its "b" finds the field B.
    QCOMPARE(checkedTexts(*window.clb1), QStringList{u"B"_s});
    QCOMPARE(shownFields(window), QStringList{u"B"_s});
    QCOMPARE(window.ComboBox1->currentText(), u"Свой"_s);
}

// Follows the focus through the three pages and both views of the table. Each key is sent from
// where the last one left the focus, so the order of the steps matters.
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
    // Switches to the other view of the table, hidden until now, and moves the focus into it.
    press(Qt::Key_F12);
    QVERIFY(window.sgPhoneVid->hasFocus());
    press(Qt::Key_F5);
    QVERIFY(window.sgList->hasFocus());
    // The same key led to sgPhone before; it goes to whichever view is shown.
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(window.sgPhoneVid->hasFocus());
    // F7 leaves the page first, so that F8 has to bring back both the page and the view in use.
    // The same pair is repeated after F12 has switched the view back.
    press(Qt::Key_F7);
    press(Qt::Key_F8);
    QVERIFY(window.sgPhoneVid->hasFocus());
    press(Qt::Key_F12);
    press(Qt::Key_F7);
    press(Qt::Key_F8);
    QVERIFY(window.sgPhone->hasFocus());
    // Ctrl+Del reaches the window from the search box too.
    window.AddChosenModels("Beta");
    // Column 2 exists only since the line above added Beta; it must be current for the removal
    // below.
    QVERIFY(window.sgPhone->selectCell(2, 2));
    QTest::mouseClick(window.edFind, Qt::LeftButton);
    // A line edit has its own use for Ctrl+Del, deleting to the end of the word, so the window
    // must get the key first.
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(tableModels(window), QStringList{u"Alpha"_s});
}

// Makes a main with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestListWindow)
#include "test_listwindow.moc"
