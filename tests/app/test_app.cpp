// The application shell on the offscreen platform: start-up with a given program folder, the
// window-layout file's restore and save passes, the main window's actions and the small windows.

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
#include "tests/support/SeamDoubles.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Text.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray cp(const char *utf8)
{
    return text::cp(utf8);
}

// A program folder of its own with the main window over it, as the start-up builds it.
class Program {
public:
    explicit Program(const QString &executableName = u"kantelion"_s)
    {
        QVERIFY(folder.isValid());
        form = std::make_unique<TMainForm>(folder.filePath(executableName));
        data = std::make_unique<TdmData>(form->AppDir(), form->DeveloperMode());
        dmData = data.get();
    }
    ~Program()
    {
        form.reset();
        dmData = nullptr;
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // A new main window and data module over the same folder, as the next start makes them.
    void restart()
    {
        form.reset();
        form = std::make_unique<TMainForm>(folder.filePath(u"kantelion"_s));
        data = std::make_unique<TdmData>(form->AppDir(), form->DeveloperMode());
        dmData = data.get();
    }

    void writeLayout(const char *utf8) const
    {
        QFile file(path(u"config_all.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cp(utf8));
    }

    // Shows the main window as the message loop does at start-up (which runs the restore pass).
    void start()
    {
        form->showMaximized();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Closes the main window as the user does (which runs the save pass).
    void close()
    {
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class Window> QList<Window *> windows() const
    {
        QList<Window *> found;
        for (TMDIChild *child : form->MDIChildren()) {
            if (auto *window = qobject_cast<Window *>(child))
                found.append(window);
        }
        return found;
    }

    void closeChild(TMDIChild *child) const
    {
        child->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TdmData> data;
};

TIniFile layoutOf(const Program &program)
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

class TestApp : public QObject {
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
    void savePassWalksWindowsInFocusOrder();
    void savePassThatCannotWriteWarnsOnceAndCloses();
    void developerModeByExactFileName_data();
    void developerModeByExactFileName();
    void ctrlTOpensOneMoreSettingsWindowEachTime();
    void childWindowKeysWorkInTheActiveChildOnly();
    void f1OpensOneHelpWindowAndAnotherAfterClosing();
    void helpTextKeepsItsRunsOfSpaces();
    void helpDescriptionsLineUp();
    void windowActionsNeedAChildWindow();
    void windowMenuNumbersTheOpenWindows();
    void tilingSharesTheFrameAmongTheWindows_data();
    void tilingSharesTheFrameAmongTheWindows();
    void cascadeStacksTheWindowsWithTheActiveInFront();
    void editActionsFollowTheFocusedField();
    void nameListIsWrittenWithoutAWord();
    void errorInAHandlerIsShownAndTheProgramGoesOn();
    void webAddressesGoThroughTheUrlOpener();
    void aWebAddressWithoutABrowserSaysSo();
    void everyTableButtonAndPictureHasAnAccessibleName();
    void aboutBoxRedLabelTurnsBlackForGood();
};

void TestApp::restorePassReopensRecordedListWindows_data()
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

void TestApp::restorePassReopensRecordedListWindows()
{
    QFETCH(QString, layout);
    QFETCH(int, opened);
    QFETCH(bool, maximized);
    QFETCH(QStringList, leftSections);
    seams::RecordedErrors errors;
    Program program;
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

void TestApp::restoredWindowTakesBoundsCaptionAndState_data()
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

void TestApp::restoredWindowTakesBoundsCaptionAndState()
{
    QFETCH(QString, winstate);
    QFETCH(bool, maximized);
    QFETCH(bool, minimized);
    seams::RecordedErrors errors;
    Program program;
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

void TestApp::unusableLayoutIsNamedOnceAndTheDefaultWindowOpens_data()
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
void TestApp::unusableLayoutIsNamedOnceAndTheDefaultWindowOpens()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, message);
    seams::RecordedErrors errors;
    Program program;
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
void TestApp::loadEndedEarlyLeavesTheLayoutAsItWas()
{
    seams::RecordedErrors errors;
    seams::ScriptedDialogs dialogs;
    Program program;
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

void TestApp::windowActiveAtExitComesBackActiveAndInFront_data()
{
    QTest::addColumn<QString>("firstState"); // winstate of the first section
    QTest::newRow("normal") << u"1"_s;
    QTest::newRow("maximized") << u"3"_s;
}

// The save pass writes the window that was active at exit first; the restore pass opens the
// windows in the order of their sections and then brings that one forward, in the state it was
// saved in, so that the order stays the same from run to run.
void TestApp::windowActiveAtExitComesBackActiveAndInFront()
{
    QFETCH(QString, firstState);
    Program program;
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
void TestApp::restorePassOpensAtMostItsNumberOfWindows()
{
    constexpr int Recorded = TMainForm::MaxRestoredWindows + 5;
    seams::ScriptedDialogs dialogs;
    Program program;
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
void TestApp::restorePassErasesTwentyThousandSections()
{
    constexpr int Sections = 20000;
    seams::RecordedErrors errors;
    Program program;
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

void TestApp::passesLeaveTheFileToAnotherInstanceThatHoldsIt_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("restore pass") << true;
    QTest::newRow("save pass") << false;
}

// Another instance in the same folder holds the layout file's lock for its own pass: this one
// waits, then says it cannot write and leaves the file as the other instance has it.
void TestApp::passesLeaveTheFileToAnotherInstanceThatHoldsIt()
{
    QFETCH(bool, atStart);
    seams::RecordedErrors errors;
    Program program;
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

void TestApp::savePassRecordsListWindowsOnly()
{
    Program program;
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

void TestApp::savePassWalksWindowsInFocusOrder()
{
    Program program;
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

void TestApp::savePassThatCannotWriteWarnsOnceAndCloses()
{
    seams::RecordedErrors errors;
    Program program;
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

void TestApp::developerModeByExactFileName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<int>("tag");

    QTest::newRow("developer name") << TMainForm::DeveloperFileName << 100;
    QTest::newRow("ordinary name") << u"kantelion"_s << 0;
    QTest::newRow("other letter case") << TMainForm::DeveloperFileName.toUpper() << 0;
    QTest::newRow("longer name") << TMainForm::DeveloperFileName + u"2"_s << 0;
}

void TestApp::developerModeByExactFileName()
{
    QFETCH(QString, executable);
    QFETCH(int, tag);
    Program program(executable);

    QCOMPARE(program.form->Tag, tag);
    QCOMPARE(program.form->DeveloperMode(), tag == 100);
    QCOMPARE(program.form->AppDir(), program.folder.path() + u'/');
    QCOMPARE(program.form->OpenDialog1.InitialDir, program.folder.path());
    QCOMPARE(program.form->SaveDialog1.InitialDir, program.folder.path());
    QCOMPARE(program.form->OpenDialog1.request().filters.at(program.form->OpenDialog1.FilterIndex),
             (seams::FileFilter{u"Текстовые (*.txt)"_s, {u"*.txt"_s}}));
    QVERIFY(program.form->SaveDialog1.Filter.isEmpty());
}

void TestApp::ctrlTOpensOneMoreSettingsWindowEachTime()
{
    Program program;
    program.start();
    auto *menuItem = program.form->findChild<QAction *>(u"acConfig1"_s);
    QVERIFY(menuItem);
    QVERIFY(!menuItem->isVisible());

    QTest::keyClick(program.form.get(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(program.form.get(), Qt::Key_T, Qt::ControlModifier);

    const QList<TfmConfig *> windows = program.windows<TfmConfig>();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.first()->windowTitle(), u"Настройки"_s);
    QCOMPARE(windows.first()->WindowType, quint16(0));
}

void TestApp::childWindowKeysWorkInTheActiveChildOnly()
{
    Program program;
    program.start();
    QList<int> runs{0, 0};
    QList<TfmConfig *> windows;
    for (int i = 0; i < 2; ++i) {
        auto *window = TMDIChild::Create<TfmConfig>(*program.form);
        QAction *action = NewAction(window, u"acAddPhone"_s, u"Добавить"_s, {},
                                    QKeySequence(Qt::CTRL | Qt::Key_Return));
        QObject::connect(action, &QAction::triggered, [&runs, i] { ++runs[i]; });
        windows.append(window);
    }

    program.form->MdiArea()->setActiveSubWindow(windows.at(0)->SubWindow());
    QTRY_VERIFY(windows.at(0)->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == windows.at(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);

    QCOMPARE(runs, (QList<int>{1, 0}));
}

void TestApp::f1OpensOneHelpWindowAndAnotherAfterClosing()
{
    Program program;
    program.start();

    QTest::keyClick(program.form.get(), Qt::Key_F1);
    QTest::keyClick(program.form.get(), Qt::Key_F1);

    QCOMPARE(program.windows<TfmHelp>().size(), 1);
    TfmHelp *help = fmHelp;
    QVERIFY(help);
    QCOMPARE(program.form->MdiArea()->activeSubWindow(), help->SubWindow());

    // Closed as a widget rather than through its frame window: it still goes entirely.
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fmHelp);
    QCOMPARE(program.form->MdiArea()->subWindowList().size(), 1);
    QCOMPARE(program.windows<TfmHelp>().size(), 0);

    QTest::keyClick(program.form.get(), Qt::Key_F1);
    QCOMPARE(program.windows<TfmHelp>().size(), 1);
    QVERIFY(fmHelp);
}

void TestApp::helpTextKeepsItsRunsOfSpaces()
{
    Program program;
    program.start();
    program.form->acHelp->trigger();

    const QStringList lines = fmHelp->RichEdit1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 29);
    QCOMPARE(lines.at(0),
             u"Кантелион - это каталог мобильных телефонов с быстрым поиском, фильтром, "_s);
    QCOMPARE(lines.at(4), u"    Управление"_s);
    QCOMPARE(lines.at(6), u"  CTRL+ENTER     добавить аппарат к сравнению"_s);
    QCOMPARE(lines.at(9), u" "_s);
    QCOMPARE(lines.at(17), u"  F8                         перейти к таблице "_s);
    QCOMPARE(lines.at(19), u"  F12                       изменение вида"_s);
    // The keys the program adds to those of the list.
    QCOMPARE(lines.mid(20),
             (QStringList{u" "_s, u"  F9                         отметить различия"_s,
                          u"  SHIFT+F9                   показать только различия"_s,
                          u"  CTRL+C                     копировать выделенное"_s,
                          u"  F11                        упорядочить по текущей строке"_s,
                          u"  CTRL+G                     график текущей строки"_s,
                          u"  CTRL+Z                     отменить изменение сравнения"_s,
                          u"  CTRL+Y                     повторить изменение сравнения"_s,
                          u"  CTRL+SHIFT+DEL             очистить сравнение"_s}));
    QVERIFY(fmHelp->RichEdit1->isReadOnly());
    QCOMPARE(fmHelp->windowTitle(), u"Справка"_s);
    QVERIFY(fmHelp->ToolBar1->isHidden());
}

// The runs of spaces stay as they are; drawn, every description starts at one place.
void TestApp::helpDescriptionsLineUp()
{
    Program program;
    program.start();
    program.form->acHelp->trigger();
    QTextEdit &text = *fmHelp->RichEdit1;
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    const QRegularExpression keyLine(u"^  \\S+ +"_s);
    QList<int> starts;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QRegularExpressionMatch match = keyLine.match(block.text());
        if (!match.hasMatch())
            continue;
        QTextCursor cursor(text.document());
        cursor.setPosition(block.position() + int(match.capturedEnd()));
        starts.append(text.cursorRect(cursor).left());
    }
    QCOMPARE(starts.size(), 19);
    const auto [lowest, highest] = std::minmax_element(starts.begin(), starts.end());
    QVERIFY2(*highest - *lowest <= 1, qPrintable(u"%1 to %2"_s.arg(*lowest).arg(*highest)));
}

void TestApp::windowActionsNeedAChildWindow()
{
    Program program;
    const QList<QAction *> actions{
        program.form->WindowCascade1, program.form->WindowTileHorizontal1,
        program.form->WindowTileVertical1, program.form->WindowMinimizeAll1};
    for (QAction *action : actions)
        QVERIFY(!action->isEnabled());

    program.start();
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());

    program.closeChild(program.form->MDIChildren().first());
    QCOMPARE(program.form->MDIChildCount(), 0);
    for (QAction *action : actions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

    program.form->acHelp->trigger();
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());
}

void TestApp::windowMenuNumbersTheOpenWindows()
{
    Program program;
    program.start();
    program.form->acListOpen->trigger();
    program.form->acConfig->trigger();
    QMdiArea *area = program.form->MdiArea();
    area->setActiveSubWindow(area->subWindowList(QMdiArea::CreationOrder).at(1));

    Q_EMIT program.form->Window1->aboutToShow();

    QStringList listed;
    for (const QAction *item : program.form->Window1->actions()) {
        if (item->isCheckable())
            listed.append(item->text() + (item->isChecked() ? u" (checked)"_s : QString()));
    }
    QCOMPARE(listed, (QStringList{u"&1 Список телефонов"_s, u"&2 Список телефонов (checked)"_s,
                                  u"&3 Настройки"_s}));
}

void TestApp::tilingSharesTheFrameAmongTheWindows_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns"); // for horizontal tiling; rows for vertical

    QTest::newRow("horizontal, 2") << true << 2 << 1;
    QTest::newRow("horizontal, 5") << true << 5 << 2;
    QTest::newRow("vertical, 3") << false << 3 << 1;
    QTest::newRow("vertical, 4") << false << 4 << 2;
}

void TestApp::tilingSharesTheFrameAmongTheWindows()
{
    QFETCH(bool, horizontal);
    QFETCH(int, count);
    QFETCH(int, columns);
    Program program;
    program.start();
    for (int i = 1; i < count; ++i)
        program.form->acListOpen->trigger();

    (horizontal ? program.form->WindowTileHorizontal1 : program.form->WindowTileVertical1)
        ->trigger();

    const QRect area = program.form->MdiArea()->viewport()->rect();
    QRegion covered;
    int area0 = 0;
    QSet<int> lefts;
    QSet<int> tops;
    for (TMDIChild *child : program.form->MDIChildren()) {
        QMdiSubWindow *frame = child->SubWindow();
        QVERIFY(!frame->isMaximized());
        QVERIFY(area.contains(frame->geometry()));
        QVERIFY(!covered.intersects(frame->geometry()));
        covered += frame->geometry();
        area0 += frame->width() * frame->height();
        lefts.insert(frame->x());
        tops.insert(frame->y());
    }
    QCOMPARE(area0, area.width() * area.height());
    QCOMPARE(int(horizontal ? lefts.size() : tops.size()), columns);
}

void TestApp::cascadeStacksTheWindowsWithTheActiveInFront()
{
    Program program;
    program.start();
    program.form->acListOpen->trigger();
    program.form->acHelp->trigger();
    TMDIChild *active = fmHelp;

    program.form->WindowCascade1->trigger();

    const QRect area = program.form->MdiArea()->viewport()->rect();
    QSet<int> offsets;
    for (TMDIChild *child : program.form->MDIChildren()) {
        const QRect bounds = child->SubWindow()->geometry();
        QVERIFY(!child->SubWindow()->isMaximized());
        QCOMPARE(bounds.size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
        QCOMPARE(bounds.x(), bounds.y());
        QVERIFY(area.contains(bounds));
        offsets.insert(bounds.x());
    }
    QCOMPARE(offsets.size(), 3);
    QCOMPARE(active->SubWindow()->x(), *std::max_element(offsets.begin(), offsets.end()));
    QCOMPARE(program.form->MdiArea()->activeSubWindow(), active->SubWindow());
}

void TestApp::editActionsFollowTheFocusedField()
{
    Program program;
    program.start();
    auto *window = TMDIChild::Create<TfmConfig>(*program.form);
    auto *edit = new QLineEdit(u"text"_s, window->ClientArea());
    window->ClientArea()->layout()->addWidget(edit);
    edit->show();
    QGuiApplication::clipboard()->setText(u"pasted"_s);

    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!program.form->EditCut1->isEnabled());
    QVERIFY(!program.form->EditCopy1->isEnabled());
    QVERIFY(program.form->EditPaste1->isEnabled());

    edit->selectAll();
    QVERIFY(program.form->EditCut1->isEnabled());
    QVERIFY(program.form->EditCopy1->isEnabled());
    program.form->EditCut1->trigger();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"text"_s);

    edit->setText(u"read only"_s);
    edit->setReadOnly(true);
    edit->selectAll();
    QVERIFY(!program.form->EditCut1->isEnabled());
    QVERIFY(program.form->EditCopy1->isEnabled());
    QVERIFY(!program.form->EditPaste1->isEnabled());

    program.form->MdiArea()->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QVERIFY(!program.form->EditCopy1->isEnabled());
    QVERIFY(!program.form->EditPaste1->isEnabled());
}

void TestApp::nameListIsWrittenWithoutAWord()
{
    seams::RecordedErrors errors;
    Program program;
    for (const char *name : {"Nokia 3310", "Сименс C65"}) {
        auto phone = std::make_unique<TPhone>();
        phone->ModelName = cp(name);
        program.data->Phones.push_back(std::move(phone));
    }
    {
        QFile earlier(program.path(u"Price_new.csv"_s));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier, longer file that must go entirely\r\n");
    }

    program.form->acCreateNameCSV->trigger();

    QFile written(program.path(u"Price_new.csv"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             cp("Наименование;закупка;б/у;новые;\r\nNokia 3310;\r\nСименс C65;\r\n"));
    QCOMPARE(errors.messages, QStringList());
}

void TestApp::errorInAHandlerIsShownAndTheProgramGoesOn()
{
    seams::RecordedErrors errors;
    Program program;
    program.start();
    QVERIFY(QDir(program.folder.path()).mkdir(u"Price_new.csv"_s));

    program.form->acCreateNameCSV->trigger();

    QCOMPARE(errors.messages.size(), 1);
    QVERIFY(!errors.messages.first().isEmpty());
    const int before = program.form->MDIChildCount();
    program.form->acListOpen->trigger();
    QCOMPARE(program.form->MDIChildCount(), before + 1);
    QCOMPARE(errors.messages.size(), 1);
}

void TestApp::webAddressesGoThroughTheUrlOpener()
{
    seams::RecordedUrls urls;
    Program program;
    TAboutBox about;

    program.form->SourceSite1->trigger();
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Label3, Qt::LeftButton);
    QTest::mouseClick(about.Label5, Qt::LeftButton);
    QTest::mouseClick(about.Label1, Qt::LeftButton);

    QCOMPARE(urls.urls, (QList<QUrl>{QUrl(site::SourceCatalogueUrl), QUrl(site::SourceHomeUrl),
                                     QUrl(site::SourceHomeUrl), QUrl(site::ContactUrl)}));
    QCOMPARE(program.form->SourceSite1->text(), site::SourceAddress);
    QCOMPARE(program.form->SourceSite1->statusTip(), u"Открыть в браузере "_s + site::SourceName);
}

void TestApp::aWebAddressWithoutABrowserSaysSo()
{
    seams::RecordedUrls urls;
    urls.browserStarts = false;
    seams::RecordedErrors errors;
    Program program;
    TAboutBox about;

    program.form->SourceSite1->trigger();
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Label5, Qt::LeftButton);

    QCOMPARE(errors.messages.size(), 3);
    const QList<QUrl> addresses{QUrl(site::SourceCatalogueUrl), QUrl(site::SourceHomeUrl),
                                QUrl(site::ContactUrl)};
    for (qsizetype i = 0; i < addresses.size(); ++i)
        QVERIFY2(errors.messages[i].contains(addresses[i].toDisplayString()),
                 qPrintable(errors.messages[i]));
}

// What a screen reader announces: a table, button, box or picture without a name is heard only
// as its kind. The tables' cells are left out (their names are their texts).
void TestApp::everyTableButtonAndPictureHasAnAccessibleName()
{
    Program program;
    program.start();
    QVERIFY(program.windows<TfmList>().size() == 1);
    const QList<QAccessible::Role> named{QAccessible::Table,      QAccessible::PushButton,
                                         QAccessible::CheckBox,   QAccessible::Graphic,
                                         QAccessible::ComboBox,   QAccessible::EditableText,
                                         QAccessible::ButtonMenu, QAccessible::ButtonDropDown};
    QStringList unnamed;
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (named.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject *object = node->object();
            unnamed.append(u"%1 %2"_s.arg(
                object ? QString::fromLatin1(object->metaObject()->className()) : u"?"_s,
                object ? object->objectName() : QString()));
        }
        if (node->role() == QAccessible::Table)
            return;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *child = node->child(i))
                visit(child);
    };
    program.form->acConfig->trigger();
    program.form->acHelp->trigger();
    visit(QAccessible::queryAccessibleInterface(program.form.get()));
    TAboutBox about;
    visit(QAccessible::queryAccessibleInterface(&about));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
}

void TestApp::aboutBoxRedLabelTurnsBlackForGood()
{
    TAboutBox about;
    auto colourOf = [](const QLabel *label) {
        return label->palette().color(QPalette::WindowText);
    };
    auto hover = [](QLabel *label) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label, &enter);
    };
    auto leave = [](QLabel *label) {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(label, &left);
    };
    QCOMPARE(colourOf(about.Label3), QColor(Qt::red));
    QCOMPARE(colourOf(about.Label4), QColor(Qt::black));

    hover(about.Label3);
    QCOMPARE(colourOf(about.Label3), QColor(Qt::red));
    leave(about.Label3);
    QCOMPARE(colourOf(about.Label3), QColor(Qt::black));
    hover(about.Label5);
    QCOMPARE(colourOf(about.Label5), QColor(Qt::red));
    leave(about.Label5);
    QCOMPARE(colourOf(about.Label5), QColor(Qt::black));
    QCOMPARE(colourOf(about.Label3), QColor(Qt::black));

    about.show();
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : about.focusWidget(),
             about.OKButton);
}

QTEST_MAIN(TestApp)
#include "test_app.moc"
