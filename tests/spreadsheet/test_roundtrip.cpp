// A catalogue exported and imported again into an empty folder loads as the same phones, with
// the same values and photos, as catalogue-check prints them. The tools run as their users run
// them.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Output {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Output run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(240'000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// catalogue-check's phones without their data files' names (an import names the files after
// the models), in the order of their texts: the import's names order the catalogue otherwise.
// A phone's lines are sorted too: a CSV has one order of columns for every phone, the order in
// which the fields are first met, where each data file had an order of its own.
QByteArrayList phonesOf(const QByteArray &listing)
{
    QList<QByteArrayList> blocks;
    for (const QByteArray &line : listing.split('\n')) {
        if (line.startsWith("phone "))
            blocks.append(QByteArrayList());
        else if (!blocks.isEmpty())
            blocks.last().append(line);
    }
    QByteArrayList phones;
    for (QByteArrayList &block : blocks) {
        std::sort(block.begin(), block.end());
        phones.append(block.join('\n'));
    }
    std::sort(phones.begin(), phones.end());
    return phones;
}

} // namespace

class TestRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void exportedAndImportedLoadsTheSame_data()
    {
        QTest::addColumn<QStringList>("generator");
        QTest::addColumn<int>("phones");
        QTest::newRow("demo") << QStringList{u"demo"_s} << 45;
        QTest::newRow("5,000 generated phones")
            << QStringList{u"synthetic"_s, u"--phones"_s,      u"5000"_s, u"--params"_s,
                           u"20"_s,        u"--photo-bytes"_s, u"2000"_s}
            << 5000;
    }
    void exportedAndImportedLoadsTheSame()
    {
        QFETCH(QStringList, generator);
        QFETCH(int, phones);
        QTemporaryDir dir;
        const QString original = dir.filePath(u"original"_s);
        const QString copy = dir.filePath(u"copy"_s);
        const QString csv = dir.filePath(u"sheet/phones.csv"_s);
        QVERIFY(QDir().mkpath(copy) && QDir().mkpath(dir.filePath(u"sheet"_s)));
        QCOMPARE(run(QStringLiteral(GENCATALOGUE), generator + QStringList{original}).exitCode, 0);

        const Output exported =
            run(QStringLiteral(KANTELION_EXPORT),
                {original, csv, u"--photos"_s, dir.filePath(u"sheet/photos"_s)});
        QCOMPARE(exported.err, QByteArray());
        QCOMPARE(exported.out, "exported: " + QByteArray::number(phones) +
                                   ", photos: " + QByteArray::number(phones) + ", problems: 0\n");
        QCOMPARE(exported.exitCode, 0);
        const Output imported = run(QStringLiteral(KANTELION_IMPORT), {csv, copy});
        QCOMPARE(imported.err, QByteArray());
        QCOMPARE(imported.out, "imported: " + QByteArray::number(phones) +
                                   ", replaced: 0, skipped: 0, problems: 0\n");
        QCOMPARE(imported.exitCode, 0);

        const Output before = run(QStringLiteral(CATALOGUE_CHECK), {original});
        const Output after = run(QStringLiteral(CATALOGUE_CHECK), {copy});
        QCOMPARE(before.exitCode, 0);
        QCOMPARE(after.exitCode, 0);
        const QByteArrayList expected = phonesOf(before.out);
        const QByteArrayList got = phonesOf(after.out);
        QCOMPARE(got.size(), phones);
        for (qsizetype i = 0; i < got.size(); ++i)
            QCOMPARE(got.at(i), expected.at(i));
    }
};

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "test_roundtrip.moc"
