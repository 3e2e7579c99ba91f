// The settings window's Tab file page with its choice box, the file tools run from their buttons
// and the replacement list.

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
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Drives the settings window through its buttons, grids and keys, and checks the result in the
// widgets and in the files on disk. Each test has its own ConfigProgram: it writes the input
// files, opens the window over them with open() or openShown(), acts, and compares. The order
// matters, as the known fields are read when the window opens and again when a Tab file is opened,
// so a later write shows whether a reload took place. Dialog answers are queued before the click
// that uses them, and an empty queue stands for a cancelled dialog.
class TestConfigFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choiceBoxFollowsTheSelectedRow_data();
    void choiceBoxFollowsTheSelectedRow();
    void choiceBoxAndColumn5ShowTheRowsKnownField_data();
    void choiceBoxAndColumn5ShowTheRowsKnownField();
    void pickingAKnownFieldWritesItsNumber();
    void typingIntoColumn3MarksColumn5();
    void tabFileOpenSaveAndRefresh();
    void tabFileDialogsCancelledChangeNothing();
    void refreshBeforeAnyOpenReadsThePresetFile();
    void movedTabRowsKeepTheirKeys();

    void fileToolsRunFromTheirButtons();
    void replacementStopsAtTheFirstFileThatCannotBeOpened();
    void fileListNeverSplitsANameIntoLines();

    void replacementListLoad_data();
    void replacementListLoad();
    void replacementListMovesRowsWithTheSelection();
    void replacementListSaveKeepsFileOrder();
    void replacementListWithoutEntries();
};

// The expected offset is 19 times the row number: 1 * 19 = 19, 3 * 19 = 57 and 15 * 19 = 285. The
// top row does not enter into it, so the scrolled case has the same formula as the others.
void TestConfigFiles::choiceBoxFollowsTheSelectedRow_data()
{
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("offset"); // of the box's top below the grid's top

    QTest::newRow("row 3") << 1 << 3 << 57;
    QTest::newRow("back to row 1") << 1 << 1 << 19;
    QTest::newRow("scrolled down by ten rows") << 11 << 15 << 285;
}

void TestConfigFiles::choiceBoxFollowsTheSelectedRow()
{
    QFETCH(int, topRow);
    QFETCH(int, row);
    QFETCH(int, offset);
    ConfigProgram program;
    TfmConfig *window = program.openShown();
    // The box starts on row 1: 45 for the grid's top plus 19 gives 64. Its parent is the page and
    // not the grid, so its position is in page coordinates.
    QCOMPARE(window->sg2->geometry().top(), 45);
    QCOMPARE(window->ComboBox1->geometry(), QRect(312, 64, 425, 22));
    QCOMPARE(window->ComboBox1->parentWidget(), window->TabSheet3);

    // Forty rows make top row 11 and row 15 reachable.
    window->SpinEdit3->setValue(40);
    // Moves away from row 1 first, so that the "back to row 1" case is a real change of row. The
    // last selection comes after the scrolling, because it is the one whose placement is checked.
    window->sg2->selectCell(2, 5);
    window->sg2->setTopRow(topRow);
    window->sg2->selectCell(2, row);

    // Selecting the row must not scroll the grid, or the offsets would belong to another view.
    QCOMPARE(window->sg2->topRow(), topRow);
    QCOMPARE(window->ComboBox1->geometry(), QRect(312, 45 + offset, 425, 22));
    // The box is drawn above the grid's cells.
    QCOMPARE(window->TabSheet3->childAt(QPoint(320, 45 + offset + 5)), window->ComboBox1);
}

// With two known fields the box holds index 0 for "no field" and then 1 and 2. Text that is empty,
// zero or not a number falls back to index 0 and "--", while a number outside the list, such as 3
// or -1, leaves the box without a choice and column 5 blank.
void TestConfigFiles::choiceBoxAndColumn5ShowTheRowsKnownField_data()
{
    QTest::addColumn<QString>("column3");
    QTest::addColumn<int>("boxIndex");
    QTest::addColumn<QString>("column5");

    // The field's text is padded with spaces to 30 characters, here 6 letters and signs plus 24
    // spaces.
    QTest::newRow("field 2") << u"2"_s << 2 << u"Вес, г"_s.leftJustified(30);
    QTest::newRow("empty") << QString() << 0 << u"--"_s;
    QTest::newRow("no whole number") << u"x"_s << 0 << u"--"_s;
    QTest::newRow("zero") << u"0"_s << 0 << u"--"_s;
    QTest::newRow("past the last field") << u"3"_s << -1 << QString();
    QTest::newRow("negative") << u"-1"_s << -1 << QString();
}

void TestConfigFiles::choiceBoxAndColumn5ShowTheRowsKnownField()
{
    QFETCH(QString, column3);
    QFETCH(int, boxIndex);
    QFETCH(QString, column5);
    ConfigProgram program;
    // Written before the window opens, because that is when the choice list is filled.
    program.write(ParserFile, u"[Pole]\nCount=2\nKey_1=a\nTxt_1=Цвет\nKey_2=b\nTxt_2=Вес, г\n"_s);
    TfmConfig *window = program.openShown();
    window->SpinEdit3->setValue(3);
    // Cells are addressed column first, then row, and hold bytes, hence cp(). The value is set
    // before the row is selected, as the selection is what brings the box up to date.
    window->sg2->setCell(3, 2, cp(column3));

    window->sg2->selectCell(2, 2);

    QCOMPARE(window->ComboBox1->currentIndex(), boxIndex);
    QCOMPARE(window->KnownFieldText(2), column5);
}

// The box index is itself the number written to column 3: from 2, Down gives 3, and Home goes to
// index 0 and writes "0" rather than clearing the cell.
void TestConfigFiles::pickingAKnownFieldWritesItsNumber()
{
    ConfigProgram program;
    program.write(ParserFile, u"[Pole]\nCount=3\nTxt_1=a\nTxt_2=b\nTxt_3=c\n"_s);
    TfmConfig *window = program.openShown();
    window->SpinEdit3->setValue(4);
    window->sg2->setCell(3, 4, "2");
    // Column 1 is selected on purpose: the pick must still land in column 3 of the selected row.
    window->sg2->selectCell(1, 4);
    QCOMPARE(window->ComboBox1->currentIndex(), 2);

    window->ComboBox1->setFocus();
    QTest::keyClick(window->ComboBox1, Qt::Key_Down);
    QCOMPARE(window->sg2->cell(3, 4), QByteArray("3"));
    QTest::keyClick(window->ComboBox1, Qt::Key_Home);
    QCOMPARE(window->sg2->cell(3, 4), QByteArray("0"));
    // The row above stays empty, so only the selected row was written.
    QCOMPARE(window->sg2->cell(3, 3), QByteArray());
}

// Checks that column 5 is refreshed on each key press, before the editor is closed. It holds the
// typed text followed by "1111": "1" gives "11111" and "12" gives "121111".
void TestConfigFiles::typingIntoColumn3MarksColumn5()
{
    ConfigProgram program;
    // Twelve fields are needed so that both "1" and "12" are valid numbers while the second digit
    // is being typed.
    QString pole = u"[Pole]\nCount=12\n"_s;
    for (int n = 1; n <= 12; ++n)
        pole += u"Txt_%1=поле %1\n"_s.arg(n);
    program.write(ParserFile, pole);
    TfmConfig *window = program.openShown();
    TStringGrid *grid = window->sg2;
    grid->setFocus();
    grid->selectCell(3, 1);
    grid->showEditor();
    QVERIFY(grid->isEditing());
    grid->editor()->clear();

    QTest::keyClick(grid->editor(), Qt::Key_1);
    QCOMPARE(grid->cell(5, 1), QByteArray("11111"));
    QTest::keyClick(grid->editor(), Qt::Key_2);
    QCOMPARE(grid->cell(5, 1), QByteArray("121111"));
    // The shown text already belongs to field 12, padded to 30 characters, although no other row
    // was selected.
    QCOMPARE(window->KnownFieldText(1), u"поле 12"_s.leftJustified(30));
    // The box keeps what the row held when it was selected.
    QCOMPARE(window->ComboBox1->currentIndex(), 0);
}

// Follows one Tab file through open, edit, save under another name, refresh, and save over the
// original. The first file carries an [Other] section only so that the last step can show it
// survives.
void TestConfigFiles::tabFileOpenSaveAndRefresh()
{
    seams::ScriptedDialogs dialogs;
    ConfigProgram program;
    const QString first = program.path(u"first.txt"_s);
    const QString second = program.path(u"second.txt"_s);
    program.write(u"first.txt"_s, u"[Other]\nx=1\n[Tab]\nCount=2\nKey_1=a\nPle_1=1\nNum_1=10\n"
                                  u"Key_2=b\nPle_2=2\nNum_2=20\n"_s);
    TfmConfig *window = program.open();
    // Known fields saved after the window opened reach the choice list with the next open.
    program.write(ParserFile, u"[Pole]\nCount=1\nTxt_1=новое\n"_s);

    // The window opened without a parser file, so the extra choice counted below can only come
    // from this open.
    dialogs.openAnswers = {first};
    window->Button5->click();

    QCOMPARE(dialogs.openRequests.size(), 1);
    const seams::FileDialogRequest &request = dialogs.openRequests[0];
    QCOMPARE(request.filters.size(), 3);
    QCOMPARE(request.filters[2], (seams::FileFilter{u"Текстовые (*.txt)"_s, {u"*.txt"_s}}));
    // The index counts from 0, so 2 picks the third filter, the one for *.txt.
    QCOMPARE(request.filterIndex, 2);
    // Compared as QDir values, so a trailing slash in the request makes no difference.
    QCOMPARE(QDir(request.initialDir), QDir(program.folder.path()));
    QCOMPARE(window->SpinEdit3->Value(), 2);
    // Columns 1 to 4 hold the entry's number, Key, Ple and Num, joined with "|".
    QCOMPARE(entryRows(*window->sg2, 1, 4), (QStringList{u"1|a|1|10"_s, u"2|b|2|20"_s}));
    // One known field plus the "no field" entry at index 0.
    QCOMPARE(window->ComboBox1->count(), 2);

    window->SpinEdit3->setValue(3);
    // Values go in from column 0 on, so the leading empty string skips that column and "3" becomes
    // the entry's number.
    fillRow(*window->sg2, 3, {QString(), u"3"_s, u"c"_s, u"0"_s, u"30"_s});
    // Answers are used in order: second for the save that follows, first for the one at the end of
    // the test.
    dialogs.saveAnswers = {second, first};
    window->Button4->click();

    QCOMPARE(dialogs.saveRequests.size(), 1);
    // The save dialog proposes the file that was opened.
    QCOMPARE(dialogs.saveRequests[0].fileName, first);
    QCOMPARE(sectionValues(TIniFile(second), "Tab"),
             (QStringList{u"Count=3"_s, u"Key_1=a"_s, u"Ple_1=1"_s, u"Num_1=10"_s, u"Key_2=b"_s,
                          u"Ple_2=2"_s, u"Num_2=20"_s, u"Key_3=c"_s, u"Ple_3=0"_s, u"Num_3=30"_s}));

    // "Обновить" reloads the file last opened, not the one just saved, and leaves the choice
    // list as it is.
    program.write(ParserFile, u"[Pole]\nCount=3\n"_s);
    // The typed row 3 is gone again after this. A reloaded choice list would count 4 entries,
    // three fields plus "no field", so 2 shows it was left alone.
    window->Button3->click();
    QCOMPARE(window->ComboBox1->count(), 2);
    QCOMPARE(entryRows(*window->sg2, 1, 4), (QStringList{u"1|a|1|10"_s, u"2|b|2|20"_s}));
    QCOMPARE(program.form->OpenDialog1.FileName, first);
    // Other sections of a Tab file stay as they were.
    window->Button4->click();
    QCOMPARE(TIniFile(first).ReadSections(), (TStrings{"Other", "Tab"}));
    QCOMPARE(sectionValues(TIniFile(first), "Other"), QStringList{u"x=1"_s});
}

// A cancelled open must keep the typed cell and the choice list, and a cancelled save must leave
// no new file in the folder.
void TestConfigFiles::tabFileDialogsCancelledChangeNothing()
{
    seams::ScriptedDialogs dialogs; // every dialog is cancelled
    ConfigProgram program;
    program.write(ParserFile, u"[Pole]\nCount=1\n"_s);
    TfmConfig *window = program.open();
    window->sg2->setCell(2, 1, "typed");
    // Five fields would give 6 choices if the cancelled open still reloaded the list; the 2 from
    // the first load must remain.
    program.write(ParserFile, u"[Pole]\nCount=5\n"_s);

    window->Button5->click();
    window->Button4->click();

    QCOMPARE(window->sg2->cell(2, 1), QByteArray("typed"));
    QCOMPARE(window->ComboBox1->count(), 2);
    QCOMPARE(dialogs.openRequests.size(), 1);
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QCOMPARE(QDir(program.folder.path()).entryList(QDir::Files), QStringList{ParserFile});
}

// Refresh works from the file name preset in the open dialog and shows no dialog itself.
void TestConfigFiles::refreshBeforeAnyOpenReadsThePresetFile()
{
    seams::ScriptedDialogs dialogs;
    ConfigProgram program;
    program.write(u"tab.txt"_s, u"[Tab]\nCount=2\nKey_1=a\nPle_1=1\nNum_1=10\nKey_2=b\n"_s);
    TfmConfig *window = program.open();

    window->Button3->click();

    // The second entry has no Ple_2 or Num_2 in the file, and its missing values come out as empty
    // cells.
    QCOMPARE(entryRows(*window->sg2, 1, 4), (QStringList{u"1|a|1|10"_s, u"2|b||"_s}));
    QCOMPARE(dialogs.openRequests.size(), 0);
    // The open dialog offers the same file.
    window->Button5->click();
    QCOMPARE(dialogs.openRequests.size(), 1);
    QCOMPARE(dialogs.openRequests[0].fileName, program.path(u"tab.txt"_s));
}

// A row takes its entry number along when it moves, so after the move the grid reads c, a, b with
// numbers 3, 1, 2, and c is still saved as Key_3. The same grid is saved twice, because an
// existing file and a new one end up with different line orders.
void TestConfigFiles::movedTabRowsKeepTheirKeys()
{
    seams::ScriptedDialogs dialogs;
    ConfigProgram program;
    const QString tab = program.path(u"tab.txt"_s);
    program.write(u"tab.txt"_s, u"[Tab]\nCount=3\nKey_1=a\nKey_2=b\nKey_3=c\n"_s);
    TfmConfig *window = program.open();
    dialogs.openAnswers = {tab};
    window->acopen_3->trigger();

    window->sg2->moveRow(3, 1);
    dialogs.saveAnswers = {tab, program.path(u"new.txt"_s)};
    window->acSave_3->trigger();
    window->acSave_3->trigger();

    // Key_1 to Key_3 were in the file and keep their places; the Ple and Num lines are new and are
    // added behind them in grid order, starting with entry 3.
    QCOMPARE(sectionValues(TIniFile(tab), "Tab"),
             (QStringList{u"Count=3"_s, u"Key_1=a"_s, u"Key_2=b"_s, u"Key_3=c"_s, u"Ple_3="_s,
                          u"Num_3="_s, u"Ple_1="_s, u"Num_1="_s, u"Ple_2="_s, u"Num_2="_s}));
    // A new file has no order to keep, so its lines simply follow the grid.
    QCOMPARE(sectionValues(TIniFile(program.path(u"new.txt"_s)), "Tab"),
             (QStringList{u"Count=3"_s, u"Key_3=c"_s, u"Ple_3="_s, u"Num_3="_s, u"Key_1=a"_s,
                          u"Ple_1="_s, u"Num_1="_s, u"Key_2=b"_s, u"Ple_2="_s, u"Num_2="_s}));
}

void TestConfigFiles::fileToolsRunFromTheirButtons()
{
    ConfigProgram program;
    // mkpath makes x.txt a folder, not a file. The search lists it all the same, as the result
    // below shows.
    QVERIFY(QDir(program.folder.path()).mkpath(u"data/x.txt"_s));
    program.write(u"data/a.txt"_s, u"Стандарт=GSM\n"_s);
    TfmConfig *window = program.open();

    window->Button9->click(); // "Edit1" below the working folder: nothing
    QCOMPARE(window->Memo1->toPlainText(), QString());
    // Fills Edit1 with the data folder, including the closing slash, which gives the next search a
    // place to look.
    window->Button10->click();
    QCOMPARE(window->Edit1->text(), program.path(u"data/"_s));
    window->Button9->click();
    QStringList found = window->Memo1->toPlainText().split(u'\n');
    // Sorted because the test does not depend on the order in which the search finds names.
    found.sort();
    QCOMPARE(found, (QStringList{program.path(u"data/a.txt"_s), program.path(u"data/x.txt"_s)}));

    // Leaves the x.txt folder out of the list. The closing line break adds an empty line, which
    // the tool must pass over.
    window->Memo1->setPlainText(program.path(u"data/a.txt"_s) + u"\n"_s);
    window->Edit3->setText(u"GSM"_s);
    window->Edit4->setText(u"ГСМ"_s);
    window->Button8->click();
    QFile changed(program.path(u"data/a.txt"_s));
    QVERIFY(changed.open(QIODevice::ReadOnly));
    // The replacement is written in the same code page as the rest of the file, and the line end
    // is kept.
    QCOMPARE(changed.readAll(), cp(u"Стандарт=ГСМ\r\n"_s));
}

// The files are handled one by one: what was done before the failure stays done, and what comes
// after it is not touched.
void TestConfigFiles::replacementStopsAtTheFirstFileThatCannotBeOpened()
{
    seams::RecordedErrors errors;
    ConfigProgram program;
    program.write(u"one.txt"_s, u"ab"_s);
    program.write(u"two.txt"_s, u"ab"_s);
    TfmConfig *window = program.open();
    // The middle line is a relative name that is looked up in the working folder, so no file
    // called Memo1 may exist there.
    window->Memo1->setPlainText(
        QStringList{program.path(u"one.txt"_s), u"Memo1"_s, program.path(u"two.txt"_s)}.join(
            u'\n'));
    window->Edit3->setText(u"a"_s);
    window->Edit4->setText(u"c"_s);

    window->Button8->click();

    QCOMPARE(errors.messages,
             QStringList{u"Cannot open file \"%1\". No such file or directory"_s.arg(
                 QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"Memo1"_s)))});
    // The busy cursor must be taken back on the failure path too, or it would stay for the whole
    // application.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Gives "<missing>" for a file that cannot be opened, to tell it from an empty one.
    const auto content = [&](const QString &name) {
        QFile file(program.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    // one.txt was finished, with its old text kept in one.txt.tmp; two.txt has no such copy
    // because it was not reached.
    QCOMPARE(content(u"one.txt"_s), QByteArray("cb"));
    QCOMPARE(content(u"one.txt.tmp"_s), QByteArray("ab"));
    QCOMPARE(content(u"two.txt"_s), QByteArray("ab"));
    QCOMPARE(content(u"two.txt.tmp"_s), QByteArray("<missing>"));
}

// A file name may contain line breaks, while Memo1 holds one name per line. Such a name must be
// reported and left out, since its pieces could name other files that the replacement would then
// change.
void TestConfigFiles::fileListNeverSplitsANameIntoLines()
{
    seams::RecordedErrors errors;
    ConfigProgram program;
    const QString before = QDir::currentPath();
    // Makes the pieces "victim.cfg" and "z.txt" point at real files if the name were split. The
    // guard is created after program, so the old folder is restored before the temporary one is
    // removed.
    QVERIFY(QDir::setCurrent(program.folder.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir(program.folder.path()).mkpath(u"data"_s));
    program.write(u"victim.cfg"_s, u"ab"_s);
    program.write(u"z.txt"_s, u"ab"_s);
    program.write(u"data/q"_s, u"ab"_s);
    // One single file. Split at its breaks it would read as data/q, victim.cfg and z.txt, and all
    // three exist with text the replacement would alter.
    program.write(u"data/q\nvictim.cfg\nz.txt"_s, u"ab"_s);
    program.write(u"data/a\u00a0b.txt"_s, u"ab"_s);
    TfmConfig *window = program.open();
    window->Button10->click();

    window->Button9->click();

    // toPlainText() would turn the no-break space into an ordinary one, so the raw text is
    // compared.
    QCOMPARE(window->Memo1->document()->toRawText(), program.path(u"data/a\u00a0b.txt"_s));
    QCOMPARE(errors.messages.size(), 1);
    // The message shows ⏎ in place of each break, which keeps the name on one line.
    QVERIFY2(errors.messages.front().endsWith(program.path(u"data/q⏎victim.cfg⏎z.txt"_s)),
             qPrintable(errors.messages.front()));

    window->Edit3->setText(u"a"_s);
    window->Edit4->setText(u"c"_s);
    window->Button8->click();

    QCOMPARE(errors.messages.size(), 1);
    // The changed content proves that the no-break space also survived the way from the list to
    // the file.
    QCOMPARE(testfiles::readFile(program.path(u"data/a\u00a0b.txt"_s)), QByteArray("cb"));
    for (const QString &untouched : {u"victim.cfg"_s, u"z.txt"_s, u"data/q"_s})
        QCOMPARE(testfiles::readFile(program.path(untouched)), QByteArray("ab"));
}

// Rows come in file order, not sorted. Values are cut after 300 characters, so 350 letters become
// 300, and a line is split at its first "=" with the spaces around key and value dropped, so " k =
// a=b " gives k and a=b.
void TestConfigFiles::replacementListLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows"); // key|value

    QTest::newRow("file order") << u"[ALL]\nВес=В.\naa=1\nЦвет=Ц.\n"_s
                                << QStringList{u"Вес|В."_s, u"aa|1"_s, u"Цвет|Ц."_s};
    QTest::newRow("long value cut")
        << u"[ALL]\nk=%1\n"_s.arg(QString(350, u'д')) << QStringList{u"k|"_s + QString(300, u'д')};
    QTest::newRow("empty value") << u"[ALL]\nk=\n"_s << QStringList{u"k|"_s};
    QTest::newRow("value holding =") << u"[ALL]\n k = a=b \n"_s << QStringList{u"k|a=b"_s};
}

void TestConfigFiles::replacementListLoad()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    ConfigProgram program;
    program.write(ReplacementFile, file);
    TfmConfig *window = program.open();
    // Old text in all four columns of a row: the load must replace it and not merely write over
    // the first two columns.
    fillRow(*window->vle1, 4, {u"typed"_s, u"v"_s, u"note"_s, u"note"_s});

    window->Button11->click();
    QCOMPARE(entryRows(*window->vle1, 0, 1), rows);
    // Two empty columns joined give a single "|" for each loaded row.
    QCOMPARE(entryRows(*window->vle1, 2, 3), QStringList(rows.size(), u"|"_s));

    // A save writes back what the grid shows, cut values included.
    window->Button12->click();
    window->Button11->click();
    // The second load must give the same rows, so what was saved reads back unchanged.
    QCOMPARE(entryRows(*window->vle1, 0, 1), rows);
}

// Button13 moves the selected row up and Button14 moves it down, with all four columns and the
// selection going along. At either end a further click does nothing: row 1 is the highest place
// because row 0 is the header.
void TestConfigFiles::replacementListMovesRowsWithTheSelection()
{
    ConfigProgram program;
    program.write(ReplacementFile, u"[ALL]\na=1\nb=2\nc=3\n"_s);
    TfmConfig *window = program.open();
    window->Button11->click();
    TStringGrid *grid = window->vle1;
    // Columns 2 and 3 are not filled by a load, so they are set here to show that they travel with
    // the row.
    fillRow(*grid, 2, {u"b"_s, u"2"_s, u"x"_s, u"y"_s});
    grid->selectCell(1, 2);

    window->Button13->click();
    QCOMPARE(entryRows(*grid, 0, 3), (QStringList{u"b|2|x|y"_s, u"a|1||"_s, u"c|3||"_s}));
    QCOMPARE(grid->row(), 1);
    window->Button13->click();
    QCOMPARE(entryRows(*grid, 0, 3), (QStringList{u"b|2|x|y"_s, u"a|1||"_s, u"c|3||"_s}));

    window->Button14->click();
    window->Button14->click();
    QCOMPARE(entryRows(*grid, 0, 3), (QStringList{u"a|1||"_s, u"c|3||"_s, u"b|2|x|y"_s}));
    QCOMPARE(grid->row(), 3);
    window->Button14->click();
    QCOMPARE(grid->row(), 3);
    // Moving changes the selected row only; the column stays.
    QCOMPARE(grid->col(), 1);
}

// A save updates the file's lines in place and adds unknown keys at the end. It removes nothing,
// so keys that are not in the grid, such as hidden in the first part, stay.
void TestConfigFiles::replacementListSaveKeepsFileOrder()
{
    ConfigProgram program;
    program.write(ReplacementFile, u"[ALL]\na=1\nb=2\nc=3\nhidden=4\n"_s);
    TfmConfig *window = program.open();
    // Rows typed before any load are saved too; rows without a key are not.
    fillRow(*window->vle1, 1, {u"new"_s, u"N"_s});
    fillRow(*window->vle1, 3, {QString(), u"lost"_s});
    window->Button12->click();
    QCOMPARE(sectionValues(program.ini(ReplacementFile), "ALL"),
             (QStringList{u"a=1"_s, u"b=2"_s, u"c=3"_s, u"hidden=4"_s, u"new=N"_s}));

    program.write(ReplacementFile, u"[ALL]\na=1\nb=2\nc=3\nhidden=4\n"_s);
    window->Button11->click();
    window->vle1->selectCell(0, 3);
    window->Button13->click();
    window->Button13->click(); // c, a, b
    // After the two moves row 1 is c, row 2 is a and row 3 is b. "A" matches the file's "a"
    // regardless of case, and the file's spelling is kept.
    window->vle1->setCell(0, 2, "A");
    window->vle1->setCell(1, 2, "one");
    // A changed key counts as a new entry: renamed=2 is added, while b=2 remains in the file.
    window->vle1->setCell(0, 3, "renamed");
    // An emptied value is written as "c=", unlike an empty key, which makes the save skip the row.
    window->vle1->setCell(1, 1, "");
    window->Button12->click();

    QCOMPARE(sectionValues(program.ini(ReplacementFile), "ALL"),
             (QStringList{u"a=one"_s, u"b=2"_s, u"c="_s, u"hidden=4"_s, u"renamed=2"_s}));
}

// Covers the list with nothing to save, then with nothing to load, and last its return to normal
// use.
void TestConfigFiles::replacementListWithoutEntries()
{
    ConfigProgram program;
    TfmConfig *window = program.open();
    window->Button12->click(); // four rows without a key
    QVERIFY(!QFile::exists(program.path(ReplacementFile)));

    program.write(ReplacementFile, u"[Other]\nk=v\n"_s);
    // The file exists but has no [ALL] section, so only the header row is left and editing is
    // switched off, which keeps the user from typing into it.
    window->Button11->click();
    TStringGrid *grid = window->vle1;
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(!grid->testOption(TStringGrid::Option::Editing));
    // With the header as the only row, both move buttons must do nothing.
    window->Button13->click();
    window->Button14->click();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->rowTexts(0), QList<QByteArray>(4));

    program.write(ReplacementFile, u"[ALL]\nk=v\n"_s);
    window->Button11->click();
    // Loading real entries must bring back both the fixed header and editing after the empty
    // state.
    QCOMPARE(grid->fixedRows(), 1);
    QVERIFY(grid->testOption(TStringGrid::Option::Editing));
    QCOMPARE(entryRows(*grid, 0, 1), QStringList{u"k|v"_s});
}

QTEST_MAIN(TestConfigFiles)
#include "test_config_files.moc"
