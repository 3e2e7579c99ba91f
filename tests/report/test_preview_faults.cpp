// The preview's saves of a prepared document and of a PDF with each step of the file write
// failing in turn, as on a full disk; and a load from what is not a regular file.

#include "SheetFixture.h"

#include "report/preview/PreviewWindow.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/SeamDoubles.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

// Finds the action by its object name among the window's children. The name must exist, since the
// result is used without a check.
void trigger(QWidget &window, const char *action)
{
    window.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

} // namespace

class TestPreviewFaults : public QObject {
    Q_OBJECT
private:
    PreparedDocument m_document;

private Q_SLOTS:
    void initTestCase()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        // The pages are copied out because the sheet and its report end with this function. Each
        // test then copies them again for its own window.
        m_document = sheet.prepare();
    }

    void failedStepChangesNothingAndWarnsOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<files::Step>("step");
        for (const char *name : {"sheet.kpr", "sheet.pdf"}) {
            // Each file name is paired with each step, so a failure names both the format and the
            // step that broke.
            for (const files::Step step : testfiles::syncedSteps())
                QTest::addRow("%s, %s", name, files::stepName(step))
                    << QString::fromLatin1(name) << step;
        }
    }

    void failedStepChangesNothingAndWarnsOnce()
    {
        QFETCH(QString, name);
        QFETCH(files::Step, step);
        seams::RecordedErrors errors;
        seams::ScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        dialogs.saveAnswers = {path};
        // The old file gives a failed save something to damage; the snapshot taken next would show
        // changed contents or a leftover temporary file.
        testfiles::writeFile(path, "old document");
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(dir.path());
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        {
            // The fault lasts until the end of the block, so it is gone before the folder is
            // compared. One counted failure proves that the save reached this step.
            const files::InjectedFault full(step, 1, ENOSPC);
            trigger(window, "acSave");
            QCOMPARE(full.failures(), 1);
        }
        QCOMPARE(errors.messages, QStringList{u"Не удалось записать файл %1. %2"_s.arg(
                                      path, qt_error_string(ENOSPC))});
        QCOMPARE(testfiles::snapshotOf(dir.path()), before);
    }

    void loadRefusesAPipe()
    {
        seams::RecordedErrors errors;
        seams::ScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pipe.kpr"_s);
        dialogs.openAnswers = {path};
        // Opening a pipe for reading normally waits for a writer, and there is none here, so the
        // load has to refuse it instead of hanging.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        trigger(window, "acLoad");
        QCOMPARE(errors.messages,
                 QStringList{u"Не удалось открыть файл %1. Not a regular file"_s.arg(path)});
        QCOMPARE(document.pageCount(), m_document.pageCount());
    }
};

QTEST_MAIN(TestPreviewFaults)
#include "test_preview_faults.moc"
