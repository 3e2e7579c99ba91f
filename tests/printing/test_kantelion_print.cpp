// kantelion-print as a script runs it: the sheets and pages it reports, the PDF it writes, and
// the refusals that leave nothing behind.

#include "toolkit/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the kantelion-print executable as a separate process on a small generated catalogue and
// judges it by its exit code, its two output streams and the files it leaves. The catalogue and a
// list of models are written once into a temporary folder that the tests share. Run brings the
// result of one call back to the test, and cleanup() removes the PDF after each test or data row,
// so that a file from an earlier call cannot upset a check that nothing was written.
struct Run {
    // Stays -1 when the tool did not start or crashed. Refusals are checked with > 0, so neither
    // can pass for one.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(KANTELION_PRINT), arguments);
    Run run;
    // Waits without a time limit; false here means that the tool could not be started.
    if (!tool.waitForFinished(-1))
        return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// The file's bytes, or none when there is no file.
std::optional<QByteArray> contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

class TestKantelionPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled in initTestCase(), which Qt Test runs before the _data slots, so they can take file
    // names from it.
    GeneratedCatalogue m_catalogue;

    // Ends with a slash, so file names are appended to it directly.
    QString appDir() const { return m_dir.path() + u"/app/"_s; }
    QString out() const { return m_dir.path() + u"/out.pdf"_s; }
    QString chosenList() const { return m_dir.path() + u"/two.txt"_s; }
    QString dataFileName(size_t phone) const { return m_catalogue.phones.at(phone).fileName; }

private slots:
    void initTestCase()
    {
        SyntheticOptions options;
        // The sheet counts expected below depend on this number: all 14 models take 3 sheets, and
        // seven of them take 2.
        options.phones = 14;
        options.params = 8;
        options.photoBytes = 1500;
        m_catalogue = makeSyntheticCatalogue(options);
        writeCatalogue(catalogueFiles(m_catalogue), appDir(), ExistingFiles::Replace);
        // Holds one model name. The file is closed, and its bytes written out, when this local
        // object goes at the end of the function.
        QFile list(chosenList());
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write((text::toScreen(m_catalogue.phones.at(0).modelName) + u'\n').toUtf8());
    }

    void cleanup() { QFile::remove(out()); }

    void printsTheWholeList()
    {
        const Run run = runTool({appDir(), out(), u"--all"_s});
        QCOMPARE(run.exitCode, 0);
        // Only the number of sheets is fixed; the number of pages after it is left open.
        QVERIFY2(run.out.startsWith("sheets: 3, pages: "), run.out.constData());
        QFile pdf(out());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void printsTheNamedModelsInTheirOrder()
    {
        QStringList names;
        // Names models 6 down to 0, the reverse of the catalogue's order.
        for (int i = 6; i >= 0; --i)
            names.append(text::toScreen(m_catalogue.phones.at(size_t(i)).modelName));
        // An unknown name among the others must not make the run fail, nor count towards the
        // sheets.
        names.insert(3, u"no such model"_s);
        const QString list = m_dir.path() + u"/chosen.txt"_s;
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((names.join(u'\n') + u'\n').toUtf8());
        // Without closing, the names could still be in the buffer when the tool reads the file.
        file.close();
        const Run run = runTool({appDir(), out(), u"--chosen"_s, list});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("sheets: 2, pages: "), run.out.constData());
    }

    void refusesAndWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString app = appDir();
        const QString pdf = out();
        QTest::newRow("no arguments") << QStringList();
        QTest::newRow("no mode") << QStringList{app, pdf};
        QTest::newRow("unknown mode") << QStringList{app, pdf, u"--some"_s};
        QTest::newRow("chosen without a list") << QStringList{app, pdf, u"--chosen"_s};
        QTest::newRow("missing list")
            << QStringList{app, pdf, u"--chosen"_s, m_dir.path() + u"/none.txt"_s};
        QTest::newRow("missing program folder")
            << QStringList{m_dir.path() + u"/nowhere/"_s, pdf, u"--all"_s};
        QTest::newRow("missing output folder")
            << QStringList{app, m_dir.path() + u"/nowhere/out.pdf"_s, u"--all"_s};
        // The output path exists but is a folder, so no PDF can be written there.
        QTest::newRow("folder in place of the output") << QStringList{app, app, u"--all"_s};
    }

    // The outputs are files that the program or this call uses, given by their plain path, by a
    // roundabout path or through a link.
    void refusesAnOutputThatTheProgramReads_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("linkTo"); // the output made a link to it first, when given
        QTest::addColumn<bool>("hardLink");
        const QString app = appDir();
        const QString other = m_dir.path() + u"/other.pdf"_s;
        QTest::newRow("price list") << app + u"Price.csv"_s << QString() << false;
        QTest::newRow("data file") << app + u"data/"_s + dataFileName(0) << QString() << false;
        QTest::newRow("new data file") << app + u"data/new.TXT"_s << QString() << false;
        QTest::newRow("data scratch photo") << app + u"data/temp.jpg"_s << QString() << false;
        QTest::newRow("layout file") << app + u"config_all.ini"_s << QString() << false;
        QTest::newRow("print photo") << app + u"temp.jpg"_s << QString() << false;
        QTest::newRow("print bitmap") << app + u"temp.bmp"_s << QString() << false;
        QTest::newRow("replacement list") << app + u"config_pole.ini"_s << QString() << false;
        // This file is an input of the call itself, as it is also passed with --chosen.
        QTest::newRow("list of models") << chosenList() << QString() << false;
        QTest::newRow("the tool itself") << QStringLiteral(KANTELION_PRINT) << QString() << false;
        // Names Price.csv in a way that a plain comparison of the path texts would miss.
        QTest::newRow("by another way") << app + u"data/../Price.csv"_s << QString() << false;
        QTest::newRow("link to the price list") << other << app + u"Price.csv"_s << false;
        // A hard link has no target to follow, so resolving paths does not show that both names
        // are one file.
        QTest::newRow("second name of a data file")
            << other << app + u"data/"_s + dataFileName(1) << true;
    }

    void refusesAnOutputThatTheProgramReads()
    {
        QFETCH(QString, output);
        QFETCH(QString, linkTo);
        QFETCH(bool, hardLink);
        // Limited to the link rows, which share other.pdf; in the other rows output is a real file
        // of the catalogue or the tool.
        if (!linkTo.isEmpty())
            QFile::remove(output); // the test's own name, left by an earlier row
        if (hardLink)
            QVERIFY(::link(QFile::encodeName(linkTo).constData(),
                           QFile::encodeName(output).constData()) == 0);
        else if (!linkTo.isEmpty())
            QVERIFY(QFile::link(linkTo, output));
        // None when the output does not exist yet, so the comparison at the end also shows that it
        // was not created.
        const std::optional<QByteArray> before = contentOf(output);

        const Run run = runTool({appDir(), output, u"--chosen"_s, chosenList()});

        QVERIFY(run.exitCode > 0);
        // Tells this refusal from the others, which also end with a positive exit code.
        QVERIFY2(run.err.contains("which the program reads"), run.err.constData());
        QCOMPARE(contentOf(output), before);
    }

    void folderWithoutACatalogueIsAnError_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty argument") << QString();
        QTest::newRow("empty folder") << m_dir.path() + u"/empty"_s;
    }

    void folderWithoutACatalogueIsAnError()
    {
        QFETCH(QString, folder);
        // Succeeds also when the folder is already there, so it can run for both rows.
        QVERIFY(QDir().mkpath(m_dir.path() + u"/empty"_s));
        const Run run = runTool({folder, out(), u"--all"_s});
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.err.startsWith("kantelion-print: "));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(out()));
    }

    void refusesAndWritesNothing()
    {
        QFETCH(QStringList, arguments);
        const Run run = runTool(arguments);
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.err.startsWith("kantelion-print: "));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(out()));
        // Neither the missing program folder nor the missing output folder may be created along
        // the way.
        QVERIFY(!QFile::exists(m_dir.path() + u"/nowhere"_s));
    }
};

// A QCoreApplication is enough, since the test itself handles just processes and files and opens
// no window.
QTEST_GUILESS_MAIN(TestKantelionPrint)
#include "test_kantelion_print.moc"
