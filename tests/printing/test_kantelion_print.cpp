// kantelion-print as a script runs it: the sheets and pages it reports, the PDF it writes, and
// the refusals that leave nothing behind.

#include "toolkit/text/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(KANTELION_PRINT), arguments);
    Run run;
    if (!tool.waitForFinished(-1))
        return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

} // namespace

class TestKantelionPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    GeneratedCatalogue m_catalogue;

    QString appDir() const { return m_dir.path() + u"/app/"_s; }
    QString out() const { return m_dir.path() + u"/out.pdf"_s; }

private slots:
    void initTestCase()
    {
        SyntheticOptions options;
        options.phones = 14;
        options.params = 8;
        options.photoBytes = 1500;
        m_catalogue = makeSyntheticCatalogue(options);
        writeCatalogue(catalogueFiles(m_catalogue), appDir(), ExistingFiles::Replace);
    }

    void cleanup() { QFile::remove(out()); }

    void printsTheWholeList()
    {
        const Run run = runTool({appDir(), out(), u"--all"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("sheets: 3, pages: "), run.out.constData());
        QFile pdf(out());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void printsTheNamedModelsInTheirOrder()
    {
        QStringList names;
        for (int i = 6; i >= 0; --i)
            names.append(text::toScreen(m_catalogue.phones.at(size_t(i)).modelName));
        names.insert(3, u"no such model"_s);
        const QString list = m_dir.path() + u"/chosen.txt"_s;
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((names.join(u'\n') + u'\n').toUtf8());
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
        QTest::newRow("folder in place of the output") << QStringList{app, app, u"--all"_s};
    }

    void refusesAndWritesNothing()
    {
        QFETCH(QStringList, arguments);
        const Run run = runTool(arguments);
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.err.startsWith("kantelion-print: "));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(out()));
        QVERIFY(!QFile::exists(m_dir.path() + u"/nowhere"_s));
    }
};

QTEST_GUILESS_MAIN(TestKantelionPrint)
#include "test_kantelion_print.moc"
