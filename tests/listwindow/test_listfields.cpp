// The fields the table shows and their saved sets, the phone filter, and the field catalogue
// written in developer mode.

#include "tests/support/GridActions.h"
#include "tests/support/ListActions.h"

#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "toolkit/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Returns the entries in the order of the box, with the fixed ones, «Все поля» and «Сохранить
// как...», among the names of the saved sets.
QStringList entries(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

} // namespace

// Each test starts its own ListHarness and writes the files it needs before program.start(),
// because the window reads the field catalogue and the saved sets as it opens. The default locale
// is the one thing they share.
class TestListFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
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
};

// Qt Test runs this slot once, before the other tests. The order «a» before «B» expected in
// developer mode rests on such sorting; by byte value B would come first.
void TestListFields::initTestCase()
{
    // Sorting follows the user's locale; the tests sort as a Russian desktop does.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestListFields::fieldVisibility()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    QCOMPARE(window.ComboBox1->currentText(), QString());
    QCOMPARE(shownFields(window), (QStringList{u"Фото"_s, u"A"_s, u"B"_s, u"C"_s}));

    // The first tick switches the field filter on by itself: CheckBox1 becomes checked, the box
    // shows «Свой», and only ticked fields remain.
    toggle(*window.clb1, u"B"_s);
    QCOMPARE(shownFields(window), QStringList{u"B"_s});
    QCOMPARE(window.ComboBox1->currentText(), u"Свой"_s);
    QVERIFY(window.CheckBox1->isChecked());
    // One shown field: no fixed row, also after column 1 is written.
    QCOMPARE(window.sgPhone->fixedRows(), 0);
    QCOMPARE(tableModels(window), QStringList{u"Alpha"_s});

    toggle(*window.clb1, u"C"_s);
    // «Все поля» switches the filter off but keeps the ticks on B and C.
    choose(*window.ComboBox1, u"Все поля"_s);
    QVERIFY(!window.CheckBox1->isChecked());
    QCOMPARE(shownFields(window).size(), 4);
    // Ticking one more field brings the filter back with the kept ticks, so three fields show and
    // not one. They follow the catalogue's order, not the order of ticking.
    toggle(*window.clb1, u"Фото"_s);
    QCOMPARE(shownFields(window), (QStringList{u"Фото"_s, u"B"_s, u"C"_s}));
    QCOMPARE(window.sgPhone->fixedRows(), 2);
}

void TestListFields::fieldSetSavedAndApplied()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    // A set is a list of names, each followed by #. This one has two names in another letter case,
    // in another order than the catalogue's, and one that no field has; the unknown name is passed
    // over.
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
    // In the window that saved it the new name is the last entry, while a window opened later
    // lists it among the other sets, before «Сохранить как...».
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

void TestListFields::typedEntryIsOneChange_data()
{
    QTest::addColumn<bool>("byEnter"); // else the focus moves away
    QTest::newRow("focus moves away") << false;
    QTest::newRow("Enter") << true;
}

// The dialog opens when the last character completes the entry. An editable QComboBox may then
// select the matching entry once more on Enter or on loss of focus, and that must not open a
// second dialog. Both ways of finishing are tried.
void TestListFields::typedEntryIsOneChange()
{
    QFETCH(bool, byEnter);
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    // A widget on a page that is not in front cannot take the focus, so the page is shown before
    // the click.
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

    // Still one request after the entry is finished, the same count as straight after typing.
    QCOMPARE(program.dialogs.inputRequests.size(), 1);
    QCOMPARE(window.ComboBox1->currentText(), u"Сохранить как..."_s);
}

void TestListFields::fieldSetFileContent()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"config/kept.txt"_s, "[other]\r\nkey=value\r\n[main]\r\nfilter=C#\r\n");
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    program.dialogs.inputAnswers = {u"kept"_s, u""_s};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    // Saving over an existing set replaces the filter, C# by B#, and keeps the section it knows
    // nothing about. The file is written out again with a blank line after each section.
    QCOMPARE(program.read(u"config/kept.txt"_s),
             QByteArray("[other]\r\nkey=value\r\n\r\n[main]\r\nfilter=B#\r\n\r\n"));

    // An empty name writes ".txt", which the next window does not list.
    program.dialogs.inputAnswers = {std::optional<QString>(QString())};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(iniValue(program, u"config/.txt"_s, u"main"_s, u"filter"_s), u"B#"_s);
    QCOMPARE(program.errors.messages, QStringList{});
    // ComboBox1 is a pointer, so [0] is the box itself.
    QVERIFY(!entries(program.openAnother().ComboBox1[0]).contains(QString()));
}

// The names either contain a path separator of one kind or the other, or are the name of the
// parent folder.
void TestListFields::refusedFieldSetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << u"../escaped"_s;
    QTest::newRow("backslash") << u"..\\escaped"_s;
    QTest::newRow("inner folder") << u"sub/set"_s;
    QTest::newRow("dot dot") << u".."_s;
}

void TestListFields::refusedFieldSetNames()
{
    QFETCH(QString, name);
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    // This write also creates the config folder, which has to exist before the next line:
    // QDir::mkdir does not create missing parents.
    program.write(u"config/keep.txt"_s, "[main]\r\nfilter=A#\r\n");
    // The inner folder exists, so «sub/set» would be a path that can be written. The error then
    // shows that the name was refused, not that the folder was missing.
    QDir(program.appDir()).mkdir(u"config/sub"_s);
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    const QStringList before = entries(*window.ComboBox1);
    program.dialogs.inputAnswers = {name};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(program.errors.messages.size(), 1);
    // The message must quote the name as typed, so that the user can see which one was refused.
    QVERIFY(program.errors.messages[0].contains(name));
    QCOMPARE(entries(*window.ComboBox1), before);
    // Hidden files are listed too: on Unix a name such as «...txt», made from «..» and the
    // extension, starts with a dot and would otherwise go unnoticed.
    QCOMPARE(QDir(program.appDir() + u"config"_s).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"keep.txt"_s});
    QVERIFY(QDir(program.appDir() + u"config/sub"_s).isEmpty());
    // «../escaped» taken from the config folder would land here, one level up.
    QCOMPARE(QDir(program.appDir()).entryList({u"*.txt"_s}, QDir::Files), QStringList{});
}

// The counterpart of refusedFieldSetNames for reading. The files these texts would lead to do
// exist and hold A, so following a path would tick A; instead the text counts as an unknown set
// and leaves nothing ticked.
void TestListFields::typedNameWithSeparatorNamesNoFile()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    program.write(u"outside.txt"_s, "[main]\r\nfilter=A#\r\n");
    program.write(u"config/sub/inner.txt"_s, "[main]\r\nfilter=A#\r\n");
    TfmList &window = program.start();
    // B is ticked first, so an empty result shows that the typed text was acted on.
    toggle(*window.clb1, u"B"_s);
    for (const QString &typed : {u"../outside"_s, u"sub/inner"_s, u"sub\\inner"_s}) {
        window.ComboBox1->lineEdit()->clear();
        typeText(window.ComboBox1->lineEdit(), typed);
        QCOMPARE(checkedTexts(*window.clb1), QStringList{});
    }
}

void TestListFields::fieldSetThatCannotBeWritten()
{
    ListHarness program(named({u"Alpha"_s}));
    program.writeFieldCatalogue(FourFields);
    TfmList &window = program.start();
    toggle(*window.clb1, u"B"_s);
    const QStringList before = entries(*window.ComboBox1);
    QCOMPARE(before, (QStringList{u"Все поля"_s, u"Сохранить как..."_s}));
    // Nothing has created the config folder, so the file cannot be opened for writing. The program
    // reports the path and does not create the folder itself.
    program.dialogs.inputAnswers = {u"x"_s};
    choose(*window.ComboBox1, u"Сохранить как..."_s);
    QCOMPARE(program.errors.messages.size(), 1);
    QVERIFY(program.errors.messages[0].contains(u"config/x.txt"_s));
    // The name is not added to the box, since there is no file behind it.
    QCOMPARE(entries(*window.ComboBox1), before);
    QCOMPARE(window.ComboBox1->currentText(), u"Сохранить как..."_s);
    QVERIFY(!QFileInfo::exists(program.appDir() + u"config"_s));
}

void TestListFields::fieldSetBoxEntries()
{
    ListHarness program(named({u"Alpha"_s}));
    // The extension is matched in either letter case and cut off. A name that is just a space is
    // left out, and so is a file with another extension. The remaining names are sorted, not kept
    // in the order of writing.
    for (const QString &file : {u"b.txt"_s, u"A.TXT"_s, u" .txt"_s, u"notes.dat"_s, u"Д.txt"_s})
        program.write(u"config/"_s + file, {});
    TfmList &window = program.start();
    QCOMPARE(entries(*window.ComboBox1),
             (QStringList{u"Все поля"_s, u"A"_s, u"b"_s, u"Д"_s, u"Сохранить как..."_s}));
    QCOMPARE(window.ComboBox1->currentText(), QString());
}

using Ticks = QMap<QString, QStringList>; // ticked field: its ticked values

// A phone passes a ticked field if its value is ticked, or if it has a value the field's list does
// not contain. «зелёный» is not in the colour list, so P4 passes each colour test; P3 has no
// colour at all and fails them.
void TestListFields::phoneFilter_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<Ticks>("ticks");
    QTest::addColumn<QStringList>("listed");
    const QStringList all{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
    // The colour field is ticked but the filter is off, so the tick has no effect.
    QTest::newRow("switch off") << false << Ticks{{u"Цвет"_s, {}}} << all;
    QTest::newRow("no field ticked") << true << Ticks{} << all;
    QTest::newRow("no value ticked: values missing from the list pass")
        << true << Ticks{{u"Цвет"_s, {}}} << QStringList{u"P4"_s};
    QTest::newRow("a ticked value, letter case ignored")
        << true << Ticks{{u"Цвет"_s, {u"красный"_s}}} << QStringList{u"P1"_s, u"P4"_s};
    // P2 passes by colour, «синий», but fails by type; P3 passes by type but has no colour. P1 and
    // P4 pass both.
    QTest::newRow("two fields must both pass")
        << true << Ticks{{u"Цвет"_s, {u"красный"_s, u"синий"_s}}, {u"Тип"_s, {u"моноблок"_s}}}
        << QStringList{u"P1"_s, u"P4"_s};
    // The empty value is in the list and ticked, yet phones without a photo value still fail. With
    // no phone left the list shows one blank line, hence the single empty name.
    QTest::newRow("an empty value never passes")
        << true << Ticks{{u"Фото"_s, {u""_s}}} << QStringList{u""_s};
}

void TestListFields::phoneFilter()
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
        // There is one value list per field, under the same index as the field in clb2.
        TCheckListBox &values = *window.ValueList(index);
        for (const QString &value : field.value())
            values.setChecked(values.indexOf(text::fromScreen(value)), true);
        toggle(*window.clb2, index);
    }
    // The filter is switched on last, when the ticks are complete, so the list is built from the
    // finished choice.
    if (on)
        QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(window.CheckBox2->isChecked(), on);
    QCOMPARE(listNames(window), listed);
    // The blank line of an empty result is not a phone, so the status panel must say 0 and not 1.
    const int count = listed == QStringList{u""_s} ? 0 : int(listed.size());
    QCOMPARE(window.StatusPanel(0)->text(), u"Показано %1"_s.arg(count));
    // The photo view starts at column 0, while the table keeps column 0 for field names and has
    // its first phone in column 1. Both must show the first phone that passed, or a blank if none
    // did.
    QCOMPARE(window.sgPhoneVid->cell(0, 0), text::fromScreen(listed[0]));
    QCOMPARE(window.sgPhone->cell(1, 0), text::fromScreen(listed[0]));
}

void TestListFields::filterValueTicksWaitForTheNextBuild()
{
    ListHarness program({{u"P1"_s, {u"Цвет=красный"_s}, {}}, {u"P2"_s, {u"Цвет=синий"_s}, {}}});
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Цвет"_s, {u"красный"_s, u"синий"_s}}});
    TfmList &window = program.start();
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);

    // Selecting a field shows its value list alone, which a screen reader names by its field.
    window.clb2->setCurrentRow(1);
    // isHidden is asked instead of isVisible, which would also be false when the page holding the
    // list is not in front.
    QVERIFY(!window.ValueList(1)->isHidden());
    QVERIFY(window.ValueList(0)->isHidden());
    QCOMPARE(window.ValueList(1)->accessibleName(), u"Значения поля «Цвет»"_s);
    // Ticking a field rebuilds the list at once. Both colours are in the value list and neither is
    // ticked, so no phone passes.
    toggle(*window.clb2, 1);
    QCOMPARE(listNames(window), QStringList{u""_s});
    // The tick alone changes nothing in the phone list; the result stays blank until the list is
    // built again.
    toggle(*window.ValueList(1), u"синий"_s);
    QCOMPARE(listNames(window), QStringList{u""_s});
    // Two clicks turn the filter off and on, which builds the list anew. Now «синий» counts and P2
    // passes.
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(listNames(window), QStringList{u"P2"_s});
    QCOMPARE(rowTexts(*window.sgPhoneVid, 0).mid(0, 2), (QStringList{u"P2"_s, {}}));

    // Off again, the list and the photo view hold every phone again, numbered.
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    QCOMPARE(listNames(window), (QStringList{u"P1"_s, u"P2"_s}));
    QCOMPARE(colTexts(*window.sgList, 0), (QStringList{{}, u"1"_s, u"2"_s}));
    QCOMPARE(rowTexts(*window.sgPhoneVid, 0).mid(0, 3), (QStringList{u"P1"_s, u"P2"_s, {}}));
    // Cell numbers start at 1, so the second cell of the first row is number 2, like the second
    // phone in the list.
    QCOMPARE(window.sgPhoneVid->cellNumber(1, 0), 2);
}

void TestListFields::developerModeWritesTheFieldCatalogue()
{
    // The names «Вес», «вес» and « Вес » with spaces around it make one field, and its value 10 is
    // counted once despite the spaces. Of the colours «B» and «b» the first spelling met is kept.
    ListHarness program({{u"P1"_s, {u"Цвет=B"_s, u"Вес=10"_s}, {}},
                         {u"P2"_s, {u"Цвет=a"_s, u"вес=20"_s}, {}},
                         {u"P3"_s, {u"Цвет=b"_s, u" Вес = 10 "_s}, {}}},
                        true);
    // The old file has a section of its own and a wrong count, to show that the first survives and
    // the second is overwritten.
    program.write(u"filter_pole_list.ini"_s, "[old]\r\nkept=1\r\n[info]\r\ncount=99\r\n");
    TfmList &window = program.start();
    // The mode is used up by the first start: the catalogue is written once and the flag is
    // cleared.
    QVERIFY(!program.data().DeveloperMode);
    // Four fields come first although no phone here has them; those found in the phones follow in
    // the order they are met. «Цвет» is therefore at index 4 and «Вес» at index 5, in the value
    // lists as in the AA sections.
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
    // The default is returned only when the key is absent, so an empty answer instead of «missing»
    // shows that the key was written with an empty value.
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

void TestListFields::developerModeCannotWriteTheFieldCatalogue()
{
    ListHarness program({{u"P1"_s, {u"Цвет=B"_s}, {}}}, true);
    // A folder with the name of the catalogue file makes writing impossible on each platform,
    // without changing access rights.
    QDir(program.appDir()).mkdir(u"filter_pole_list.ini"_s);
    TfmList &window = program.start();
    QCOMPARE(program.errors.messages.size(), 1);
    QVERIFY(program.errors.messages[0].contains(u"filter_pole_list.ini"_s));
    // The flag is cleared even though the write failed, and the window opens as usual with its
    // phones.
    QVERIFY(!program.data().DeveloperMode);
    QCOMPARE(listNames(window), QStringList{u"P1"_s});
    // The fields come from the phones in memory, not from the file: the four standing ones and
    // «Цвет».
    QCOMPARE(window.clb1->count(), 5);
}

QTEST_MAIN(TestListFields)
#include "test_listfields.moc"
