// The list window's numeric ranges in the filter, the order of the comparison, its context
// menus, the undo of comparison changes and the marks of compared phones.

#include "tests/support/ListActions.h"
#include "tests/support/ReportDoubles.h"

#include "app/MAIN.h"
#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "listwindow/RangeStrip.h"
#include "report/Prepared.h"
#include "toolkit/text/Text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

QStringList itemTexts(const TCheckListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(text::toScreen(list.text(i)));
    return texts;
}

// Replaces a bound as a user would. The old text is selected and deleted first so that typing
// starts from an empty field, and an empty bound just clears it. Return ends the input.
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

// Adds the models as the user does: selected in the model list, then Ctrl+Enter.
void addByKeys(TfmList &window, const QStringList &names)
{
    // Each press adds one column at the end of the table, so the order of the names becomes the
    // order of the columns. A name given twice gives two columns.
    for (const QString &name : names) {
        selectModel(window, name);
        QTest::keyClick(window.sgList, Qt::Key_Return, Qt::ControlModifier);
    }
}

// Finds a row by the field name in column 0, compared in the byte form the cells hold; -1 means
// that the table has no such row.
int rowOf(const TfmList &window, const QString &field)
{
    for (int row = 0; row < window.sgPhone->rowCount(); ++row) {
        if (window.sgPhone->cell(0, row) == text::fromScreen(field))
            return row;
    }
    return -1;
}

// Makes a cell of the field's row current and presses the ordering key in the table.
void orderBy(TfmList &window, const QString &field, int col = 2)
{
    // Column 2 is the first compared phone, after the field names and the current model. A failed
    // QVERIFY records the failure but leaves only this helper, so the calling test goes on.
    QVERIFY(window.sgPhone->selectCell(col, rowOf(window, field)));
    window.sgPhone->setFocus();
    QTest::keyClick(window.sgPhone, Qt::Key_F11);
}

void press(QWidget *widget, QKeyCombination key)
{
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

// Finds an action by its object name. An unknown name ends the whole run through qFatal, so
// callers get no null pointer.
QAction *mainAction(ListHarness &program, const char *name)
{
    auto *action = program.mainForm().findChild<QAction *>(QLatin1StringView(name));
    if (!action)
        qFatal("no action %s", name);
    return action;
}

// Gives the caption with its shortcut after a tab, the form used in contextMenus_data. A caption
// that already has a tab is returned as it stands, so no shortcut is added twice.
QString entry(const QAction *item)
{
    if (item->text().contains(u'\t') || item->shortcut().isEmpty())
        return item->text();
    return item->text() + u'\t' + item->shortcut().toString(QKeySequence::NativeText);
}

// Opens the grid's context menu at the cell (by the menu key when cell is invalid), reads its
// entries, and runs the one captioned choice (none when empty) once the menu is shown.
QStringList contextMenu(TfmList &window, TStringGrid &grid, TStringGrid::Coord cell,
                        const QString &choice = {})
{
    QStringList entries;
    QStringList disabled;
    // Connected before the event is sent, because the entries are read while the menu opens. The
    // handler writes to locals by reference, so it is disconnected before this call returns.
    const auto connection =
        QObject::connect(&window, &TfmList::contextMenuOpening, [&](QMenu *menu) {
            QAction *chosen = nullptr;
            for (QAction *item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                entries.append(entry(item));
                if (!item->isEnabled())
                    disabled.append(item->text().section(u'\t', 0, 0));
                if (item->text().section(u'\t', 0, 0) == choice)
                    chosen = item;
            }
            // The signal comes before the menu is shown, so hiding and triggering wait for the
            // event loop. With the menu as the timer's context, nothing runs if it is destroyed
            // first. The pointers are captured by value, as the handler has returned by then.
            QTimer::singleShot(0, menu, [menu, chosen] {
                menu->hide();
                if (chosen)
                    chosen->trigger();
            });
        });
    // The mouse event goes to the viewport, in whose coordinates cellRect answers. The keyboard
    // event goes to the grid itself with a fixed point near its corner, so the current cell has to
    // decide what the menu acts on.
    if (cell.isValid()) {
        const QPoint at = grid.cellRect(cell.col, cell.row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &event);
    } else {
        grid.setFocus();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                grid.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&grid, &event);
    }
    QObject::disconnect(connection);
    // Disabled entries are listed a second time at the end, so one comparison checks the captions,
    // their order and which of them are off.
    for (const QString &off : disabled)
        entries.append(u"(disabled) "_s + off);
    return entries;
}

// Searches the names in column 1, starting below row 0, which holds no model. The result is -1
// when the name is not listed.
int listRowOf(const TfmList &window, const QString &name)
{
    for (int row = 1; row < window.sgList->rowCount(); ++row) {
        if (window.sgList->cell(1, row) == text::fromScreen(name))
            return row;
    }
    return -1;
}

// Whether anything is drawn in the top-right corner of the cell, where the mark goes.
bool cornerInked(TStringGrid &grid, int col, int row)
{
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.cellRect(col, row).intersected(image.rect());
    const QRect corner(cell.right() - 15, cell.top() + 1, 15, 15);
    // The square is 15 pixels wide: in a cell whose right() is 199 it covers x 184 to 198, and the
    // background is sampled at x 171. That is outside the square but in the same cell, so a
    // highlighted cell is not taken for a mark. The sampled spot has to be blank.
    const QRgb background = image.pixel(corner.center() + QPoint(-20, 0));
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) {
            if (image.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

} // namespace

// Drives whole list windows by keys, clicks and menu events and checks what a user would see. Each
// test builds its own ListHarness with the Weighed phones, so nothing carries over to the next
// one. Where a field catalogue is needed, it is written before start(). Results are read mainly
// through listNames, the model list as filtered, and chosenModels, the compared phones from left
// to right.
class TestCompareFeatures : public QObject {
    Q_OBJECT
private slots:
    void rangesFilterByTheFirstNumber_data();
    void rangesFilterByTheFirstNumber();
    void rangeWaitsForItsFieldAndTheSwitch();
    void tickListsShowValuesByNumber();
    void orderByTheCurrentRow_data();
    void orderByTheCurrentRow();
    void orderIsPrintedAndSaved();
    void undoAndRedoComparisonChanges();
    void undoStacksArePerWindow();
    void clearingAsksFirst();
    void undoAfterPrint();
    void contextMenus_data();
    void contextMenus();
    void contextMenuActsOnTheClickedCell();
    void comparedPhonesAreMarked();
};

void TestCompareFeatures::rangesFilterByTheFirstNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("up to") << u"Вес"_s << QString() << u"110"_s
                           << QStringList{u"Light"_s, u"Middle"_s};
    // The lower bound belongs to the range: 102,5 typed with a comma still lists Middle, whose
    // weight is exactly that.
    QTest::newRow("a decimal comma bound")
        << u"Вес"_s << u"102,5"_s << QString() << QStringList{u"Heavy"_s, u"Middle"_s};
    // Of 1,8, 2.4 and 2,8 only 2.4 lies within 2 to 2,5, with point and comma both read as decimal
    // signs.
    QTest::newRow("decimal commas and points in the values")
        << u"Экран"_s << u"2"_s << u"2,5"_s << QStringList{u"Middle"_s};
    QTest::newRow("no number passes no range")
        << u"Вес"_s << u"0"_s << QString() << QStringList{u"Heavy"_s, u"Light"_s, u"Middle"_s};
    QTest::newRow("a price row") << u"Цена нового"_s << u"1000"_s << u"2000"_s
                                 << QStringList{u"Middle"_s};
    // With no phone left, listNames gives one blank entry and not an empty list.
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
    // The range acts only with this switch on and the field ticked, so both are done before the
    // bounds are typed; rangeWaitsForItsFieldAndTheSwitch starts from the bound instead.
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
    // The bound comes first here, and the list must stay whole until the switch and the tick are
    // both on. Then 100 keeps Light with its 90 and drops 102,5, 150 and the phone without a
    // number.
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
    // The two phones left are those whose weights, 102,5 г and нет данных, are not among the
    // catalogue values above. The extra parentheses keep the commas of the braced list from
    // splitting the macro's arguments.
    QCOMPARE(listNames(window), (QStringList{u"Middle"_s, u"Unknown"_s}));
}

void TestCompareFeatures::tickListsShowValuesByNumber()
{
    ListHarness program(Weighed);
    // The catalogue is in text order, where 1050 comes before 650. The list is expected in number
    // order, with the values without a number behind, in the order they had.
    program.writeFieldCatalogue(
        {{u"Цена нового"_s, {u""_s, u"____"_s, u"1050"_s, u"1800"_s, u"650"_s}}});
    TfmList &window = program.start();
    QCOMPARE(itemTexts(*window.ValueList(0)),
             (QStringList{u"650"_s, u"1050"_s, u"1800"_s, u""_s, u"____"_s}));
}

void TestCompareFeatures::orderByTheCurrentRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // A text such as нет данных sorts after the numbers and so comes first when the order is
    // reversed. A missing value, as Unknown has for the screen, stays at the end both ways.
    QTest::newRow("weights: a text after the numbers")
        << u"Вес"_s << QStringList{u"Light"_s, u"Middle"_s, u"Heavy"_s, u"Unknown"_s}
        << QStringList{u"Unknown"_s, u"Heavy"_s, u"Middle"_s, u"Light"_s};
    QTest::newRow("screens with decimal commas and points; an empty value stays last")
        << u"Экран"_s << QStringList{u"Light"_s, u"Middle"_s, u"Heavy"_s, u"Unknown"_s}
        << QStringList{u"Heavy"_s, u"Middle"_s, u"Light"_s, u"Unknown"_s};
}

void TestCompareFeatures::orderByTheCurrentRow()
{
    QFETCH(QString, field);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}, {u"Экран"_s, {}}});
    TfmList &window = program.start();
    // Added in an order that matches none of the expected ones, so the first press has to move
    // columns. The four phones take columns 2 to 5.
    addByKeys(window, {u"Unknown"_s, u"Heavy"_s, u"Light"_s, u"Middle"_s});
    selectModel(window, u"Middle"_s);

    orderBy(window, field);
    QCOMPARE(chosenModels(window), ascending);
    QCOMPARE(window.sgPhone->cell(1, 0), QByteArray("Middle"));
    // Repeated presses alternate the direction. The column differs each time to show that only the
    // row of the current cell matters.
    orderBy(window, field, 4);
    QCOMPARE(chosenModels(window), descending);
    orderBy(window, field, 3);
    QCOMPARE(chosenModels(window), ascending);
}

void TestCompareFeatures::orderIsPrintedAndSaved()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}});
    TfmList &window = program.start();
    addByKeys(window, {u"Heavy"_s, u"Light"_s, u"Middle"_s});
    orderBy(window, u"Вес"_s);
    const QStringList ordered{u"Light"_s, u"Middle"_s, u"Heavy"_s};
    QCOMPARE(chosenModels(window), ordered);

    report::CapturingPreview preview;
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(preview.shown.size(), size_t(1));
    // The page text has the cells of a row side by side without separators, so this one string
    // proves both the values and their order on paper.
    QVERIFY(preview.shown.front().pages().front().text.contains(u"Вес90 г102,5 г150 г"_s));
    QCOMPARE(chosenModels(window), ordered);

    QCOMPARE(chosenModels(program.restartProgram()), ordered);
}

void TestCompareFeatures::undoAndRedoComparisonChanges()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}});
    TfmList &window = program.start();
    QAction *undo = mainAction(program, "EditUndo1");
    QAction *redo = mainAction(program, "EditRedo1");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    addByKeys(window, {u"Heavy"_s, u"Light"_s, u"Unknown"_s});
    QCOMPARE(undo->text(), u"Отменить добавление аппарата"_s);
    QVERIFY(window.sgPhone->selectCell(3, rowOf(window, u"Вес"_s)));
    QTest::keyClick(window.sgPhone, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Unknown"_s}));
    QCOMPARE(undo->text(), u"Отменить удаление аппарата"_s);
    // The first press asks for ascending order, which Heavy with 150 and Unknown with a text
    // already have, so no column moves. The second press still reverses them.
    orderBy(window, u"Вес"_s);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Unknown"_s}));
    QCOMPARE(undo->text(), u"Отменить удаление аппарата"_s); // nothing moved: nothing recorded
    orderBy(window, u"Вес"_s);
    QCOMPARE(chosenModels(window), (QStringList{u"Unknown"_s, u"Heavy"_s}));
    QCOMPARE(undo->text(), u"Отменить упорядочивание"_s);

    // One expected state for each of the five recorded changes, newest first: the ordering, the
    // removal, then the three additions.
    const QList<QStringList> back{{u"Heavy"_s, u"Unknown"_s},
                                  {u"Heavy"_s, u"Light"_s, u"Unknown"_s},
                                  {u"Heavy"_s, u"Light"_s},
                                  {u"Heavy"_s},
                                  {}};
    for (const QStringList &expected : back) {
        press(window.sgPhone, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(chosenModels(window), expected);
    }
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), u"Повторить добавление аппарата"_s);
    press(window.sgPhone, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QCOMPARE(chosenModels(window), QStringList{u"Heavy"_s});
    press(window.sgPhone, Qt::CTRL | Qt::Key_Y);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Light"_s}));

    // A new change drops what could be redone.
    addByKeys(window, {u"Middle"_s});
    QVERIFY(!redo->isEnabled());

    // In the search box the keys undo its text instead.
    window.edFind->setFocus();
    QTest::keyClicks(window.edFind, u"No"_s);
    press(window.edFind, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Light"_s, u"Middle"_s}));
}

void TestCompareFeatures::undoStacksArePerWindow()
{
    ListHarness program(Weighed);
    TfmList &first = program.start();
    addByKeys(first, {u"Heavy"_s});
    TfmList &second = program.openAnother();
    QAction *undo = mainAction(program, "EditUndo1");
    // The main form has one undo action, which follows the window in front: the first window has a
    // change to undo, the newly opened one has none.
    QVERIFY(!undo->isEnabled());
    addByKeys(second, {u"Light"_s, u"Middle"_s});
    press(second.sgPhone, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(chosenModels(second), QStringList{u"Light"_s});
    QCOMPARE(chosenModels(first), QStringList{u"Heavy"_s});
    // QUndoStack::count includes undone commands, so it stays at 2 after the undo while only Light
    // is left in the table.
    QCOMPARE(second.UndoStack->count(), 2);
    QCOMPARE(first.UndoStack->count(), 1);
}

void TestCompareFeatures::clearingAsksFirst()
{
    ListHarness program(Weighed);
    TfmList &window = program.start();
    window.acClearComparison->trigger();
    QVERIFY(program.dialogs.questions.isEmpty()); // nothing to clear, nothing asked

    addByKeys(window, {u"Heavy"_s, u"Light"_s});
    // The answer is queued before the key press, since the question comes up while the key is
    // handled. A refusal leaves the comparison and the two recorded additions as they were.
    program.dialogs.yesNoAnswers = {false};
    press(window.sgPhone, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
    QCOMPARE(program.dialogs.questions.size(), 1);
    QCOMPARE(program.dialogs.questions[0].title, u"Очистить сравнение"_s);
    QCOMPARE(program.dialogs.questions[0].text,
             u"Убрать из сравнения все выбранные аппараты (2)?"_s);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Light"_s}));
    QCOMPARE(window.UndoStack->count(), 2);

    program.dialogs.yesNoAnswers = {true};
    press(window.sgPhone, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
    QCOMPARE(chosenModels(window), QStringList{});
    QCOMPARE(window.sgPhone->colCount(), 2);
    QCOMPARE(mainAction(program, "EditUndo1")->text(), u"Отменить очистку сравнения"_s);
    // The whole clearing is one step, so a single undo brings back both phones in their old order.
    press(window.sgPhone, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Light"_s}));
}

// Printing takes the table apart and puts it back; the undo stack does not see it.
void TestCompareFeatures::undoAfterPrint()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}});
    TfmList &window = program.start();
    addByKeys(window, {u"Heavy"_s, u"Light"_s});
    report::CapturingPreview preview;
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(preview.shown.size(), size_t(2));
    QCOMPARE(window.UndoStack->count(), 2);
    // The closed progress window leaves no active window on the offscreen screen, where a
    // desktop gives the activation back to the program's window.
    program.mainForm().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.mainForm()));
    press(window.sgPhone, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(chosenModels(window), QStringList{u"Heavy"_s});
    // The cells are checked as well as the names, since a column that comes back has to be filled
    // with its phone's values again.
    QCOMPARE(window.sgPhone->cell(2, rowOf(window, u"Вес"_s)), text::cp("150 г"));
    press(window.sgPhone, Qt::CTRL | Qt::Key_Y);
    QCOMPARE(chosenModels(window), (QStringList{u"Heavy"_s, u"Light"_s}));
    QCOMPARE(window.sgPhone->cell(3, rowOf(window, u"Вес"_s)), text::cp("90 г"));
}

void TestCompareFeatures::contextMenus_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QStringList>("entries");
    // Shared by the mouse and menu-key rows, which must show the same menu. The ordering entry
    // names the field of the current row, so contextMenus makes the Вес row current first.
    const QStringList table{u"Добавить к сравнению\tCtrl+Return"_s,
                            u"Убрать из сравнения\tCtrl+Del"_s,
                            u"Упорядочить по строке «Вес»\tF11"_s,
                            u"Различия\tF9"_s,
                            u"Только различия\tShift+F9"_s,
                            u"График\tCtrl+G"_s,
                            u"Копировать\tCtrl+C"_s,
                            u"Печать выбранных\tCtrl+P"_s,
                            u"Очистить сравнение\tCtrl+Shift+Del"_s};
    QTest::newRow("comparison table") << u"sgPhone"_s << false << table;
    QTest::newRow("comparison table, menu key") << u"sgPhone"_s << true << table;
    QTest::newRow("model list") << u"sgList"_s << false
                                << QStringList{u"Добавить к сравнению\tCtrl+Return"_s,
                                               u"Печать выбранных\tCtrl+P"_s,
                                               u"Очистить сравнение\tCtrl+Shift+Del"_s};
    QTest::newRow("photo view") << u"sgPhoneVid"_s << false
                                << QStringList{u"Добавить к сравнению\tCtrl+Return"_s,
                                               u"Копировать\tCtrl+C"_s,
                                               u"Печать выбранных\tCtrl+P"_s,
                                               u"Очистить сравнение\tCtrl+Shift+Del"_s};
}

void TestCompareFeatures::contextMenus()
{
    QFETCH(QString, grid);
    QFETCH(bool, byKey);
    QFETCH(QStringList, entries);
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}, {u"Экран"_s, {}}});
    TfmList &window = program.start();
    addByKeys(window, {u"Heavy"_s, u"Light"_s});
    window.acVidChange->trigger();
    auto *target = window.findChild<TStringGrid *>(grid);
    if (target == window.sgPhone)
        window.sgPhone->selectCell(2, rowOf(window, u"Вес"_s));
    // A default Coord is not valid, which makes contextMenu send the keyboard event. Otherwise the
    // current cell is clicked, so both ways aim at the same cell.
    const TStringGrid::Coord cell =
        byKey ? TStringGrid::Coord{} : TStringGrid::Coord{target->col(), target->row()};
    // In the table the adding entry is enabled for column 1, and the cell used here is in column
    // 2. contextMenuActsOnTheClickedCell covers column 1.
    if (target == window.sgPhone)
        entries.append(u"(disabled) Добавить к сравнению"_s);
    QCOMPARE(contextMenu(window, *target, cell), entries);
}

void TestCompareFeatures::contextMenuActsOnTheClickedCell()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}});
    TfmList &window = program.start();
    addByKeys(window, {u"Heavy"_s, u"Light"_s});
    const int weight = rowOf(window, u"Вес"_s);

    // Column 1 cannot be removed: the entry is there, disabled; ordering needs two phones.
    QStringList entries = contextMenu(window, *window.sgPhone, {1, weight});
    QVERIFY(entries.contains(u"(disabled) Убрать из сравнения"_s));
    QVERIFY(!entries.contains(u"(disabled) Добавить к сравнению"_s));
    contextMenu(window, *window.sgPhone, {2, weight}, u"Убрать из сравнения"_s);
    QCOMPARE(chosenModels(window), QStringList{u"Light"_s});
    // Light has moved to column 2 and is the only phone left, so there is nothing to order and the
    // entry is off.
    entries = contextMenu(window, *window.sgPhone, {2, weight});
    QVERIFY(entries.contains(u"(disabled) Упорядочить по строке «Вес»"_s));

    // In the model list the clicked row's model is added.
    contextMenu(window, *window.sgList, {1, listRowOf(window, u"Unknown"_s)},
                u"Добавить к сравнению"_s);
    QCOMPARE(chosenModels(window), (QStringList{u"Light"_s, u"Unknown"_s}));
    // Unknown now sits in column 3. Light with 90 and Unknown with a text are already ascending,
    // so the first choice changes nothing and the second reverses them.
    contextMenu(window, *window.sgPhone, {3, weight}, u"Упорядочить по строке «Вес»"_s);
    QCOMPARE(chosenModels(window), (QStringList{u"Light"_s, u"Unknown"_s}));
    contextMenu(window, *window.sgPhone, {3, weight}, u"Упорядочить по строке «Вес»"_s);
    QCOMPARE(chosenModels(window), (QStringList{u"Unknown"_s, u"Light"_s}));

    program.dialogs.yesNoAnswers = {true};
    contextMenu(window, *window.sgList, {1, 1}, u"Очистить сравнение"_s);
    QCOMPARE(chosenModels(window), QStringList{});

    // In the table, column 1's model is the one added.
    contextMenu(window, *window.sgPhone, {1, weight}, u"Добавить к сравнению"_s);
    QCOMPARE(chosenModels(window), QStringList{text::toScreen(window.sgPhone->cell(1, 0))});
}

void TestCompareFeatures::comparedPhonesAreMarked()
{
    ListHarness program(Weighed);
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Вес"_s, {}}});
    TfmList &window = program.start();
    // cornerInked looks at drawn pixels, so the cells in question have to lie inside the visible
    // part of the grids.
    window.resize(800, 600);
    addByKeys(window, {u"Heavy"_s, u"Light"_s, u"Heavy"_s});
    selectModel(window, u"Middle"_s); // the current model alone is not marked
    const int heavy = listRowOf(window, u"Heavy"_s);
    const int middle = listRowOf(window, u"Middle"_s);
    // The mark is checked twice: as words that cellText adds to the name, and as ink in the
    // corner. The number in column 0 gets no words.
    QCOMPARE(window.sgList->cellText(1, heavy), u"Heavy, в сравнении"_s);
    QCOMPARE(window.sgList->cellText(1, middle), u"Middle"_s);
    QCOMPARE(window.sgList->cellText(0, heavy), QString::number(heavy));
    QVERIFY(cornerInked(*window.sgList, 1, heavy));
    QVERIFY(!cornerInked(*window.sgList, 1, middle));

    window.acVidChange->trigger();
    // The photo view has 9 columns and no heading row, so the list row less one is split by 9:
    // Middle in row 3 stands at column 2, row 0.
    const TStringGrid::Coord heavyPhoto{(heavy - 1) % 9, (heavy - 1) / 9};
    const TStringGrid::Coord middlePhoto{(middle - 1) % 9, (middle - 1) / 9};
    QCOMPARE(window.sgPhoneVid->cellText(heavyPhoto.col, heavyPhoto.row), u"Heavy, в сравнении"_s);
    QCOMPARE(window.sgPhoneVid->cellText(middlePhoto.col, middlePhoto.row), u"Middle"_s);
    QVERIFY(cornerInked(*window.sgPhoneVid, heavyPhoto.col, heavyPhoto.row));
    QVERIFY(!cornerInked(*window.sgPhoneVid, middlePhoto.col, middlePhoto.row));

    // Heavy was added twice: it stays marked until both columns are gone.
    const int weight = rowOf(window, u"Вес"_s);
    // Removing column 2 shifts the rest to the left: Light moves to 2 and the second Heavy to 3,
    // which is why 3 is selected next.
    QVERIFY(window.sgPhone->selectCell(2, weight));
    window.acRemovePhone->trigger();
    QCOMPARE(window.sgPhoneVid->cellText(heavyPhoto.col, heavyPhoto.row), u"Heavy, в сравнении"_s);
    QVERIFY(window.sgPhone->selectCell(3, weight));
    window.acRemovePhone->trigger();
    QCOMPARE(chosenModels(window), QStringList{u"Light"_s});
    QCOMPARE(window.sgPhoneVid->cellText(heavyPhoto.col, heavyPhoto.row), u"Heavy"_s);
    QVERIFY(!cornerInked(*window.sgPhoneVid, heavyPhoto.col, heavyPhoto.row));
    window.acVidChange->trigger();
    QCOMPARE(window.sgList->cellText(1, heavy), u"Heavy"_s);
    QVERIFY(!cornerInked(*window.sgList, 1, heavy));

    // Undone, the mark comes back.
    press(window.sgPhone, Qt::CTRL | Qt::Key_Z);
    QCOMPARE(window.sgList->cellText(1, heavy), u"Heavy, в сравнении"_s);
    QVERIFY(cornerInked(*window.sgList, 1, heavy));
}

// QTEST_MAIN sets up a QApplication, which the widgets, key events and grabbed images of these
// tests need.
QTEST_MAIN(TestCompareFeatures)
#include "test_comparefeatures.moc"
