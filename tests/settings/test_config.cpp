// The settings window on the offscreen platform: its pages and actions, its number fields, the
// load and save rules of parser_2.ini and the known fields of config_pole.ini in their grid.

#include "ini/IniFiles.h"
#include "settings/fConfig.h"
#include "tests/support/SeamDoubles.h"
#include "tests/support/SettingsHarness.h"
#include "tests/support/TestFiles.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Index 0 holds the choice by hand, so file n of the INI file stands at index n.
QStringList radioItems(const TfmConfig &window)
{
    QStringList items;
    for (int i = 0; i < window.RadioGroup1->ItemCount(); ++i)
        items.append(text::toScreen(window.RadioGroup1->Item(i)));
    return items;
}

QStringList comboItems(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

} // namespace

// Each test makes its own ConfigProgram. Opening the window already loads the first two pages, so
// the INI files a test needs on opening are written before open() or openShown(). Tests that work
// with focus or the mouse use openShown().
class TestConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowOpensOnTheLastOfItsFivePages();
    void buttonsRunTheirActions_data();
    void buttonsRunTheirActions();
    void creationLoadsTheFirstTwoPagesAndTheChoiceList();

    void numberFieldKeepsItsRange_data();
    void numberFieldKeepsItsRange();
    void numberFieldSignalsEveryChangeOfItsText();
    void typedNumberStaysUntilTheFieldLosesTheFocus_data();
    void typedNumberStaysUntilTheFieldLosesTheFocus();

    void parserSettingsLoadAndSave_data();
    void parserSettingsLoadAndSave();
    void firstSaveOfParserSettingsWritesKeysInOrder();
    void failedWriteShowsTheErrorAndStops_data();
    void failedWriteShowsTheErrorAndStops();

    void knownFieldsLoadIntoTheGrid_data();
    void knownFieldsLoadIntoTheGrid();
    void knownFieldsSaveByTheNumbersInColumn1_data();
    void knownFieldsSaveByTheNumbersInColumn1();
    void rowsDroppedByTheCountComeBackUntilARefresh();
    void choiceListLinesHaveFixedColumns();
    void gridColumnFitsByADoubleClick_data();
    void gridColumnFitsByADoubleClick();
    void padToWidth_data();
    void padToWidth();
};

void TestConfig::windowOpensOnTheLastOfItsFivePages()
{
    ConfigProgram program;
    TfmConfig *window = program.open();

    QCOMPARE(window->windowTitle(), u"Настройки"_s);
    QCOMPARE(window->WindowType, quint16(0));
    QVERIFY(window->ToolBar1->isHidden());
    QCOMPARE(window->StatusBar1->findChildren<QLabel *>().size(), 3);
    QStringList captions, names;
    // Captions and object names are gathered by tab position, so the comparison below also fixes
    // the order of the pages.
    for (int i = 0; i < window->PageControl1->count(); ++i) {
        captions.append(window->PageControl1->tabText(i));
        names.append(window->PageControl1->widget(i)->objectName());
    }
    QCOMPARE(captions, (QStringList{u"Общие"_s, u"Список известных полей"_s, u"Наборы полей"_s,
                                    u"TabSheet4"_s, u"TabSheet5"_s}));
    QCOMPARE(names, (QStringList{u"TabSheet1"_s, u"TabSheet2"_s, u"TabSheet3"_s, u"TabSheet4"_s,
                                 u"TabSheet5"_s}));
    // Because the last page is in front at the start, tests that need a visible field or grid on
    // another page switch to it first.
    QCOMPARE(window->PageControl1->currentWidget(), window->TabSheet5);
    QCOMPARE(window->RadioGroup1->title(), u"Используемый INI-файл "_s);
    QCOMPARE(window->GroupBox2->title(), u"Макс. смещение по вертикали"_s);
}

// A row ties a button to the action it has to run. The caption is expected on both, and the page
// must contain the button.
void TestConfig::buttonsRunTheirActions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");

    QTest::newRow("refresh 1") << u"Button1"_s << u"acRefresh_1"_s << u"Обновить"_s
                               << u"TabSheet1"_s;
    QTest::newRow("save 1") << u"Button2"_s << u"acSave_1"_s << u"Сохранить"_s << u"TabSheet1"_s;
    QTest::newRow("refresh 2") << u"Button6"_s << u"acRefresh_2"_s << u"Обновить"_s
                               << u"TabSheet2"_s;
    QTest::newRow("save 2") << u"Button7"_s << u"acSave_2"_s << u"Сохранить"_s << u"TabSheet2"_s;
    QTest::newRow("refresh 3") << u"Button3"_s << u"acRefresh_3"_s << u"Обновить"_s
                               << u"TabSheet3"_s;
    QTest::newRow("save 3") << u"Button4"_s << u"acSave_3"_s << u"Сохранить"_s << u"TabSheet3"_s;
    QTest::newRow("open 3") << u"Button5"_s << u"acopen_3"_s << u"Открыть"_s << u"TabSheet3"_s;
}

void TestConfig::buttonsRunTheirActions()
{
    QFETCH(QString, button);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    seams::ScriptedDialogs dialogs; // the open and save dialogs are cancelled
    ConfigProgram program;
    TfmConfig *window = program.open();

    auto *pushButton = window->findChild<QPushButton *>(button);
    auto *windowAction = window->findChild<QAction *>(action);
    // Checked before use: a name that finds nothing gives a null pointer, and QVERIFY leaves the
    // test at that point.
    QVERIFY(pushButton && windowAction);
    QVERIFY(window->actions().contains(windowAction));
    QCOMPARE(pushButton->text(), caption);
    QCOMPARE(windowAction->text(), caption);
    QVERIFY(window->findChild<QWidget *>(page)->isAncestorOf(pushButton));
    // The spy listens to the action, not the button, so it shows that the click is passed on.
    // Exactly one signal is expected; a button connected twice would give two.
    QSignalSpy triggered(windowAction, &QAction::triggered);
    // click() works on an enabled button even when its page is not in front, so no page switch is
    // needed.
    pushButton->click();
    QCOMPARE(triggered.size(), 1);
}

void TestConfig::creationLoadsTheFirstTwoPagesAndTheChoiceList()
{
    ConfigProgram program;
    program.write(ParserFile, u"[Config]\nMaxD=9\n[Files]\nCount=1\nFile_1=a.ini\n"
                              u"[Pole]\nCount=1\nKey_1=Вес\nTxt_1=Вес, г\n"_s);
    program.write(ReplacementFile, u"[ALL]\nВес=В.\n"_s);
    program.write(u"tab.txt"_s, u"[Tab]\nCount=3\nKey_1=k\n"_s);
    // Names a tab file with Count=3 before the window is created. The checks on sg2 and SpinEdit3
    // below still expect one blank entry and the value 2, so creation must not read it.
    program.form->OpenDialog1.FileName = program.path(u"tab.txt"_s);

    TfmConfig *window = program.open();

    QCOMPARE(window->SpinEdit1->Value(), 9);
    QCOMPARE(radioItems(*window), (QStringList{u"Выбор вручную"_s, u"a.ini"_s}));
    // entryRows() takes the first and last column, both included, and leaves the header out; the
    // cells of a row are joined by a bar.
    QCOMPARE(entryRows(*window->sg1, 1, 3), QStringList{u"1|Вес|Вес, г"_s});
    // The line "--||--" that means no field, plus the one field of the file.
    QCOMPARE(window->ComboBox1->count(), 2);
    // The other pages wait for the user.
    QCOMPARE(window->vle1->rowCount(), 5);
    QCOMPARE(entryRows(*window->vle1, 0, 3), QStringList(4, u"|||"_s));
    QCOMPARE(window->sg2->rowCount(), 2);
    QCOMPARE(window->SpinEdit3->Value(), 2);
    QCOMPARE(entryRows(*window->sg2, 1, 4), QStringList{u"|||"_s});
    QCOMPARE(window->Memo1->toPlainText(), u"Memo1"_s);
    QCOMPARE(window->Edit1->text(), u"Edit1"_s);
    QCOMPARE(window->Edit2->text(), u"*.txt"_s);
    QCOMPARE(window->Edit3->text(), u"Edit3"_s);
    QCOMPARE(window->Edit4->text(), u"Edit4"_s);
}

// The rows show the bounds: SpinEdit1 goes from 0 to 25, SpinEdit2 from 2 to 10000, and SpinEdit3
// ends at 1000. A value inside the range, such as 17, passes unchanged.
void TestConfig::numberFieldKeepsItsRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");

    QTest::newRow("SpinEdit1 above") << u"SpinEdit1"_s << 40 << 25;
    QTest::newRow("SpinEdit1 below") << u"SpinEdit1"_s << -3 << 0;
    QTest::newRow("SpinEdit2 below") << u"SpinEdit2"_s << 1 << 2;
    QTest::newRow("SpinEdit2 above") << u"SpinEdit2"_s << 20000 << 10000;
    QTest::newRow("SpinEdit3 above") << u"SpinEdit3"_s << 1001 << 1000;
    QTest::newRow("SpinEdit3 inside") << u"SpinEdit3"_s << 17 << 17;
}

void TestConfig::numberFieldKeepsItsRange()
{
    QFETCH(QString, field);
    QFETCH(int, set);
    QFETCH(int, shown);
    ConfigProgram program;
    TfmConfig *window = program.open();
    auto *spin = window->findChild<TSpinEdit *>(field);
    QVERIFY(spin);

    // A value set by code is brought into the range at once, unlike typed text, which waits for
    // the loss of focus.
    spin->setValue(set);
    QCOMPARE(spin->Value(), shown);
    QCOMPARE(spin->text(), QString::number(shown));
}

void TestConfig::numberFieldSignalsEveryChangeOfItsText()
{
    ConfigProgram program;
    // The window must be shown, since the focus changes below depend on it.
    TfmConfig *window = program.openShown();
    TSpinEdit *spin = window->SpinEdit3;
    QSignalSpy changed(spin, &TSpinEdit::Changed);

    spin->setValue(2); // the text stays "2"
    QCOMPARE(changed.size(), 0);
    spin->setValue(5);
    QCOMPARE(changed.size(), 1);
    // The grid follows the field: five entries and the header make 6 rows.
    QCOMPARE(window->sg2->rowCount(), 6);

    // Typed below the minimum: the field reads what it shows until it loses the focus.
    spin->setFocus();
    // With the whole text selected the key replaces it; otherwise the 1 would be added to the 5.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_1);
    QCOMPARE(spin->Value(), 1);
    // The grid already follows the value 1, although it is below the minimum: one entry and the
    // header.
    QCOMPARE(window->sg2->rowCount(), 2);
    // Moving the focus to the grid ends the typing: 1 becomes the minimum 2, and the grid grows to
    // 3 rows through the same change.
    window->sg2->setFocus();
    QCOMPARE(spin->Value(), 2);
    QCOMPARE(window->sg2->rowCount(), 3);

    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QCOMPARE(spin->Value(), 2); // no whole number: the minimum
}

void TestConfig::typedNumberStaysUntilTheFieldLosesTheFocus_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("savedKey"); // the key that a save writes with the bound

    // The typed numbers lie outside the range on either side: 40 over 25, -3 under 0, 20000 over
    // 10000 and 1 under 2. Button2 saves the first page, Button7 the second.
    QTest::newRow("above SpinEdit1")
        << u"SpinEdit1"_s << u"Button2"_s << u"40"_s << u"Config"_s << u"MaxD=25"_s;
    QTest::newRow("negative in SpinEdit1")
        << u"SpinEdit1"_s << u"Button2"_s << u"-3"_s << u"Config"_s << u"MaxD=0"_s;
    QTest::newRow("above SpinEdit2")
        << u"SpinEdit2"_s << u"Button7"_s << u"20000"_s << u"Pole"_s << u"Count=10000"_s;
    QTest::newRow("below SpinEdit2")
        << u"SpinEdit2"_s << u"Button7"_s << u"1"_s << u"Pole"_s << u"Count=2"_s;
}

void TestConfig::typedNumberStaysUntilTheFieldLosesTheFocus()
{
    QFETCH(QString, field);
    QFETCH(QString, saveButton);
    QFETCH(QString, typed);
    QFETCH(QString, section);
    QFETCH(QString, savedKey);
    ConfigProgram program;
    TfmConfig *window = program.openShown();
    auto *spin = window->findChild<TSpinEdit *>(field);
    // Pressed below with mouseClick(), not click(): only a mouse press moves the focus, and losing
    // it is what brings the field to its bound before the save.
    auto *save = window->findChild<QPushButton *>(saveButton);
    QVERIFY(spin && save);
    // The field can take the focus only on the page in front, so the page that contains it is
    // looked up and selected.
    for (int page = 0; page < window->PageControl1->count(); ++page) {
        if (window->PageControl1->widget(page)->isAncestorOf(spin))
            window->PageControl1->setCurrentIndex(page);
    }
    QSignalSpy changed(spin, &TSpinEdit::Changed);

    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, typed);

    // Every keystroke is kept and reported; the field reads what it shows.
    QCOMPARE(spin->text(), typed);
    QCOMPARE(spin->Value(), typed.toInt());
    QVERIFY(!changed.isEmpty());
    // The click takes the focus from the field, which then holds the nearest bound, before the
    // save runs.
    QTest::mouseClick(save, Qt::LeftButton);
    // The expected number is taken from the key: "MaxD=25" gives 25 after the equals sign.
    const int bound = savedKey.section(u'=', 1).toInt();
    QCOMPARE(spin->text(), QString::number(bound));
    QCOMPARE(spin->Value(), bound);
    // Only the one key is looked for, whatever else the section holds; on failure the message
    // lists the whole section.
    QVERIFY2(
        sectionValues(program.ini(ParserFile), section.toLatin1().constData()).contains(savedKey),
        qPrintable(
            sectionValues(program.ini(ParserFile), section.toLatin1().constData()).join(u' ')));
}

void TestConfig::parserSettingsLoadAndSave_data()
{
    QTest::addColumn<QString>("file"); // empty: no file
    QTest::addColumn<int>("maxD");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("savedFiles"); // [Files] after a save, in file order

    const QString manual = u"Выбор вручную"_s;
    // Without a file MaxD is 4 and the choice by hand is selected. The save then writes Count and
    // Default even though there are no files to list.
    QTest::newRow("no file") << QString() << 4 << QStringList{manual} << 0
                             << QStringList{u"Count=0"_s, u"Default=0"_s};
    QTest::newRow("no keys") << u"[Config]\n[Files]\n"_s << 4 << QStringList{manual} << 0
                             << QStringList{u"Count=0"_s, u"Default=0"_s};
    // Text that is no number counts as a missing key, so the same defaults apply.
    QTest::newRow("numbers that are none")
        << u"[Config]\nMaxD=x\n[Files]\nCount=two\nDefault=?\n"_s << 4 << QStringList{manual} << 0
        << QStringList{u"Count=0"_s, u"Default=0"_s};
    // Count rules over the entries: File_2 is absent and becomes an empty item. A save changes
    // existing keys in place and adds new ones at the end, hence Default after File_1 and File_2
    // last.
    QTest::newRow("entry missing")
        << u"[Files]\nCount=2\nFile_1=а.ini\n"_s << 4 << QStringList{manual, u"а.ini"_s, QString()}
        << 0 << QStringList{u"Count=2"_s, u"File_1=а.ini"_s, u"Default=0"_s, u"File_2="_s};
    // The items have indexes 0 to 2, so 7 is brought down to 2, and the save writes that 2.
    QTest::newRow("default past the end")
        << u"[Files]\nCount=2\nDefault=7\nFile_1=a\nFile_2=b\n"_s << 4
        << QStringList{manual, u"a"_s, u"b"_s} << 2
        << QStringList{u"Count=2"_s, u"Default=2"_s, u"File_1=a"_s, u"File_2=b"_s};
    // -1 is a value of its own, with no item selected, and survives the save; a lower number such
    // as -5 in the next row becomes -1.
    QTest::newRow("default none") << u"[Files]\nDefault=-1\n"_s << 4 << QStringList{manual} << -1
                                  << QStringList{u"Default=-1"_s, u"Count=0"_s};
    QTest::newRow("default below none") << u"[Files]\nDefault=-5\n"_s << 4 << QStringList{manual}
                                        << -1 << QStringList{u"Default=-1"_s, u"Count=0"_s};
    // A negative count lists nothing and is saved as 0, but the line File_1 stays, because a save
    // does not delete keys it has no item for.
    QTest::newRow("count negative")
        << u"[Files]\nCount=-3\nFile_1=a\n"_s << 4 << QStringList{manual} << 0
        << QStringList{u"Count=0"_s, u"File_1=a"_s, u"Default=0"_s};
    QTest::newRow("maxD above") << u"[Config]\nMaxD=40\n"_s << 25 << QStringList{manual} << 0
                                << QStringList{u"Count=0"_s, u"Default=0"_s};
    QTest::newRow("maxD below") << u"[Config]\nMaxD=-2\n"_s << 0 << QStringList{manual} << 0
                                << QStringList{u"Count=0"_s, u"Default=0"_s};
    // A dollar sign marks a hexadecimal number: $10 is read as 16 and saved in decimal.
    QTest::newRow("maxD hexadecimal") << u"[Config]\nMaxD=$10\n"_s << 16 << QStringList{manual} << 0
                                      << QStringList{u"Count=0"_s, u"Default=0"_s};
    // Entries past the count are not shown, yet File_4 and File_5 are still in the file after the
    // save.
    QTest::newRow("count lowered by hand")
        << u"[Files]\nCount=3\nDefault=1\nFile_1=a\nFile_2=b\nFile_3=c\nFile_4=d\nFile_5=e\n"_s << 4
        << QStringList{manual, u"a"_s, u"b"_s, u"c"_s} << 1
        << QStringList{u"Count=3"_s,  u"Default=1"_s, u"File_1=a"_s, u"File_2=b"_s,
                       u"File_3=c"_s, u"File_4=d"_s,  u"File_5=e"_s};
}

void TestConfig::parserSettingsLoadAndSave()
{
    QFETCH(QString, file);
    QFETCH(int, maxD);
    QFETCH(QStringList, items);
    QFETCH(int, index);
    QFETCH(QStringList, savedFiles);
    ConfigProgram program;
    // A null string means that no file is written at all, which is a different case from a file
    // without keys.
    if (!file.isNull())
        program.write(ParserFile, file);
    TfmConfig *window = program.open();

    // Opening has loaded the page already, so this is a second load; it has to replace the items
    // and not add them again.
    window->acRefresh_1->trigger();
    QCOMPARE(window->SpinEdit1->Value(), maxD);
    QCOMPARE(radioItems(*window), items);
    QCOMPARE(window->RadioGroup1->ItemIndex(), index);

    window->acSave_1->trigger();
    const TIniFile saved = program.ini(ParserFile);
    // Saved as the field holds it, so a 40 in the file becomes 25. The default is empty, which
    // makes a missing key fail the comparison.
    QCOMPARE(saved.ReadString("Config", "MaxD", {}), QByteArray::number(maxD));
    QCOMPARE(sectionValues(saved, "Files"), savedFiles);
}

void TestConfig::firstSaveOfParserSettingsWritesKeysInOrder()
{
    ConfigProgram program;
    TfmConfig *window = program.open();
    window->SpinEdit1->setValue(12);

    window->Button2->click();

    const TIniFile saved = program.ini(ParserFile);
    // Saving the first page creates just its own two sections; [Pole] belongs to the second page
    // and does not appear.
    QCOMPARE(saved.ReadSections(), (TStrings{"Config", "Files"}));
    QCOMPARE(sectionValues(saved, "Config"), QStringList{u"MaxD=12"_s});
    QCOMPARE(sectionValues(saved, "Files"), (QStringList{u"Count=0"_s, u"Default=0"_s}));
}

void TestConfig::failedWriteShowsTheErrorAndStops_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target"); // stands as a folder where the file should be

    QTest::newRow("parser settings") << u"Button2"_s << ParserFile;
    QTest::newRow("known fields") << u"Button7"_s << ParserFile;
    QTest::newRow("tab file") << u"Button4"_s << u"tab.txt"_s;
    QTest::newRow("print replacement list") << u"Button12"_s << ReplacementFile;
}

void TestConfig::failedWriteShowsTheErrorAndStops()
{
    QFETCH(QString, button);
    QFETCH(QString, target);
    seams::RecordedErrors errors;
    seams::ScriptedDialogs dialogs;
    ConfigProgram program;
    // A folder under the file's name makes the write fail without any change of permissions.
    QVERIFY(QDir(program.folder.path()).mkdir(target));
    // A save dialog that opens during the click is answered with the same path, so buttons that
    // ask for a name meet the folder too.
    dialogs.saveAnswers = {program.path(target)};
    TfmConfig *window = program.open();
    // vle1 is the grid of the replacement list, which gets one entry here to be written.
    fillRow(*window->vle1, 1, {u"ключ"_s, u"значение"_s});

    window->findChild<QPushButton *>(button)->click();

    // The list must hold exactly one message: a save that went on after the error and failed again
    // would add a second.
    QCOMPARE(errors.messages, QStringList{u"Unable to write to "_s + program.path(target)});
    QVERIFY(QFileInfo(program.path(target)).isDir());
    // No override cursor may be left, so one that is set for the save has to be restored on the
    // way out through the error as well.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestConfig::knownFieldsLoadIntoTheGrid_data()
{
    QTest::addColumn<QString>("file"); // empty: no file
    QTest::addColumn<int>("count");    // shown in "Кол-во"
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("entries"); // number|key|text of the first entry rows

    // The field cannot show less than 2, while the grid has only its header, so count and rows
    // differ when nothing was loaded.
    QTest::newRow("no file") << QString() << 2 << 1 << QStringList();
    QTest::newRow("no section") << u"[Config]\nMaxD=1\n"_s << 2 << 1 << QStringList();
    // Three entries are shown because Count says so, with empty cells for the missing keys. Txt_9
    // lies past the count and is left out.
    QTest::newRow("entries missing")
        << u"[Pole]\nCount=3\nKey_1=Вес\nKey_3=Цвет\nTxt_1=Вес, г\nTxt_9=x\n"_s << 3 << 4
        << QStringList{u"1|Вес|Вес, г"_s, u"2||"_s, u"3|Цвет|"_s};
    // The field rises to its minimum 2, but the grid keeps to the file: one entry and the header.
    QTest::newRow("count below the field's minimum")
        << u"[Pole]\nCount=1\nKey_1=a\nTxt_1=A\n"_s << 2 << 2 << QStringList{u"1|a|A"_s};
    // A count past the field's maximum gets no more rows than that maximum unless the file has
    // the lines for them.
    QTest::newRow("count above the field's maximum") << u"[Pole]\nCount=20000\nKey_1=a\n"_s << 10000
                                                     << 10001 << QStringList{u"1|a|"_s, u"2||"_s};
    // A negative count loads nothing, so Key_1 is not shown either.
    QTest::newRow("count negative") << u"[Pole]\nCount=-4\nKey_1=a\n"_s << 2 << 1 << QStringList();
}

void TestConfig::knownFieldsLoadIntoTheGrid()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(QStringList, entries);
    ConfigProgram program;
    if (!file.isNull())
        program.write(ParserFile, file);

    TfmConfig *window = program.open();

    QCOMPARE(window->SpinEdit2->Value(), count);
    QCOMPARE(window->sg1->rowCount(), rows);
    // Only the first rows are compared, as the largest case has 10,000 entries; rowCount() above
    // covers the rest.
    QCOMPARE(entryRows(*window->sg1, 1, 3).mid(0, entries.size()), entries);
    // Column 4 is the user's own and is emptied by every refresh.
    window->sg1->setCell(4, 1, "note");
    window->acRefresh_2->trigger();
    QCOMPARE(window->sg1->cell(4, 1), QByteArray());
    // With the header alone there is nothing to choose or edit: the list keeps its line for no
    // field, and editing is switched off.
    if (rows == 1) {
        QCOMPARE(window->ComboBox1->count(), 1);
        QCOMPARE(window->ComboBox1->itemText(0), u"--||--"_s);
        QVERIFY(!window->sg1->testOption(TStringGrid::Option::Editing));
    }
}

void TestConfig::knownFieldsSaveByTheNumbersInColumn1_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("editedRow");        // 0: no edit
    QTest::addColumn<QStringList>("edit");     // number|key|text|note of that row
    QTest::addColumn<QStringList>("saved");    // [Pole] after the save, in file order
    QTest::addColumn<QStringList>("reloaded"); // the grid after a refresh

    // The field shows 2 while the grid has one entry, and the save goes by the field. The second
    // row has no number in column 1, so its keys end at the underscore. A refresh with Count=2
    // then numbers it 2.
    QTest::newRow("count raised to the minimum writes an empty suffix")
        << u"[Pole]\nCount=1\nKey_1=a\nTxt_1=A\n"_s << 0 << QStringList()
        << QStringList{u"Count=2"_s, u"Key_1=a"_s, u"Txt_1=A"_s, u"Key_="_s, u"Txt_="_s}
        << QStringList{u"1|a|A"_s, u"2||"_s};
    // Row 2 is given the number 7, so the save writes Key_7 and Txt_7 and leaves Key_2 as it was.
    // With Count=3 a refresh brings back the old row 2, and entry 7 is not shown. The note is not
    // saved.
    QTest::newRow("renumbered row writes the keys of its number")
        << u"[Pole]\nCount=3\nKey_1=a\nTxt_1=A\nKey_2=b\nTxt_2=B\nKey_3=c\nTxt_3=C\n"_s << 2
        << QStringList{u"7"_s, u"бэ"_s, u"БЭ"_s, u"note"_s}
        << QStringList{u"Count=3"_s, u"Key_1=a"_s, u"Txt_1=A"_s,  u"Key_2=b"_s, u"Txt_2=B"_s,
                       u"Key_3=c"_s, u"Txt_3=C"_s, u"Key_7=бэ"_s, u"Txt_7=БЭ"_s}
        << QStringList{u"1|a|A"_s, u"2|b|B"_s, u"3|c|C"_s};
    // Both rows write to Key_1 and Txt_1 in grid order, so b2 from row 2 replaces a. No row
    // carries the number 2, and its old keys stay.
    QTest::newRow("two rows of one number: the later wins")
        << u"[Pole]\nCount=2\nKey_1=a\nTxt_1=A\nKey_2=b\nTxt_2=B\n"_s << 2
        << QStringList{u"1"_s, u"b2"_s, u"B2"_s}
        << QStringList{u"Count=2"_s, u"Key_1=b2"_s, u"Txt_1=B2"_s, u"Key_2=b"_s, u"Txt_2=B"_s}
        << QStringList{u"1|b2|B2"_s, u"2|b|B"_s};
}

void TestConfig::knownFieldsSaveByTheNumbersInColumn1()
{
    QFETCH(QString, file);
    QFETCH(int, editedRow);
    QFETCH(QStringList, edit);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, reloaded);
    ConfigProgram program;
    program.write(ParserFile, file);
    TfmConfig *window = program.open();
    // The empty string in front fills column 0, so the edit starts with the number in column 1.
    if (editedRow > 0)
        fillRow(*window->sg1, editedRow, QStringList{QString()} + edit);

    window->Button7->click();

    QCOMPARE(sectionValues(program.ini(ParserFile), "Pole"), saved);
    window->Button6->click();
    QCOMPARE(entryRows(*window->sg1, 1, 3), reloaded);
}

void TestConfig::rowsDroppedByTheCountComeBackUntilARefresh()
{
    ConfigProgram program;
    program.write(ParserFile, u"[Pole]\nCount=3\nKey_1=a\nKey_2=b\nKey_3=c\n"_s);
    TfmConfig *window = program.open();
    // setCell() takes the column first: this is the note of row 3.
    window->sg1->setCell(4, 3, "note");

    // Lowering the count hides row 3 but keeps its cells. Raised to 4, the grid shows the row
    // again with its note, while row 4 never had content and lacks even a number.
    window->SpinEdit2->setValue(2);
    QCOMPARE(entryRows(*window->sg1, 1, 4), (QStringList{u"1|a||"_s, u"2|b||"_s}));
    window->SpinEdit2->setValue(4);
    QCOMPARE(entryRows(*window->sg1, 1, 4),
             (QStringList{u"1|a||"_s, u"2|b||"_s, u"3|c||note"_s, u"|||"_s}));

    window->SpinEdit2->setValue(2);
    program.write(ParserFile, u"[Pole]\nCount=2\nKey_1=x\n"_s);
    // The refresh also empties the hidden rows. Otherwise c and its note would come back in row 3
    // once the count is raised.
    window->acRefresh_2->trigger();
    // Row 2 has its number from the load, as Count was 2 though its key is missing; row 3 was only
    // added by the field and is blank throughout.
    window->SpinEdit2->setValue(3);
    QCOMPARE(entryRows(*window->sg1, 1, 4), (QStringList{u"1|x||"_s, u"2|||"_s, u"|||"_s}));
}

void TestConfig::choiceListLinesHaveFixedColumns()
{
    ConfigProgram program;
    QString pole = u"[Pole]\nCount=123\n"_s;
    // 123 entries reach numbers of three digits, which do not fit the two places of the number
    // column. Entry 5 has a text of 31 letters and a key of 40, both beyond their 30 places.
    for (int n = 1; n <= 123; ++n) {
        if (n == 5)
            pole += u"Txt_5=%1\nKey_5=%2\n"_s.arg(QString(31, u'т'), QString(40, u'к'));
        else
            pole += u"Key_%1=ключ%1\nTxt_%1=поле %1\n"_s.arg(n);
    }
    program.write(ParserFile, pole);

    TfmConfig *window = program.open();

    const QStringList items = comboItems(*window->ComboBox1);
    // 123 fields after the line for no field, so field n stands at index n.
    QCOMPARE(items.size(), 124);
    QCOMPARE(items[0], u"--||--"_s);
    // The width is 2 for the number, 30 for the text and 30 for the key, with two separators of 2
    // between them: 66.
    for (int n = 1; n <= 123; ++n)
        QCOMPARE(items[n].size(), 66);
    // leftJustified() fills up but does not cut, so the caller passes a number of two characters
    // and texts of 30 at most.
    const auto line = [](const QString &number, const QString &fieldText, const QString &key) {
        return number + u"| "_s + fieldText.leftJustified(30) + u"| "_s + key.leftJustified(30);
    };
    QCOMPARE(items[1], line(u"1 "_s, u"поле 1"_s, u"ключ1"_s));
    QCOMPARE(items[5], line(u"5 "_s, QString(30, u'т'), QString(30, u'к')));
    QCOMPARE(items[99].left(4), u"99| "_s);
    // Numbers are cut to their first two digits: 100 and 109 both show 10, as field 10 does, and
    // 123 shows 12. The position in the list, not the shown number, tells which field it is.
    QCOMPARE(items[100].left(4), u"10| "_s);
    QCOMPARE(items[109].left(4), u"10| "_s);
    QCOMPARE(items[123], line(u"12"_s, u"поле 123"_s, u"ключ123"_s));
}

void TestConfig::padToWidth_data()
{
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("padded");

    QTest::newRow("filled") << QByteArray("7") << 2 << QByteArray("7 ");
    // Too long a text loses its end, not its start.
    QTest::newRow("cut") << QByteArray("123") << 2 << QByteArray("12");
    QTest::newRow("empty") << QByteArray() << 30 << QByteArray(30, ' ');
    QTest::newRow("exact") << QByteArray(30, 'x') << 30 << QByteArray(30, 'x');
    // At most 65 spaces are added: "ab" with a width of 70 comes back with 67 bytes.
    QTest::newRow("past the spaces")
        << QByteArray("ab") << 70 << QByteArray("ab") + QByteArray(65, ' ');
    // A negative width gives an empty result, whatever the text.
    QTest::newRow("no width") << QByteArray("ab") << -1 << QByteArray();
}

void TestConfig::padToWidth()
{
    QFETCH(QByteArray, s);
    QFETCH(int, width);
    QFETCH(QByteArray, padded);
    QCOMPARE(PadToWidth(s, width), padded);
}

void TestConfig::gridColumnFitsByADoubleClick_data()
{
    QTest::addColumn<QString>("grid");
    QTest::newRow("known fields") << u"sg1"_s;
    QTest::newRow("tab files") << u"sg2"_s;
    QTest::newRow("replacements") << u"vle1"_s;
}

void TestConfig::gridColumnFitsByADoubleClick()
{
    QFETCH(QString, grid);
    ConfigProgram program;
    program.write(ParserFile, u"[Pole]\nCount=2\nKey_1=a\nTxt_1=A\n"_s);
    TfmConfig *window = program.openShown();
    auto *sheet = window->findChild<TStringGrid *>(grid);
    QVERIFY(sheet);
    // Tries the pages from the first until the grid is visible. The check after the loop catches a
    // grid that no page brought into view.
    for (int page = 0; page < window->PageControl1->count() && !sheet->isVisible(); ++page)
        window->PageControl1->setCurrentIndex(page);
    QVERIFY(sheet->isVisible());
    const QString longText = u"a text much wider than any column of the settings grids is"_s;
    // The long text goes into the last row, so the fit must look through the whole column and not
    // just its top. cp() makes the bytes that the grid stores.
    sheet->setCell(1, sheet->rowCount() - 1, cp(longText));
    const QRect header = sheet->cellRect(1, 0);
    // QRect::right() is the last pixel inside the header cell, so one more is the line to the next
    // column: a cell from 10 with a width of 64 ends at 73, and the line is hit at 74.
    const QPoint line(header.right() + 1, header.center().y());
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseDClick(sheet->viewport(), Qt::LeftButton, {}, line);
    // The fitted width is the text's width in the grid's own font plus 4 pixels.
    QCOMPARE(sheet->colWidth(1), QFontMetrics(sheet->font()).horizontalAdvance(longText) + 4);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestConfig)
#include "test_config.moc"
