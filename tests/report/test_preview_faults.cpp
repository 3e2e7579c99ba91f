// The preview's saves of a prepared document and of a PDF with each step of the file write
// failing in turn, as on a full disk; and a load from what is not a regular file.

#include "SheetFixture.h"

#include "report/preview/PreviewDialogs.h"
#include "report/preview/PreviewWindow.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestFiles.h"
#include "toolkit/SeamDoubles.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

// Chooses the given names in the open and save dialogs.
class ChosenNames final : public PreviewDialogs {
public:
    QString openName;
    QString saveName;

    QString openFileName(QWidget *, const QString &, const QString &) override { return openName; }
    QString saveFileName(QWidget *, const QString &, const QString &, QString *) override
    {
        return saveName;
    }
    bool findText(QWidget *, QString &) override { return false; }
    bool setupPrinter(QWidget *, QPrinter &, int) override { return false; }
    void showMessage(QWidget *, const QString &, const QString &) override {}
};

void trigger(QWidget &window, const char *action)
{
    window.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

} // namespace

class TestPreviewFaults : public QObject {
    Q_OBJECT
private:
    ChosenNames *m_dialogs = nullptr;
    PreparedDocument m_document;

private Q_SLOTS:
    void initTestCase()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        m_document = sheet.prepare();
    }

    void init()
    {
        auto dialogs = std::make_unique<ChosenNames>();
        m_dialogs = dialogs.get();
        setPreviewDialogs(std::move(dialogs));
    }

    void cleanup() { setPreviewDialogs(nullptr); }

    void failedStepChangesNothingAndWarnsOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<files::Step>("step");
        for (const char *name : {"sheet.kpr", "sheet.pdf"}) {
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
        QTemporaryDir dir;
        m_dialogs->saveName = dir.filePath(name);
        testfiles::writeFile(m_dialogs->saveName, "old document");
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(dir.path());
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        {
            const files::InjectedFault full(step, 1, ENOSPC);
            trigger(window, "acSave");
            QCOMPARE(full.failures(), 1);
        }
        QCOMPARE(errors.messages, QStringList{u"Не удалось записать файл %1. %2"_s.arg(
                                      m_dialogs->saveName, qt_error_string(ENOSPC))});
        QCOMPARE(testfiles::snapshotOf(dir.path()), before);
    }

    void loadRefusesAPipe()
    {
        seams::RecordedErrors errors;
        QTemporaryDir dir;
        m_dialogs->openName = dir.filePath(u"pipe.kpr"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(m_dialogs->openName).constData(), 0600), 0);
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        trigger(window, "acLoad");
        QCOMPARE(errors.messages,
                 QStringList{
                     u"Не удалось открыть файл %1. Not a regular file"_s.arg(m_dialogs->openName)});
        QCOMPARE(document.pageCount(), m_document.pageCount());
    }
};

QTEST_MAIN(TestPreviewFaults)
#include "test_preview_faults.moc"
