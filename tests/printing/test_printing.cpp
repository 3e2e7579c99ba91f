// The print actions of the phone list window, driven as a user drives them: the sheets they make,
// the progress window, the table given back after a print or a failure, the side files and the
// print replacement list.

#include "tests/support/ListActions.h"

#include "printing/PrintActions.h"
#include "printing/fSplashRest.h"
#include "printing/model/Abbreviate.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/ReportDoubles.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Numbers are padded to two digits, so 7 gives "Phone 07". phonesOn() looks for exactly two
// digits, so n has to stay between 1 and 99: "Phone 100" would be read back as "Phone 10".
QString phoneName(int n)
{
    return u"Phone %1"_s.arg(n, 2, 10, QChar(u'0'));
}

// Steps the hue by 37 degrees and wraps at 360, so phone 1 gets hue 37 and phone 10 gets 370 % 360
// = 10. Since 37 and 360 share no factor, no two of the first 360 phones get the same hue, and a
// photo put in the wrong place can be told apart.
QColor colourOf(int n)
{
    return QColor::fromHsv((n * 37) % 360, 200, 220);
}

// Phones "Phone 01" to "Phone NN", each with its name as a characteristic and a photo, except
// those listed as having none.
QList<SamplePhone> phones(int count, const QList<int> &withoutPhoto = {})
{
    QList<SamplePhone> list;
    for (int n = 1; n <= count; ++n) {
        // The width depends on the number as well: phone 1 has a photo of 41 x 60 and phone 7 one
        // of 47 x 60. sideFilesHoldTheLastPhone() relies on this to tell from a bitmap's size
        // whose photo it is.
        const QByteArray photo =
            withoutPhoto.contains(n) ? QByteArray() : solidJpeg(QSize(40 + n, 60), colourOf(n));
        // The model differs from phone to phone while the memory value is the same for all of
        // them. hiddenRowsPrint() needs that shared value to have a row that the window hides.
        list.append({phoneName(n), {u"Модель="_s + phoneName(n), u"Память=64 Кб"_s}, photo});
    }
    return list;
}

// The phones whose names a page prints, in print order.
QStringList phonesOn(const report::PreparedPage &page)
{
    // Repeated names are kept and nothing is sorted, so a phone printed twice or in the wrong
    // place shows up when the lists are compared.
    QStringList names;
    static const QRegularExpression name(u"Phone \\d\\d"_s);
    for (const auto &match : name.globalMatch(page.text))
        names.append(match.captured());
    return names;
}

// Gives one list of names per page. A page without phones adds an empty list, so a blank sheet too
// many also fails a comparison.
QList<QStringList> sheetsOf(const report::PreparedDocument &document)
{
    QList<QStringList> sheets;
    for (const report::PreparedPage &page : document.pages())
        sheets.append(phonesOn(page));
    return sheets;
}

// Both ends are included: range(7, 7) holds one name, and a first number above the last gives an
// empty list.
QStringList range(int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names.append(phoneName(n));
    return names;
}

// The window takes the names as one text in the screen encoding, separated by carriage returns.
// Order and repeated names are passed on as given.
void choose(TfmList &window, const QStringList &names)
{
    window.AddChosenModels(text::fromScreen(names.join(u'\r')));
}

// A misspelt action name ends the whole run with a message here, so callers use the result without
// a null check.
QAction *action(TfmList &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// The program started with the photo row and the phones' two characteristics shown.
TfmList &start(ListHarness &program)
{
    // The catalogue is written before the window starts. Its order also sets the rows that the
    // tests address by number: the memory field, third in the list, is row 3 of the phone table.
    program.writeFieldCatalogue({{u"Фото"_s, {}}, {u"Модель"_s, {}}, {u"Память"_s, {}}});
    return program.start();
}

// Looks the window up afresh among the main form's children and gives null when there is none. The
// tests use that null to prove the window is gone after a print, so the pointer should not be kept
// across one.
TfmSplashRest *progressWindow(ListHarness &program)
{
    return program.mainForm().findChild<TfmSplashRest *>();
}

} // namespace

// Each window test builds its own ListHarness, starts the list window and creates a
// CapturingPreview before it triggers a print. State that exists only during a print is checked in
// the preview's whileOpen callback; the kept documents and the restored table are checked once the
// trigger has returned. A failed check inside whileOpen leaves the callback, not the test
// function, so the lines after the trigger still run.
class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void actionsStandFirstOnTheToolBar()
    {
        ListHarness program(phones(1));
        TfmList &window = start(program);
        QStringList captions;
        for (QAction *item : window.ToolBar1->actions())
            captions.append(item->text());
        // Compares just the first four captions, so buttons added behind them do not disturb the
        // test.
        QCOMPARE(captions.mid(0, 4),
                 (QStringList{u"Печать списка"_s, u"Печать"_s, u"Вид"_s, u"Убрать"_s}));
        QAction *all = action(window, "acPrintAll");
        QCOMPARE(all->text(), u"Печать всего списка"_s);
        QCOMPARE(all->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        QAction *chosen = action(window, "acPrint");
        // The space at the end belongs to the expected text; trimming it on one side alone breaks
        // the comparison.
        QCOMPARE(chosen->toolTip(), u"Печать выбранных "_s);
        QCOMPARE(chosen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    }

    // The counts sit on both sides of each multiple of six. Twelve phones must give two full
    // sheets without an empty third, and thirteen must put the last phone on a sheet of its own.
    void chosenPhonesMakeSheetsOfSix_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QList<QStringList>>("sheets");
        QTest::newRow("one") << 1 << QList<QStringList>{range(1, 1)};
        QTest::newRow("six") << 6 << QList<QStringList>{range(1, 6)};
        QTest::newRow("seven") << 7 << QList<QStringList>{range(1, 6), range(7, 7)};
        QTest::newRow("twelve") << 12 << QList<QStringList>{range(1, 6), range(7, 12)};
        QTest::newRow("thirteen") << 13
                                  << QList<QStringList>{range(1, 6), range(7, 12), range(13, 13)};
    }

    void chosenPhonesMakeSheetsOfSix()
    {
        QFETCH(int, chosen);
        QFETCH(QList<QStringList>, sheets);
        // Fourteen phones are in the list but at most thirteen are chosen, so printing the whole
        // list instead of the choice would fail every row.
        ListHarness program(phones(14));
        TfmList &window = start(program);
        choose(window, range(1, chosen));
        report::CapturingPreview preview;
        std::vector<int> sheetCounts; // the store's, while the preview is open
        preview.whileOpen = [&](report::PreparedDocument &) {
            // The count has to be read here because it is back to 0 once the print ends, as
            // tableComesBack() checks. Collecting it in a vector also shows that the callback ran
            // exactly once.
            sheetCounts.push_back(PrintState().SheetCount);
        };
        // Presses the keys instead of triggering the action, so the shortcut itself is tested too.
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(sheetsOf(preview.shown.front()), sheets);
        QCOMPARE(sheetCounts, std::vector<int>{int(sheets.size())});
        QCOMPARE(program.errors.messages, QStringList());
    }

    // Rows that the window hides because the phones agree in them still print.
    void hiddenRowsPrint()
    {
        ListHarness program(phones(3));
        TfmList &window = start(program);
        choose(window, range(1, 2));
        window.acOnlyDifferences->trigger();
        // Makes sure the row really is hidden before printing; otherwise the test would pass
        // without showing anything. Phones 1 and 2 differ in name but both have 64 Кб.
        QVERIFY(window.sgPhone->isRowHidden(3));
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        QCOMPARE(preview.shown.size(), size_t(1));
        const QString printed = preview.shown.front().pages().front().text;
        // The page text joins the cells of a row without separators: the field name, then the
        // value of each of the two phones. "64 Кб" has already lost its space to the
        // abbreviations.
        QVERIFY2(printed.contains(u"Память64Кб64Кб"_s), qPrintable(printed));
        // Printing the hidden row must not bring it back on the screen.
        QVERIFY(window.sgPhone->isRowHidden(3));
    }

    void printWithoutChosenPhonesOpensNothing()
    {
        ListHarness program(phones(3));
        TfmList &window = start(program);
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        QVERIFY(preview.shown.empty());
        QCOMPARE(PrintState().SheetCount, 0);
    }

    // No phone is chosen here, since this action prints the whole list. Fourteen phones at six to
    // a sheet give 6 + 6 + 2, hence the three sheets. When the preview opens both bars are already
    // full, and the progress window is still standing.
    void printAllShowsItsProgress()
    {
        ListHarness program(phones(14));
        TfmList &window = start(program);
        report::CapturingPreview preview;
        preview.whileOpen = [&](report::PreparedDocument &) {
            TfmSplashRest *progress = progressWindow(program);
            QVERIFY(progress);
            QVERIFY(progress->isVisible());
            QCOMPARE(progress->windowTitle(), u"Идет подготовка к печати....."_s);
            QCOMPARE(progress->size(), QSize(343, 103));
            // Above the main window, not above the preview and its dialogs; no system buttons.
            const Qt::WindowFlags flags = progress->windowFlags();
            // The window type is a value inside the mask, not a single flag, so it has to be
            // compared after masking.
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
            QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
            QVERIFY(flags & Qt::FramelessWindowHint);
            // Its own caption instead, in the strip above the bars.
            const QImage shot = progress->grab().toImage();
            // Samples a point 4 pixels from the right edge at height 10. The upper bar begins at
            // 24, so this point belongs to the caption strip and must have the highlight colour.
            QCOMPARE(shot.pixelColor(progress->width() - 4, 10),
                     progress->palette().color(QPalette::Highlight));
            // The native window handles are compared because the transient parent is what ties the
            // progress window to the main one in the window system. They exist by now, as the
            // window is visible.
            QCOMPARE(progress->window()->windowHandle()->transientParent(),
                     program.mainForm().windowHandle());
            QCOMPARE(progress->pb1->text(), u"Аппарат 14 из 14"_s);
            QCOMPARE(progress->pb2->text(), u"Лист 3 из 3"_s);
            QCOMPARE(progress->pb1->geometry(), QRect(8, 24, 329, 25));
            QCOMPARE(progress->pb2->geometry(), QRect(8, 64, 329, 25));
            QCOMPARE(progress->pb1->value(), 14);
            QCOMPARE(progress->pb1->maximum(), 14);
            QCOMPARE(progress->pb2->value(), 3);
            QCOMPARE(progress->pb2->maximum(), 3);
            // The phone table is hidden while the whole list prints, and must be visible again
            // after the trigger returns.
            QVERIFY(window.sgPhone->isHidden());
        };
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(sheetsOf(preview.shown.front()),
                 (QList<QStringList>{range(1, 6), range(7, 12), range(13, 14)}));
        QVERIFY(!progressWindow(program));
        QVERIFY(!window.sgPhone->isHidden());
        QCOMPARE(program.errors.messages, QStringList());
    }

    // Every photo the catalogue accepts prints, however its sides are shaped.
    void everyAcceptedPhotoPrints_data()
    {
        QTest::addColumn<QSize>("size");
        // 5001 x 5000 is 25,005,000 pixels, just past 25 million. The other row has barely a
        // million pixels but one very long side, so area and side length are tested apart.
        QTest::newRow("over 25 megapixels") << QSize(5001, 5000);
        QTest::newRow("a side over 10,000") << QSize(10001, 100);
    }

    void everyAcceptedPhotoPrints()
    {
        QFETCH(QSize, size);
        QList<SamplePhone> list = phones(2);
        // The photo is swapped before the harness takes the list, so it goes through the catalogue
        // like any other.
        list[0].photo = solidJpeg(size, Qt::darkGreen);
        ListHarness program(list);
        TfmList &window = start(program);
        // Shows that the catalogue kept the photo at its full size, so a failure further down
        // belongs to printing and not to loading.
        QCOMPARE(program.data().Phones.front()->Photo->size(), size);
        report::CapturingPreview preview;
        action(window, "acPrintAll")->trigger();
        QCOMPARE(program.errors.messages, QStringList());
        QCOMPARE(preview.shown.size(), size_t(1));
        const std::vector<report::ImageBox> &images = preview.shown.front().pages().front().images;
        QCOMPARE(images.size(), size_t(2));
        QCOMPARE(images.front().jpegSize, size);
    }

    // Runs both actions with a preview that closes normally and with one that throws, because the
    // table and the print state have to come back on either path.
    void tableComesBack_data()
    {
        QTest::addColumn<QByteArray>("actionName");
        QTest::addColumn<bool>("previewFails");
        QTest::newRow("print") << QByteArray("acPrint") << false;
        QTest::newRow("print all") << QByteArray("acPrintAll") << false;
        QTest::newRow("print, preview fails") << QByteArray("acPrint") << true;
        QTest::newRow("print all, preview fails") << QByteArray("acPrintAll") << true;
    }

    void tableComesBack()
    {
        QFETCH(QByteArray, actionName);
        QFETCH(bool, previewFails);
        ListHarness program(phones(9));
        TfmList &window = start(program);
        window.sgList->selectCell(1, 5);
        // Eight names, with Phone 08 twice and nothing in order. They need more than one sheet,
        // and a restore that sorted the choice or dropped the repeat would be noticed.
        const QStringList chosen{phoneName(8), phoneName(2), phoneName(8), phoneName(4),
                                 phoneName(1), phoneName(9), phoneName(3), phoneName(6)};
        choose(window, chosen);
        // A width other than the default, so that the check after the print can see what became of
        // it.
        window.sgPhone->setColWidth(3, 250);
        const QList<QByteArray> current = window.sgPhone->colTexts(1);
        const QList<QByteArray> names = window.sgPhone->colTexts(0);

        report::CapturingPreview preview;
        preview.whileOpen = [&](report::PreparedDocument &) {
            QCOMPARE(window.sgPhone->colTexts(1), current);
            // The exception leaves from inside the open preview. The print has to clean up on the
            // way out, and the message must reach the user exactly once.
            if (previewFails)
                throw AppError(u"Предпросмотр не открылся"_s);
        };
        action(window, actionName.constData())->trigger();

        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(chosenModels(window), chosen);
        QCOMPARE(window.sgPhone->colTexts(1), current);
        QCOMPARE(window.sgPhone->colTexts(0), names);
        // The width of 250 is not given back: after the print the column has the default width,
        // although its contents are restored.
        QCOMPARE(window.sgPhone->colWidth(3), window.sgPhone->defaultColWidth());
        QVERIFY(!window.sgPhone->isHidden());
        QVERIFY(!progressWindow(program));
        QVERIFY(PrintState().SheetStreams.empty());
        QCOMPARE(PrintState().SheetCount, 0);
        QCOMPARE(program.errors.messages,
                 previewFails ? QStringList{u"Предпросмотр не открылся"_s} : QStringList());
        // This has to be cleared after a failure too. While it is set a further print is refused,
        // as oneprintAtATime() shows, so a flag left behind would block printing from then on.
        QVERIFY(!PrintRunning());
    }

    // Seven phones make two sheets. If the sheets of the first print stayed in the store, the
    // second document would have four pages instead of two.
    void secondDocumentHoldsOnlyItsOwnSheets()
    {
        ListHarness program(phones(8));
        TfmList &window = start(program);
        choose(window, range(1, 7));
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        action(window, "acPrint")->trigger();
        QCOMPARE(preview.shown.size(), size_t(2));
        QCOMPARE(sheetsOf(preview.shown.back()), sheetsOf(preview.shown.front()));
        QCOMPARE(preview.shown.back().pageCount(), 2);
    }

    void oneprintAtATime_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("print in print") << QByteArray("acPrint") << QByteArray("acPrint");
        QTest::newRow("print all in print") << QByteArray("acPrint") << QByteArray("acPrintAll");
        QTest::newRow("print in print all") << QByteArray("acPrintAll") << QByteArray("acPrint");
    }

    void oneprintAtATime()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        ListHarness program(phones(3));
        TfmList &window = start(program);
        choose(window, range(1, 2));
        report::CapturingPreview preview;
        preview.whileOpen = [&](report::PreparedDocument &) {
            QVERIFY(PrintRunning());
            // A print asked for during another is dropped without a message. Were it let through,
            // its own preview would run this callback again and the prints would nest without end.
            action(window, second.constData())->trigger();
        };
        action(window, first.constData())->trigger();
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(chosenModels(window), range(1, 2));
        QCOMPARE(program.errors.messages, QStringList());
    }

    void photosStandAboveTheirColumns()
    {
        // Phones 2 and 4 lack a photo, so the page's first image belongs to phone 1 and its second
        // to phone 3.
        ListHarness program(phones(4, {2, 4}));
        TfmList &window = start(program);
        choose(window, range(1, 4));
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        const report::PreparedPage &page = preview.shown.front().pages().front();
        // Phones 2 and 4 have no photo: their places stay empty, not filled by the one before.
        QCOMPARE(page.images.size(), size_t(2));
        // One unit of the sheet's design in points across the page, about 0.791.
        const qreal unitX = 72.0 * 1.022 / 93.0;
        // Phone columns start at 153 and follow every 95 units, so the third starts at 153 + 2 *
        // 95 = 343. A photo's place is 94 wide, which puts its centre 47 units in.
        QCOMPARE(page.images.at(0).rect.center().x(), (153 + 47) * unitX);
        QCOMPARE(page.images.at(1).rect.center().x(), (343 + 47) * unitX);
        // The sheet keeps the photo's own JPEG bytes, not a bitmap.
        const TPhone *first = program.data().FindPhone(text::fromScreen(phoneName(1)));
        QCOMPARE(page.images.at(0).jpeg, first->Photo->bytes());
        const QColor printed = page.images.at(0).picture().pixelColor(20, 30);
        const QColor shown = first->Photo->image().pixelColor(20, 30);
        // The differences of the three channels are added up and must stay below 12, so small
        // decoding differences pass but another phone's colour does not. The point (20, 30) is
        // about the middle of a 41 x 60 photo.
        QVERIFY(qAbs(printed.red() - shown.red()) + qAbs(printed.green() - shown.green()) +
                    qAbs(printed.blue() - shown.blue()) <
                12);
        // The side files hold the sheet's last phone: phone 4, which has no photo.
        QCOMPARE(program.read(u"temp.jpg"_s), QByteArray());
        QVERIFY(QImage(program.appDir() + u"temp.bmp"_s).isNull());
    }

    // Seven phones leave phone 7 alone on the second sheet, so the side files must come from the
    // last sheet and not from the first. Its photo is 47 x 60, a size no other phone here has.
    void sideFilesHoldTheLastPhone()
    {
        ListHarness program(phones(8));
        TfmList &window = start(program);
        choose(window, range(1, 7));
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        const TPhone *seventh = program.data().FindPhone(text::fromScreen(phoneName(7)));
        QCOMPARE(program.read(u"temp.jpg"_s), seventh->Photo->bytes());
        QCOMPARE(QImage(program.appDir() + u"temp.bmp"_s).size(), seventh->Photo->size());
    }

    void unwritableFolderStillPrintsPhotos()
    {
        ListHarness program(phones(3));
        // A folder with the side file's name stands in the way, so temp.jpg cannot be written
        // whatever the user's permissions are.
        QVERIFY(QDir(program.appDir()).mkdir(u"temp.jpg"_s));
        TfmList &window = start(program);
        choose(window, range(1, 3));
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        QCOMPARE(program.errors.messages, QStringList());
        // The photos on the page do not depend on the side files: all three are there although
        // neither file could be made.
        QCOMPARE(preview.shown.front().pages().front().images.size(), size_t(3));
        // The bitmap is not written when the JPEG beside it could not be.
        QVERIFY(!QFileInfo::exists(program.appDir() + u"temp.bmp"_s));
    }

    void sideFilesAreReplacedNeverWrittenThrough_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("temp.jpg a link") << u"temp.jpg"_s;
        QTest::newRow("temp.bmp a link") << u"temp.bmp"_s;
    }

    void sideFilesAreReplacedNeverWrittenThrough()
    {
        QFETCH(QString, linked);
        ListHarness program(phones(2));
        program.write(u"outside"_s, "precious");
        // Puts a link to the outside file where the side file will go. Opening that name for
        // writing would overwrite the outside file, while replacing the name removes just the
        // link.
        QVERIFY(QFile::link(program.appDir() + u"outside"_s, program.appDir() + linked));
        TfmList &window = start(program);
        choose(window, range(1, 2));
        report::CapturingPreview preview;
        action(window, "acPrint")->trigger();
        QCOMPARE(program.read(u"outside"_s), QByteArray("precious"));
        QVERIFY(!QFileInfo(program.appDir() + linked).isSymLink());
        // Whichever file was the link, temp.jpg must end up with the photo of phone 2, the last on
        // the sheet.
        QCOMPARE(program.read(u"temp.jpg"_s),
                 program.data().FindPhone(text::fromScreen(phoneName(2)))->Photo->bytes());
    }

    // A full disk at any step of the side files' writes: the earlier side files stay as they
    // were with nothing left beside them, and the photos still print without a word.
    void failedSideFileWriteKeepsTheEarlierOnes_data()
    {
        QTest::addColumn<files::Step>("step");
        using enum files::Step;
        for (const files::Step step : {Create, Write, Close, Rename})
            QTest::addRow("%s", files::stepName(step)) << step;
    }

    void failedSideFileWriteKeepsTheEarlierOnes()
    {
        QFETCH(files::Step, step);
        ListHarness program(phones(2));
        program.write(u"temp.jpg"_s, "old jpg");
        program.write(u"temp.bmp"_s, "old bmp");
        TfmList &window = start(program);
        choose(window, range(1, 2));
        report::CapturingPreview preview;
        // Taken after the window has started, so files made at startup count as already there and
        // only the print's own traces can make a difference.
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(program.appDir());
        {
            // The fault lasts until the end of this block, so the snapshot and the reads below run
            // without it.
            const files::InjectedFault full(step, 1, ENOSPC);
            action(window, "acPrint")->trigger();
            // Proves that the print really reached the failing step. Without this, a print that
            // skipped the side files would pass as well.
            QVERIFY(full.failures() > 0);
        }
        QCOMPARE(testfiles::snapshotOf(program.appDir()), before);
        QCOMPARE(program.errors.messages, QStringList());
        QCOMPARE(preview.shown.front().pages().front().images.size(), size_t(2));
    }

    void replacementListIsReadForEveryPrint()
    {
        ListHarness program(phones(2));
        TfmList &window = start(program);
        choose(window, range(1, 2));
        report::CapturingPreview preview;
        // Written after the window has started, so the list has to be read at print time. The key
        // is in lower case and still matches "Phone 01".
        program.write(u"config_pole.ini"_s, text::fromScreen(u"[ALL]\r\nphone 01=Первый\r\n"_s));
        action(window, "acPrint")->trigger();
        program.write(u"config_pole.ini"_s,
                      text::fromScreen(u"[ALL]\r\nPHONE 01 = Один часов\r\n"_s));
        action(window, "acPrint")->trigger();
        QCOMPARE(preview.shown.size(), size_t(2));
        const QString first = preview.shown.at(0).pages().front().text;
        const QString second = preview.shown.at(1).pages().front().text;
        QVERIFY(first.contains(u"Первый"_s));
        QVERIFY(!second.contains(u"Первый"_s));
        QVERIFY(second.contains(u"Один ч."_s));
        QVERIFY(second.contains(phoneName(2)));
        // The fixed abbreviations work on every value as well.
        QVERIFY(second.contains(u"64Кб"_s));
    }

    // The report asks for its memos' values by name: "EL_" and a column, 0 for the field names
    // and 2 to 8 for the phones; every other name gets no value.
    void valueCallbackAnswersOnlyItsColumns_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value"); // empty: no value
        for (const char column : {'0', '2', '5', '8'})
            QTest::addRow("EL_%c", column)
                << "EL_" + QByteArray(1, column) << "cell " + QByteArray(1, column);
        // Tries wrong case, extra digits and a wrong prefix. "/" and ":" are the characters just
        // before "0" and just after "9", so they catch a digit check that is off by one.
        for (const char *name : {"EL_1", "EL_9", "el_2", "El_2", "EL_", "EL_22", "EL_02", "EL_10",
                                 "XEL_2", "EL-2", "EL_/", "EL_:", "EL_x", ""})
            QTest::addRow("%s", *name ? name : "(none)") << QByteArray(name) << QByteArray();
    }

    void valueCallbackAnswersOnlyItsColumns()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QTemporaryDir folder;
        TStringGrid grid;
        // Ten columns make 0 to 9 exist, so "EL_1" and "EL_9" go unanswered because of their names
        // and not because the cells are missing.
        grid.setColCount(10);
        grid.setRowCount(5);
        // Fills row 3 alone, so a value taken from any row but PrintRow would come back empty.
        for (int col = 0; col < grid.colCount(); ++col)
            grid.setCell(col, 3, "cell " + QByteArray::number(col));
        TPrintState state;
        state.PrintGrid = &grid;
        state.PrintRow = 3;
        // The folder is empty, so there is no list and the cells come back unchanged.
        PrintReplacementList list(folder.path() + u'/');

        report::LateValue late;
        frReport1GetValue(state, list, name, late);

        QCOMPARE(late.text(), value);
        // An unanswered name must leave finish unset, not merely give an empty text.
        QCOMPARE(bool(late.finish), !value.isEmpty());
    }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
