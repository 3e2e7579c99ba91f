// The writes of the running program — the window-layout file at start and at exit, field sets,
// developer mode's field catalogue and the name list — with each step of the file write failing
// in turn, as on a full disk: the program's folder stays exactly as it was and the stated
// message is shown once.

#include "tests/support/FolderSnapshot.h"
#include "tests/support/ListActions.h"
#include "toolkit/text/Text.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Brings the program to the moment before the write (the folder is compared from there on).
using Prepare = std::function<void(ListHarness &program)>;
// Makes the write as the user does; gives the message it is expected to show.
using Act = std::function<QString(ListHarness &program)>;

// The path is appDir() and name joined with no separator, so appDir() has to end in one:
// "config/x.txt" goes straight after it. Both values go into one arg() call, so a percent sign in
// the folder path is not taken for a second placeholder.
QString noSpace(const QString &message, const ListHarness &program, const char *name)
{
    return message.arg(program.appDir() + QString::fromLatin1(name), qt_error_string(ENOSPC));
}

QString unableToWrite(const ListHarness &program)
{
    return u"Unable to write to "_s + program.appDir() + u"config_all.ini. "_s +
           qt_error_string(ENOSPC);
}

// Needs an active subwindow whose widget is a TfmList; otherwise a null pointer is dereferenced.
TfmList &activeList(ListHarness &program)
{
    return *qobject_cast<TfmList *>(program.mainForm().MdiArea()->activeSubWindow()->widget());
}

} // namespace

class TestWindowFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Crosses every path with every step from syncedSteps(), giving each pair its own row, so a
    // failure names both the write and the step that broke.
    void failedStepChangesNothingAndWarnsOnce_data()
    {
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<Act>("act");
        QTest::addColumn<files::Step>("step");
        struct Path {
            const char *name;
            Prepare prepare;
            Act act;
        };
        const QList<Path> paths{
            {"layout file at exit", [](ListHarness &program) { program.start(); },
             [](ListHarness &program) {
                 program.closeProgram();
                 return unableToWrite(program);
             }},
            {"layout file at start",
             [](ListHarness &program) {
                 program.write(u"config_all.ini"_s,
                               text::cp("[окна]\r\nкол-во=1\r\n[окна_1]\r\nтип=1\r\n"));
             },
             [](ListHarness &program) {
                 // Starting is itself the write under test here, so it belongs to the act; the
                 // other cases start the program while preparing.
                 program.start();
                 return unableToWrite(program);
             }},
            {"field set",
             [](ListHarness &program) {
                 program.write(u"config/other.txt"_s, "[main]\r\nfilter=#\r\n");
                 program.start();
             },
             [](ListHarness &program) {
                 // The answer must be queued before the choice, which asks for the name at once;
                 // "x" becomes config/x.txt in the expected message.
                 program.dialogs.inputAnswers = {u"x"_s};
                 choose(*activeList(program).ComboBox1, u"Сохранить как..."_s);
                 return noSpace(u"Cannot create file \"%1\". %2"_s, program, "config/x.txt");
             }},
            {"developer mode's field catalogue",
             [](ListHarness &program) {
                 program.write(u"filter_pole_list.ini"_s, "[info]\r\ncount=0\r\n");
                 program.start();
                 program.data().DeveloperMode = true;
             },
             [](ListHarness &program) {
                 program.mainForm().acListOpen->trigger();
                 return noSpace(u"Cannot create file \"%1\". %2"_s, program,
                                "filter_pole_list.ini");
             }},
            {"name list",
             [](ListHarness &program) {
                 // With old content in place, a failed write that truncated or replaced the file
                 // would show up in the folder comparison.
                 program.write(u"Price_new.csv"_s, "old list");
                 program.start();
             },
             [](ListHarness &program) {
                 program.mainForm().acCreateNameCSV->trigger();
                 return noSpace(u"File access denied: \"%1\". %2"_s, program, "Price_new.csv");
             }},
        };
        for (const Path &path : paths) {
            for (const files::Step step : testfiles::syncedSteps()) {
                QTest::addRow("%s, %s", path.name, files::stepName(step))
                    << path.prepare << path.act << step;
            }
        }
    }

    void failedStepChangesNothingAndWarnsOnce()
    {
        QFETCH(Prepare, prepare);
        QFETCH(Act, act);
        QFETCH(files::Step, step);
        ListHarness program({{u"P1"_s, {u"Цвет=B"_s}, {}}});
        prepare(program);
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(program.appDir());
        QString expected;
        {
            // ENOSPC is the same code noSpace() turns into text. The inner scope lifts the fault
            // before the folder is read again and the harness is destroyed.
            const files::InjectedFault full(step, 1, ENOSPC);
            expected = act(program);
            // Proves the step was really reached: a row whose write never ran would otherwise
            // leave the folder unchanged for the wrong reason.
            QCOMPARE(full.failures(), 1);
        }
        // Comparing whole lists checks text and count together; a message shown during prepare
        // would also fail here, as the list is not cleared.
        QCOMPARE(program.errors.messages, QStringList{expected});
        QCOMPARE(testfiles::snapshotOf(program.appDir()), before);
    }
};

QTEST_MAIN(TestWindowFaults)
#include "test_window_faults.moc"
