/*
 * Checks the generated catalogues without a window: the demo one for content that reads like a
 * real catalogue, the synthetic one for the sizes asked for. The demo is turned into a list of
 * paths and bytes once, before the first test, and the tests then read that shared list without
 * changing it. Small helpers pick files from the list and parse them as ini data, so the checks
 * work on the bytes that writeCatalogue is given to lay on disk. The test of keeping existing
 * files is the one that touches the disk, inside a temporary folder.
 */
#include "ini/IniFiles.h"
#include "toolkit/Text.h"
#include "tools/gencatalogue/DemoCatalogue.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TMemIniFile> iniOf(const QByteArray &bytes)
{
    return TMemIniFile::fromBytes(bytes);
}

// A path that is not in the list gives empty bytes, the same as an empty file; the callers notice
// it because their first comparison with real content fails.
QByteArray fileBytes(const QList<CatalogueFile> &files, const QString &path)
{
    for (const CatalogueFile &file : files) {
        if (file.path == path)
            return file.bytes;
    }
    return {};
}

QList<CatalogueFile> dataFiles(const QList<CatalogueFile> &files)
{
    QList<CatalogueFile> data;
    for (const CatalogueFile &file : files) {
        if (file.path.startsWith(u"data/"_s))
            data.append(file);
    }
    return data;
}

// Returns the photo as the hex text stored in the file, not as image bytes; a caller that wants
// the JPEG itself has to decode it.
QByteArray photoOf(const QByteArray &dataFile)
{
    return iniOf(dataFile)->ReadString("File", "Foto_1", {});
}

// The folder is made first because QFile does not create missing ones. A failing QVERIFY records
// the failure but leaves just this helper, so the calling test runs on.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, which then differs from the non-empty content the
// callers expect.
QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestGenCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_demo = catalogueFiles(makeDemoCatalogue()); }

    void demoDataFilesHoldNamedModelsWithPhotos()
    {
        const QList<CatalogueFile> data = dataFiles(m_demo);
        QVERIFY(data.size() >= 40);
        QSet<QByteArray> names;
        QSet<QByteArray> makers;
        // Matches whole pairs from start to end, so an odd number of digits, a lower-case digit or
        // an empty photo fails.
        const QRegularExpression upperHex(u"^([0-9A-F]{2})+$"_s);
        for (const CatalogueFile &file : data) {
            QVERIFY2(file.path.endsWith(u".txt"_s), qPrintable(file.path));
            QVERIFY2(!file.bytes.contains('?'), qPrintable(file.path)); // all text fits 1251
            const auto ini = iniOf(file.bytes);
            const QByteArray general = text::cp("общие");
            const TStrings lines = ini->ReadSectionValues(general);
            QVERIFY(lines.value(0).startsWith(text::cp("Название=")));
            // The name line checked above is not a characteristic: a section of 41 lines has 40 of
            // them, the fewest accepted.
            const qsizetype characteristics = lines.size() - 1;
            QVERIFY2(characteristics >= 40 && characteristics <= 80, qPrintable(file.path));
            names.insert(ini->ReadString(general, text::cp("Название"), {}));
            makers.insert(ini->ReadString(general, text::cp("Производитель"), {}));
            const QByteArray hex = photoOf(file.bytes);
            QVERIFY2(upperHex.match(QString::fromLatin1(hex)).hasMatch(), qPrintable(file.path));
            // An undecodable photo gives a null image of size 0 by 0, which would pass both size
            // limits below; that is why isNull is asked as well.
            const QImage photo = QImage::fromData(ini->ReadBinaryStream("File", "Foto_1"), "JPEG");
            // Inside a photo-view cell and a table column, as they draw it.
            QVERIFY2(photo.width() <= 84 && photo.height() <= 118 && !photo.isNull(),
                     qPrintable(file.path));
        }
        // A set drops duplicates, so equal sizes mean that no two data files share a model name.
        QCOMPARE(names.size(), data.size());
        QVERIFY(makers.size() >= 5);
    }

    void demoValuesLookLikeTheCatalogue_data()
    {
        QTest::addColumn<QString>("fragment");
        for (const char *fragment : {"#Да#", "#Нет#", " Кб", " часов", "GSM 900, GSM 1800"})
            QTest::newRow(fragment) << QString::fromUtf8(fragment);
    }

    void demoValuesLookLikeTheCatalogue()
    {
        QFETCH(QString, fragment);
        int files = 0;
        // Counts files, not occurrences: a fragment found twice in one file adds 1. The fragment
        // is converted first because the files hold code page bytes, not UTF-8.
        for (const CatalogueFile &file : dataFiles(m_demo))
            files += file.bytes.contains(text::fromScreen(fragment)) ? 1 : 0;
        QVERIFY(files >= 10);
    }

    void demoPriceListGivesMostModelsThreePrices()
    {
        // Generated anew because the file list no longer tells which models exist; the phones and
        // price lines are needed side by side.
        const GeneratedCatalogue demo = makeDemoCatalogue();
        const QList<QByteArray> lines = fileBytes(m_demo, u"Price.csv"_s).split('\n');
        // Splitting at the line feed leaves the carriage return on the line, hence the one in the
        // expected header.
        QCOMPARE(lines.first(), text::cp("Наименование;закупка;б/у;новые;\r"));
        int complete = 0;
        int missing = 0;
        int gaps = 0;
        for (const GeneratedPhone &phone : demo.phones) {
            int filled = 0;
            for (int column = 1; column <= 3; ++column) {
                const QByteArray price = priceColumn(demo.priceLines, phone.modelName, column);
                // Three answers are allowed: "____" for a model without a price line, empty for a
                // price left out, or a positive number. toInt gives 0 for the first two, so just
                // real prices count as filled.
                QVERIFY(price == "____" || price.isEmpty() || price.toInt() > 0);
                filled += price.toInt() > 0 ? 1 : 0;
            }
            const bool absent = priceColumn(demo.priceLines, phone.modelName, 1) == "____";
            complete += filled == 3 ? 1 : 0;
            missing += absent ? 1 : 0;
            // A model absent from the list counts as missing and not as a gap. Prices of 100,
            // nothing and 150 give filled 2 and so one gap.
            gaps += !absent && filled < 3 ? 1 : 0;
        }
        QVERIFY(complete >= int(demo.phones.size()) * 3 / 4);
        QVERIFY(missing >= 1);
        QVERIFY(gaps >= 2);
    }

    void demoFieldCatalogueListsEveryFieldOnce()
    {
        const auto catalogue = iniOf(fileBytes(m_demo, u"filter_pole_list.ini"_s));
        const int count = catalogue->ReadInteger("info", "count", 0);
        QStringList fields;
        for (int i = 0; i < count; ++i) {
            // Sections are numbered from zero without holes: a count of 3 means AA0, AA1 and AA2.
            // A missing section would read as count 0 and fail below.
            const QByteArray section = "AA" + QByteArray::number(i);
            fields.append(text::toScreen(catalogue->ReadString(section, "name", {})));
            QVERIFY(catalogue->ReadInteger(section, "count", 0) >= 1);
        }
        QCOMPARE(fields.mid(0, 4),
                 (QStringList{u"Фото"_s, u"Закупочная цена"_s, u"Цена б/у"_s, u"Цена нового"_s}));
        QCOMPARE(QSet<QString>(fields.begin(), fields.end()).size(), fields.size());
        for (const CatalogueFile &file : dataFiles(m_demo)) {
            for (const QByteArray &line : iniOf(file.bytes)->ReadSectionValues(text::cp("общие")))
                QVERIFY(fields.contains(text::toScreen(line.left(line.indexOf('=')))));
        }
        for (const CatalogueFile &file : m_demo) {
            if (!file.path.startsWith(u"config/"_s))
                continue;
            const QByteArray filter = iniOf(file.bytes)->ReadString("main", "filter", {});
            // The filter ends each field with '#', so "A#B#" is cut to "A#B" before splitting;
            // otherwise the split would yield an empty last field that no catalogue entry matches.
            QVERIFY(filter.endsWith('#'));
            for (const QByteArray &field : filter.chopped(1).split('#'))
                QVERIFY2(fields.contains(text::toScreen(field)), qPrintable(text::toScreen(field)));
        }
    }

    // A replacement that gives a field another field's name prints two rows under one name.
    void demoPrintReplacementsKeepFieldNamesApart()
    {
        const auto catalogue = iniOf(fileBytes(m_demo, u"filter_pole_list.ini"_s));
        QSet<QByteArray> fields;
        for (int i = 0; i < catalogue->ReadInteger("info", "count", 0); ++i)
            fields.insert(catalogue->ReadString("AA" + QByteArray::number(i), "name", {}));
        const auto replacements = iniOf(fileBytes(m_demo, u"config_pole.ini"_s));
        for (const QByteArray &line : replacements->ReadSectionValues("ALL")) {
            // The part after the first '=' is the name that gets printed; the part before it is
            // the field being replaced.
            const QByteArray printed = line.mid(line.indexOf('=') + 1);
            QVERIFY2(!fields.contains(printed), qPrintable(text::toScreen(line)));
        }
    }

    // The program writes these files the same way, so a file read and written back unchanged
    // shows that the demo holds nothing the program would not write itself.
    void demoIniFilesReadBackUnchanged()
    {
        for (const CatalogueFile &file : m_demo) {
            if (file.path != u"Price.csv"_s)
                QVERIFY2(iniOf(file.bytes)->ToText() == file.bytes, qPrintable(file.path));
        }
    }

    void demoIsTheSameEveryTime() { QCOMPARE(catalogueFiles(makeDemoCatalogue()), m_demo); }

    // One entry in data/ whose name ends in .txt, whatever its case, hidden or even a folder,
    // keeps all demo data files away. Other files are laid one by one wherever they are missing.
    void keepingExistingFilesLaysOnlyWhatIsMissing_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("laysDemoData");
        QTest::newRow("empty folder") << QString() << true;
        QTest::newRow("own price list") << u"Price.csv"_s << true;
        QTest::newRow("own field catalogue") << u"filter_pole_list.ini"_s << true;
        QTest::newRow("scratch photo only") << u"data/temp.jpg"_s << true;
        QTest::newRow("own data file") << u"data/mine.TXT"_s << false;
        QTest::newRow("hidden data file") << u"data/.mine.txt"_s << false;
        // The trailing slash tells the test body to make a folder instead of a file.
        QTest::newRow("folder named like a data file") << u"data/x.txt/"_s << false;
    }

    void keepingExistingFilesLaysOnlyWhatIsMissing()
    {
        QFETCH(QString, existing);
        QFETCH(bool, laysDemoData);
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        const QByteArray mine = "the user's own file";
        if (existing.endsWith(u'/'))
            QVERIFY(QDir().mkpath(root + existing));
        else if (!existing.isEmpty())
            writeBytes(root + existing, mine);

        writeCatalogue(m_demo, dir.path(), ExistingFiles::Keep);

        if (!existing.isEmpty() && !existing.endsWith(u'/'))
            QCOMPARE(readBytes(root + existing), mine);
        for (const CatalogueFile &file : m_demo) {
            const bool demoData = file.path.startsWith(u"data/"_s);
            if (file.path == existing)
                continue;
            // Files outside data/ must exist in every row of the table; demo data files exist just
            // when the row says they are laid.
            QCOMPARE(QFileInfo::exists(root + file.path), !demoData || laysDemoData);
            if (QFileInfo::exists(root + file.path))
                QVERIFY2(readBytes(root + file.path) == file.bytes, qPrintable(file.path));
        }
        // A second run has nothing to do, also where the user's own data file still holds the demo
        // data back.
        QCOMPARE(writeCatalogue(m_demo, dir.path(), ExistingFiles::Keep), 0);
    }

    void syntheticCatalogueHasTheAskedSize_data()
    {
        QTest::addColumn<int>("priceLines");
        QTest::addColumn<int>("priced");
        // With 20 phones, 12 price lines price 12 of them; 30 lines price all 20, and the other 10
        // name no generated phone.
        QTest::newRow("fewer price lines than phones") << 12 << 12;
        QTest::newRow("more price lines than phones") << 30 << 20;
    }

    void syntheticCatalogueHasTheAskedSize()
    {
        QFETCH(int, priceLines);
        QFETCH(int, priced);
        // Asks for 20 phones with 7 characteristics each, photos of about 3000 bytes and the row's
        // number of price lines.
        const GeneratedCatalogue synthetic = makeSyntheticCatalogue({20, 7, 3000, priceLines});
        const QList<CatalogueFile> files = catalogueFiles(synthetic);
        const QList<CatalogueFile> data = dataFiles(files);
        QCOMPARE(data.size(), 20);
        for (const CatalogueFile &file : data) {
            QCOMPARE(iniOf(file.bytes)->ReadSectionValues(text::cp("общие")).size(), 1 + 7);
            const QByteArray photo = QByteArray::fromHex(photoOf(file.bytes));
            // The photo size is a target, not an exact promise: anything from 2001 to 3999 bytes
            // passes.
            QVERIFY2(photo.size() > 3000 * 2 / 3 && photo.size() < 3000 * 4 / 3,
                     qPrintable(QString::number(photo.size())));
            QVERIFY(!QImage::fromData(photo, "JPEG").isNull());
        }
        // The extra line is the header.
        QCOMPARE(synthetic.priceLines.size(), 1 + priceLines);
        int found = 0;
        for (const GeneratedPhone &phone : synthetic.phones)
            found += priceColumn(synthetic.priceLines, phone.modelName, 3) != "____" ? 1 : 0;
        QCOMPARE(found, priced);
    }

private:
    // Path and bytes of each demo file, filled by initTestCase before any test runs.
    QList<CatalogueFile> m_demo;
};

QTEST_GUILESS_MAIN(TestGenCatalogue)
#include "test_gencatalogue.moc"
