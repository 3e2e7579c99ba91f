// Every save of the settings window with each step of its file write failing in turn, as on a
// full disk: the program's folder is left exactly as it was and the stated message is shown
// once.

#include "app/MAIN.h"
#include "settings/fConfig.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/SeamDoubles.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A program folder with every file the settings window writes, and the window open over it.
class Program {
public:
    // Builds the folder first, then the form over it, then the settings window, so the files are
    // already on disk when the form and window start. The contents are small but complete enough
    // for the five saves to have something to write.
    Program()
    {
        QVERIFY(folder.isValid());
        write(u"parser_2.ini"_s, u"[Config]\nMaxD=9\n[Files]\nCount=1\nFile_1=a.ini\n"
                                 u"[Pole]\nCount=1\nKey_1=Вес\nTxt_1=Вес, г\n"_s);
        write(u"config_pole.ini"_s, u"[ALL]\nВес=В.\n"_s);
        write(u"tab.txt"_s, u"[Tab]\nCount=1\nKey_1=k\nPle_1=1\nNum_1=10\n"_s);
        write(u"one.txt"_s, u"old one"_s);
        write(u"two.txt"_s, u"old two"_s);
        form = std::make_unique<TMainForm>(folder.filePath(u"kantelion"_s));
        // The "Tab file" case refreshes before it saves and opens no file first, so the name it
        // reads from has to be set here.
        form->OpenDialog1.FileName = path(u"tab.txt"_s);
        window = TMDIChild::Create<TfmConfig>(*form);
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Replaces the whole file with the converted text and Windows line ends. Pass plain \n only: a
    // \r\n in content would come out as \r\r\n.
    void write(const QString &name, const QString &content) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text::fromScreen(content).replace("\n", "\r\n"));
    }

    // Declared before the form because members are destroyed in reverse order: the form goes
    // first, then the folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
    TfmConfig *window = nullptr;
};

// One save as the user starts it; gives the message it is expected to show.
using Save = std::function<QString(Program &program, seams::ScriptedDialogs &dialogs)>;

// Names the target file itself, not a temporary one beside it; the replacement tool words its
// failure differently and builds its own text.
QString unableToWrite(const Program &program, const QString &name)
{
    return u"Unable to write to "_s + program.path(name);
}

// Finds the action by its object name, which must match exactly because the result is used at
// once.
void trigger(TfmConfig &window, const char *action)
{
    window.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

} // namespace

// Crosses five kinds of save with the steps of a synced file write. A row carries the save as a
// function, so the test body can build a fresh Program, set the fault, and only then run it.
class TestConfigFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedStepChangesNothingAndWarnsOnce_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<files::Step>("step");
        // The functions capture nothing and run later, against the Program and dialogs of the row
        // being tested. Each returns its expected message, since the path in it is known only once
        // the temporary folder exists.
        const QList<std::pair<const char *, Save>> saves{
            {"parser settings",
             [](Program &program, seams::ScriptedDialogs &) {
                 trigger(*program.window, "acSave_1");
                 return unableToWrite(program, u"parser_2.ini"_s);
             }},
            {"known fields",
             [](Program &program, seams::ScriptedDialogs &) {
                 program.window->acRefresh_2->trigger();
                 trigger(*program.window, "acSave_2");
                 return unableToWrite(program, u"parser_2.ini"_s);
             }},
            {"Tab file",
             [](Program &program, seams::ScriptedDialogs &dialogs) {
                 // The answer must be queued before acSave_3 asks for a name. It is the existing
                 // tab.txt, so the failing write is an overwrite with old content to lose.
                 dialogs.saveAnswers = {program.path(u"tab.txt"_s)};
                 program.window->acRefresh_3->trigger();
                 trigger(*program.window, "acSave_3");
                 return unableToWrite(program, u"tab.txt"_s);
             }},
            {"print replacement list",
             [](Program &program, seams::ScriptedDialogs &) {
                 // Loading comes first because a save without any keyed row creates no file, and
                 // then the failing step would not be reached.
                 program.window->Button11->click();
                 program.window->Button12->click();
                 return unableToWrite(program, u"config_pole.ini"_s);
             }},
            {"replacement tool",
             [](Program &program, seams::ScriptedDialogs &) {
                 // Two files are listed, yet one failure and one message are expected, so the tool
                 // has to stop at the first.
                 program.window->Memo1->setPlainText(program.path(u"one.txt"_s) + u'\n' +
                                                     program.path(u"two.txt"_s));
                 program.window->Edit3->setText(u"old"_s);
                 program.window->Edit4->setText(u"new"_s);
                 program.window->Button8->click();
                 // The tool keeps the old content in a .tmp copy, and the message names that copy.
                 // The system text is built from the same error code that the test injects.
                 return u"Cannot create file \"%1\". %2"_s.arg(program.path(u"one.txt.tmp"_s),
                                                               qt_error_string(ENOSPC));
             }},
        };
        for (const auto &[name, save] : saves) {
            for (const files::Step step : testfiles::syncedSteps())
                QTest::addRow("%s, %s", name, files::stepName(step)) << save << step;
        }
    }

    // The recorders are created before Program and so outlive it, catching whatever the window
    // reports from its creation to its end.
    void failedStepChangesNothingAndWarnsOnce()
    {
        QFETCH(Save, save);
        QFETCH(files::Step, step);
        seams::RecordedErrors errors;
        seams::ScriptedDialogs dialogs;
        Program program;
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(program.folder.path());
        QString expected;
        {
            // The fault lives only in this block, around the save, so the snapshot taken
            // afterwards is outside its scope.
            const files::InjectedFault full(step, 1, ENOSPC);
            expected = save(program, dialogs);
            // A count of 0 would mean that the save did not reach this step and the row tested
            // nothing.
            QCOMPARE(full.failures(), 1);
        }
        QCOMPARE(errors.messages, QStringList{expected});
        // Compares the whole folder, not just the file being saved.
        QCOMPARE(testfiles::snapshotOf(program.folder.path()), before);
    }
};

QTEST_MAIN(TestConfigFaults)
#include "test_config_faults.moc"
