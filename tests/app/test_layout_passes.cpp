// The window-layout file's restore and save passes: the windows they reopen and record, their
// bounds, captions and states, and what they do with a damaged, huge or locked file.

#include "app/ABOUT.h"
#include "app/ClickLabel.h"
#include "app/MAIN.h"
#include "app/Sites.h"
#include "app/base/Actions.h"
#include "app/base/CHILDWIN.h"
#include "app/fHelp.h"
#include "app/fSplash.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/flist.h"
#include "settings/fConfig.h"
#include "tests/support/AppHarness.h"
#include "tests/support/SeamDoubles.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using text::cp;
using namespace Qt::StringLiterals;

namespace {

TIniFile layoutOf(const AppProgram &program)
{
    return TIniFile(program.path(u"config_all.ini"_s));
}

QByteArrayList windowSections(const TIniFile &file)
{
    QByteArrayList sections;
    for (const QByteArray &section : file.ReadSections()) {
        if (text::equalsIgnoreCase(section.left(5), cp("окна_")))
            sections.append(section);
    }
    return sections;
}

// What stands where the layout file or its lock should be.
enum class Obstacle { LayoutFolder, LockFolder, LockLink, ImmutableLock, ImmutableEndedLock };

// The number of a process that has ended.
qint64 endedProcess()
{
    QProcess process;
    process.start(u"true"_s, {});
    process.waitForStarted();
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// Sets or clears the file's immutable flag; false where the file system has none.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace

Q_DECLARE_METATYPE(Obstacle)

class TestLayoutPasses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restorePassReopensRecordedListWindows_data();
    void restorePassReopensRecordedListWindows();
    void restoredWindowTakesBoundsCaptionAndState_data();
    void restoredWindowTakesBoundsCaptionAndState();
    void unusableLayoutIsNamedOnceAndTheDefaultWindowOpens_data();
    void unusableLayoutIsNamedOnceAndTheDefaultWindowOpens();
    void restorePassErasesTwentyThousandSections();
    void loadEndedEarlyLeavesTheLayoutAsItWas();
    void windowActiveAtExitComesBackActiveAndInFront_data();
    void windowActiveAtExitComesBackActiveAndInFront();
    void restorePassOpensAtMostItsNumberOfWindows();
    void passesLeaveTheFileToAnotherInstanceThatHoldsIt_data();
    void passesLeaveTheFileToAnotherInstanceThatHoldsIt();
    void savePassRecordsListWindowsOnly();
    void savePassWritesTheWindowsState_data();
    void savePassWritesTheWindowsState();
    void savePassWalksWindowsInFocusOrder();
    void savePassThatCannotWriteWarnsOnceAndCloses();
};

void TestLayoutPasses::restorePassReopensRecordedListWindows_data()
{
    QTest::addColumn<QString>("layout"); // empty: no file at all
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QStringList>("leftSections");

    QTest::newRow("no file") << QString() << 1 << true << QStringList();
    QTest::newRow("count 0") << u"[окна]\nкол-во=0\n[окна_1]\nтип=1\n"_s << 1 << true
                             << QStringList{u"окна_1"_s};
    QTest::newRow("sections missing") << u"[окна]\nкол-во=2\n"_s << 0 << false << QStringList();
    QTest::newRow("negative count")
        << u"[окна]\nкол-во=-1\n[окна_1]\nтип=1\n"_s << 0 << false << QStringList{u"окна_1"_s};
    QTest::newRow("type other than 1")
        << u"[окна]\nкол-во=2\n[окна_1]\nтип=0\n[окна_2]\nтип=2\n"_s << 0 << false << QStringList();
    QTest::newRow("no winstate") << u"[окна]\nкол-во=1\n[окна_1]\nтип=1\nверх=5\n"_s << 1 << true
                                 << QStringList();
    QTest::newRow("gaps and sections above the count")
        << u"[окна]\nкол-во=3\n[ОКНА_3]\nтип=1\n[окна_1]\nтип=1\n[окна_4]\nтип=1\n[окна_02]\nтип=1\n"_s
        << 2 << true << QStringList{u"окна_4"_s, u"окна_02"_s};
    QTest::newRow("huge count") << u"[окна]\nкол-во=2147483647\n[окна_7]\nтип=1\n"_s << 1 << true
                                << QStringList();
}

void TestLayoutPasses::restorePassReopensRecordedListWindows()
{
    QFETCH(QString, layout);
    QFETCH(int, opened);
    QFETCH(bool, maximized);
    QFETCH(QStringList, leftSections);
    seams::RecordedErrors errors;
    AppProgram program;
    if (!layout.isEmpty())
        program.writeLayout(layout.toUtf8().constData());

    program.start();

    QCOMPARE(program.windows<TfmList>().size(), opened);
    QCOMPARE(program.form->MDIChildCount(), opened);
    // As in every MDI frame, only the active child window stays maximized.
    if (opened > 0)
        QCOMPARE(program.form->MdiArea()->activeSubWindow()->isMaximized(), maximized);
    const TIniFile file = layoutOf(program);
    QCOMPARE(file.ReadString(cp("окна"), cp("кол-во"), "missing"), QByteArray("0"));
    QStringList left;
    for (const QByteArray &section : windowSections(file))
        left.append(text::toScreen(section));
    QCOMPARE(left, leftSections);
    QCOMPARE(errors.messages, QStringList());
}

void TestLayoutPasses::restoredWindowTakesBoundsCaptionAndState_data()
{
    QTest::addColumn<QString>("winstate");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("minimized");

    QTest::newRow("normal") << u"1"_s << false << false;
    QTest::newRow("minimized") << u"2"_s << false << true;
    QTest::newRow("maximized") << u"3"_s << true << false;
    QTest::newRow("another number") << u"7"_s << false << false;
    QTest::newRow("no whole number") << u"abc"_s << false << false;
}

void TestLayoutPasses::restoredWindowTakesBoundsCaptionAndState()
{
    QFETCH(QString, winstate);
    QFETCH(bool, maximized);
    QFETCH(bool, minimized);
    seams::RecordedErrors errors;
    AppProgram program;
    program.writeLayout(("[окна]\nкол-во=1\n[окна_1]\nтип=1\nзаголовок=не читается\nверх=20\n"
                         "лево=30\nвысота=250\nширина=350\ncaption=Мой список\nwinstate=" +
                         winstate.toUtf8() + "\n")
                            .constData());

    program.start();

    const QList<TfmList *> windows = program.windows<TfmList>();
    QCOMPARE(windows.size(), 1);
    TfmList *window = windows.first();
    QCOMPARE(window->LayoutSection, cp("окна_1"));
    QCOMPARE(window->windowTitle(), u"Мой список"_s);
    QCOMPARE(window->SubWindow()->isMaximized(), maximized);
    QCOMPARE(window->SubWindow()->isMinimized(), minimized);
    if (!maximized && !minimized)
        QCOMPARE(window->SubWindow()->geometry(), QRect(30, 20, 350, 250));
    QCOMPARE(errors.messages, QStringList());
}

void TestLayoutPasses::unusableLayoutIsNamedOnceAndTheDefaultWindowOpens_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("message"); // %1: the layout file, %2: its lock

    QTest::newRow("layout file a folder")
        << Obstacle::LayoutFolder << u"Unable to write to %1. "_s + qt_error_string(EISDIR);
    QTest::newRow("lock a folder")
        << Obstacle::LockFolder << u"Unable to write to %1: %2 is a folder"_s;
    QTest::newRow("lock a link") << Obstacle::LockLink << u"Unable to write to %1: %2 is a link"_s;
    QTest::newRow("lock an immutable file")
        << Obstacle::ImmutableLock
        << u"Unable to write to %1: %2 holds no lock and cannot be removed. "_s +
               qt_error_string(EPERM);
    QTest::newRow("lock of an ended instance, immutable")
        << Obstacle::ImmutableEndedLock
        << u"Unable to write to %1: %2 is the lock of an instance that has ended and cannot be "
           u"removed. "_s +
               qt_error_string(EPERM);
}

// A layout file or lock that no wait can make usable: the start names the obstacle at once,
// opens the window a start without a layout gets and frees the splash; the exit meets the same
// obstacle and says nothing more.
void TestLayoutPasses::unusableLayoutIsNamedOnceAndTheDefaultWindowOpens()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, message);
    seams::RecordedErrors errors;
    AppProgram program;
    const QString layout = program.path(u"config_all.ini"_s);
    const QString lock = layout + u".lock"_s;
    if (obstacle != Obstacle::LayoutFolder)
        program.writeLayout("[окна]\nкол-во=1\n[окна_1]\nтип=1\ncaption=A\nwinstate=1\n");
    switch (obstacle) {
    case Obstacle::LayoutFolder:
        QVERIFY(QDir().mkdir(layout));
        break;
    case Obstacle::LockFolder:
        QVERIFY(QDir().mkdir(lock));
        break;
    case Obstacle::LockLink:
        QVERIFY(QFile::link(program.path(u"elsewhere"_s), lock));
        break;
    case Obstacle::ImmutableLock:
    case Obstacle::ImmutableEndedLock:
        if (obstacle == Obstacle::ImmutableEndedLock) {
            testfiles::writeFile(lock, QByteArray::number(endedProcess()) + "\nkantelion\n" +
                                           QSysInfo::machineHostName().toUtf8() + '\n');
        } else {
            // No lock, and too old to be one that another instance is writing.
            QFile empty(lock);
            QVERIFY(empty.open(QIODevice::WriteOnly));
            QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                      QFileDevice::FileModificationTime));
        }
        if (!setImmutable(lock, true))
            QSKIP("this file system keeps no immutable files");
        break;
    }
    const auto thaw = qScopeGuard([&] { setImmutable(lock, false); });
    program.form->LayoutLockWait = std::chrono::seconds(30);
    fmSplash = new TfmSplash;
    fmSplash->show();
    QElapsedTimer started;
    started.start();

    program.start();

    QVERIFY2(started.elapsed() < 10'000, "the start waited for a lock that nobody holds");
    const QStringList expected{message.arg(layout, lock)};
    QCOMPARE(errors.messages, expected);
    QVERIFY(!fmSplash);
    const QList<TfmList *> windows = program.windows<TfmList>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->SubWindow()->isMaximized());
    QCOMPARE(windows.first()->windowTitle(), u"Список телефонов"_s);

    program.close();

    QCOMPARE(errors.messages, expected);
    QVERIFY(program.form->MDIChildren().isEmpty());
}

// A load that an error ended lacks phones the saved comparison holds: the layout file stays as it
// was, through the exit too, and the user hears of it once; the next whole load restores the
// comparison.
void TestLayoutPasses::loadEndedEarlyLeavesTheLayoutAsItWas()
{
    seams::RecordedErrors errors;
    seams::ScriptedDialogs dialogs;
    AppProgram program;
    testfiles::writeFile(program.path(u"Price.csv"_s), "B;1;2;3\r\nC;4;5;6\r\n");
    for (const char *model : {"B", "C"})
        testfiles::writeFile(program.path(u"data/%1.txt"_s.arg(QLatin1StringView(model))),
                             cp("[общие]\r\nНазвание=") + model + "\r\n");
    // A pipe sorts first and ends the load before any phone.
    const QString pipe = program.path(u"data/a.txt"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    program.writeLayout("[окна]\nкол-во=1\n[окна_1]\nтип=1\ncaption=A\nwinstate=3\n"
                        "phones_count=3\nphones_1=B\nphones_2=B\nphones_3=C\n");
    const QByteArray saved = testfiles::readFile(program.path(u"config_all.ini"_s));
    QVERIFY_THROWS_EXCEPTION(AppError, program.data->DataModuleCreate());
    QVERIFY(program.data->LoadEndedEarly);

    program.start();

    QCOMPARE(program.windows<TfmList>().size(), 1);
    QCOMPARE(dialogs.information.size(), 1);
    QVERIFY2(dialogs.information.first().text.contains(u"config_all.ini"_s),
             qPrintable(dialogs.information.first().text));
    program.form->acListOpen->trigger();
    program.close();
    QCOMPARE(testfiles::readFile(program.path(u"config_all.ini"_s)), saved);
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(dialogs.information.size(), 1);

    QVERIFY(QFile::remove(pipe));
    program.restart();
    program.data->DataModuleCreate();
    program.start();
    const QList<TfmList *> windows = program.windows<TfmList>();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->ChosenModelsText(), QByteArray("B\rC"));
    QCOMPARE(dialogs.information.size(), 1);
}

void TestLayoutPasses::windowActiveAtExitComesBackActiveAndInFront_data()
{
    QTest::addColumn<QString>("firstState"); // winstate of the first section
    QTest::newRow("normal") << u"1"_s;
    QTest::newRow("maximized") << u"3"_s;
}

// The save pass writes the window that was active at exit first; the restore pass opens the
// windows in the order of their sections and then brings that one forward, in the state it was
// saved in, so that the order stays the same from run to run.
void TestLayoutPasses::windowActiveAtExitComesBackActiveAndInFront()
{
    QFETCH(QString, firstState);
    AppProgram program;
    program.writeLayout(("[окна]\nкол-во=3\n"
                         "[окна_1]\nтип=1\ncaption=A\nверх=0\nлево=0\nвысота=200\nширина=300\n"
                         "winstate=" +
                         firstState.toUtf8() +
                         "\n"
                         "[окна_2]\nтип=1\ncaption=B\nверх=10\nлево=10\nвысота=200\n"
                         "ширина=300\nwinstate=1\n"
                         "[окна_3]\nтип=1\ncaption=C\nверх=20\nлево=20\nвысота=200\n"
                         "ширина=300\nwinstate=1\n")
                            .constData());

    program.start();

    QMdiArea *area = program.form->MdiArea();
    QMdiSubWindow *active = area->activeSubWindow();
    QCOMPARE(active->widget()->windowTitle(), u"A"_s);
    QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), active);
    QCOMPARE(active->isMaximized(), firstState == u"3"_s);
    program.close();
    const TIniFile file = layoutOf(program);
    for (const auto &[section, caption] :
         {std::pair{"окна_1", "A"}, {"окна_2", "B"}, {"окна_3", "C"}})
        QCOMPARE(file.ReadString(cp(section), cp("caption"), {}), QByteArray(caption));
    QCOMPARE(file.ReadString(cp("окна_1"), cp("winstate"), {}), firstState.toUtf8());
}

// Every restored window costs start-up time and memory: past a number of them the rest stay
// closed, and the user hears once how many there were.
void TestLayoutPasses::restorePassOpensAtMostItsNumberOfWindows()
{
    constexpr int Recorded = TMainForm::MaxRestoredWindows + 5;
    seams::ScriptedDialogs dialogs;
    AppProgram program;
    QByteArray layout = cp("[окна]\r\nкол-во=") + QByteArray::number(Recorded) + "\r\n";
    for (int n = 1; n <= Recorded; ++n)
        layout += cp("[окна_") + QByteArray::number(n) + cp("]\r\nтип=1\r\ncaption=") +
                  QByteArray::number(n) + "\r\nwinstate=1\r\n";
    testfiles::writeFile(program.path(u"config_all.ini"_s), layout);

    program.start();

    QCOMPARE(program.windows<TfmList>().size(), TMainForm::MaxRestoredWindows);
    QCOMPARE(dialogs.information.size(), 1);
    QCOMPARE(dialogs.information.first().text,
             u"Окон в config_all.ini: %1; открыты первые %2."_s.arg(Recorded).arg(
                 TMainForm::MaxRestoredWindows));
    QVERIFY(windowSections(layoutOf(program)).isEmpty());
    program.close();
    QCOMPARE(layoutOf(program).ReadInteger(cp("окна"), cp("кол-во"), 0),
             TMainForm::MaxRestoredWindows);
    QCOMPARE(dialogs.information.size(), 1);
}

// Each erase once rewrote the whole file: this took minutes.
void TestLayoutPasses::restorePassErasesTwentyThousandSections()
{
    constexpr int Sections = 20000;
    seams::RecordedErrors errors;
    AppProgram program;
    QByteArray layout = cp("[окна]\r\nкол-во=") + QByteArray::number(Sections) + "\r\n";
    for (int n = 1; n <= Sections + 2; ++n) {
        const QByteArray type = n == 7 || n == 12345 ? "1" : "0";
        layout += cp("[окна_") + QByteArray::number(n) + cp("]\r\nтип=") + type +
                  cp("\r\nверх=1\r\nлево=2\r\n");
    }
    testfiles::writeFile(program.path(u"config_all.ini"_s), layout);

    program.start();

    QCOMPARE(program.windows<TfmList>().size(), 2);
    const TIniFile file = layoutOf(program);
    QCOMPARE(file.ReadInteger(cp("окна"), cp("кол-во"), -1), 0);
    QCOMPARE(windowSections(file), (QByteArrayList{cp("окна_20001"), cp("окна_20002")}));
    QCOMPARE(errors.messages, QStringList());
}

void TestLayoutPasses::passesLeaveTheFileToAnotherInstanceThatHoldsIt_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("restore pass") << true;
    QTest::newRow("save pass") << false;
}

// Another instance in the same folder holds the layout file's lock for its own pass: this one
// waits, then says it cannot write and leaves the file as the other instance has it.
void TestLayoutPasses::passesLeaveTheFileToAnotherInstanceThatHoldsIt()
{
    QFETCH(bool, atStart);
    seams::RecordedErrors errors;
    AppProgram program;
    const QString layout = program.path(u"config_all.ini"_s);
    program.writeLayout("[окна]\nкол-во=1\n[окна_1]\nтип=1\ncaption=A\n");
    program.form->LayoutLockWait = std::chrono::milliseconds(1);
    QLockFile otherInstance(layout + u".lock"_s);
    if (!atStart)
        program.start();
    QVERIFY(otherInstance.tryLock(0));
    const QByteArray held = testfiles::readFile(layout);

    if (atStart)
        program.start();
    else
        program.close();

    QCOMPARE(errors.messages, QStringList{u"Unable to write to %1"_s.arg(layout)});
    QCOMPARE(testfiles::readFile(layout), held);
    QVERIFY(atStart || program.form->MDIChildren().isEmpty());
}

void TestLayoutPasses::savePassRecordsListWindowsOnly()
{
    AppProgram program;
    program.start();
    program.form->acListOpen->trigger();
    program.form->acConfig->trigger();
    QCOMPARE(program.windows<TfmList>().size(), 2);

    const TIniFile afterStart = layoutOf(program);
    QCOMPARE(afterStart.ReadInteger(cp("окна"), cp("кол-во"), -1), 0);
    QVERIFY(windowSections(afterStart).isEmpty());

    program.close();

    const TIniFile file = layoutOf(program);
    QCOMPARE(file.ReadInteger(cp("окна"), cp("кол-во"), -1), 2);
    QCOMPARE(windowSections(file), (QByteArrayList{cp("окна_1"), cp("окна_2")}));
    const TStrings keys{cp("тип"),    cp("заголовок"), cp("верх"),    cp("лево"),
                        cp("высота"), cp("ширина"),    cp("caption"), cp("winstate")};
    for (const QByteArray &section : windowSections(file)) {
        // The base keys come first; the list window adds its own after them.
        QCOMPARE(file.ReadSection(section).first(keys.size()), keys);
        QCOMPARE(file.ReadString(section, cp("тип"), {}), QByteArray("1"));
        QCOMPARE(file.ReadString(section, cp("caption"), {}), cp("Список телефонов"));
    }
    QVERIFY(program.form->MDIChildren().isEmpty());
}

void TestLayoutPasses::savePassWritesTheWindowsState_data()
{
    QTest::addColumn<QStringList>("shown"); // what the user does with the window, in order
    QTest::addColumn<QByteArray>("winstate");
    QTest::newRow("normal") << QStringList{} << QByteArray("1");
    QTest::newRow("minimized") << QStringList{u"minimize"_s} << QByteArray("2");
    QTest::newRow("maximized") << QStringList{u"maximize"_s} << QByteArray("3");
    QTest::newRow("minimized, then restored")
        << QStringList{u"minimize"_s, u"restore"_s} << QByteArray("1");
}

void TestLayoutPasses::savePassWritesTheWindowsState()
{
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, winstate);
    AppProgram program;
    program.start();
    QCOMPARE(program.windows<TfmList>().size(), 1);
    QMdiSubWindow *frame = program.windows<TfmList>().first()->SubWindow();
    frame->showNormal();
    for (const QString &step : shown) {
        if (step == u"minimize"_s)
            frame->showMinimized();
        else if (step == u"maximize"_s)
            frame->showMaximized();
        else
            frame->showNormal();
    }

    program.close();

    QCOMPARE(layoutOf(program).ReadString(cp("окна_1"), cp("winstate"), {}), winstate);
}

void TestLayoutPasses::savePassWalksWindowsInFocusOrder()
{
    AppProgram program;
    program.writeLayout("[окна]\nкол-во=3\n"
                        "[окна_1]\nтип=1\ncaption=A\nwinstate=1\n"
                        "[окна_2]\nтип=1\ncaption=B\nwinstate=1\n"
                        "[окна_3]\nтип=1\ncaption=C\nwinstate=1\n");
    program.start();
    const QList<TfmList *> windows = program.windows<TfmList>();
    QCOMPARE(windows.size(), 3);
    auto byCaption = [&windows](const QString &caption) {
        for (TfmList *window : windows) {
            if (window->windowTitle() == caption)
                return window;
        }
        return static_cast<TfmList *>(nullptr);
    };
    program.form->MdiArea()->setActiveSubWindow(byCaption(u"A"_s)->SubWindow());
    program.form->MdiArea()->setActiveSubWindow(byCaption(u"B"_s)->SubWindow());

    program.close();

    const TIniFile file = layoutOf(program);
    QCOMPARE(file.ReadString(cp("окна_1"), cp("caption"), {}), QByteArray("B"));
    QCOMPARE(file.ReadString(cp("окна_2"), cp("caption"), {}), QByteArray("A"));
    QCOMPARE(file.ReadString(cp("окна_3"), cp("caption"), {}), QByteArray("C"));
}

void TestLayoutPasses::savePassThatCannotWriteWarnsOnceAndCloses()
{
    seams::RecordedErrors errors;
    AppProgram program;
    program.start();
    program.form->acListOpen->trigger();
    // A folder where the layout file should be: no write can succeed.
    QVERIFY(QFile::remove(program.path(u"config_all.ini"_s)));
    QVERIFY(QDir(program.folder.path()).mkdir(u"config_all.ini"_s));

    program.close();

    QCOMPARE(errors.messages.size(), 1);
    QVERIFY2(errors.messages.first().startsWith(u"Unable to write to"_s),
             qPrintable(errors.messages.first()));
    QVERIFY(program.form->MDIChildren().isEmpty());
    QVERIFY(!program.form->isVisible());
}

QTEST_MAIN(TestLayoutPasses)
#include "test_layout_passes.moc"
