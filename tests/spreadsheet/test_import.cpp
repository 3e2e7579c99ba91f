// kantelion-import and kantelion-export on real folders: the files they write, the lines they
// report and their exit codes, a write that fails half-way, and the round trip through both
// tools that catalogue-check compares.

#include "catalogue/DataFile.h"
#include "tests/support/FileFaults.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestFiles.h"
#include "toolkit/Text.h"
#include "tools/spreadsheet/Csv.h"
#include "tools/spreadsheet/Export.h"
#include "tools/spreadsheet/Import.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray cp(const QString &s)
{
    // Yields the Windows-1251 bytes in which the data files and the price list are kept, so
    // expected contents are compared byte for byte.
    return text::fromScreen(s);
}

QByteArray picture(const char *format, QImage::Format pixels = QImage::Format_RGB32)
{
    // The fill colour is half transparent. With RGB32 the alpha value is dropped, and with ARGB32
    // it stays in the picture. Equal arguments give equal bytes, which lets the tests call this
    // again to get the expected photo.
    QImage image(40, 30, pixels);
    image.fill(QColor(200, 60, 20, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of one pixel (Qt reads GIF but does not write it).
QByteArray gif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
}

// A program folder and a folder for the CSV beside it, both in a temporary folder.
class Folders {
public:
    Folders()
    {
        // The folder data/ is not made here; it comes into being with the first file written into
        // it. A test can therefore begin with a program folder that has no catalogue yet.
        QVERIFY(QDir().mkpath(csvDir()));
        QVERIFY(QDir().mkpath(appDir()));
    }
    // The folder names end in a slash, so the callers append file names directly.
    QString root() const { return m_dir.path() + u'/'; }
    QString appDir() const { return root() + u"app/"_s; }
    QString csvDir() const { return root() + u"sheet/"_s; }
    QString csv() const { return csvDir() + u"phones.csv"_s; }
    QString dataFile(const QString &name) const { return appDir() + u"data/"_s + name; }

    void writeCsv(const QString &utf8Text) const { testfiles::writeFile(csv(), utf8Text.toUtf8()); }

private:
    QTemporaryDir m_dir;
};

// What one import left behind: the lines in the order in which they were reported, and the
// summary, whose exit code is repeated for shorter checks.
struct Run {
    int exitCode = 0;
    QStringList lines;
    sheet::ImportSummary summary;
};

Run import(const Folders &folders, sheet::ImportOptions options = {})
{
    // A test may name its own CSV, and otherwise gets the one in the sheet folder. The program
    // folder is set in any case, so no test can write outside its temporary folder by leaving it
    // out.
    options.csv = options.csv.isEmpty() ? folders.csv() : options.csv;
    options.appDir = folders.appDir();
    Run run;
    run.summary =
        sheet::importCatalogue(options, [&](const QString &line) { run.lines.append(line); });
    run.exitCode = run.summary.exitCode;
    return run;
}

QByteArray dataFile(const QString &lines)
{
    // Gives the bytes of a data file without a photo. The lines are passed without a final line
    // break, as the blank line before [File] is added here: "Название=A" is followed by an empty
    // line, the section and an empty Foto_1. The same helper makes both expected results and
    // models that exist already.
    return cp(u"[общие]\r\n"_s + lines) + "\r\n\r\n[File]\r\nFoto_1=\r\n";
}

// The photo bytes of a data file.
QByteArray photoOf(const QString &path)
{
    const QByteArray content = testfiles::readFile(path);
    catalogue::BlockMemory memory;
    // The bytes are copied out while content and memory still exist, since the view does not own
    // what it shows.
    return DataFile(content).photo(memory).view().toByteArray();
}

// Fails the step for the file at path, every other step runs.
class PathFault : public files::StepFaults {
public:
    // Creating the object puts it in force for the steps that follow, and destroying it brings
    // back the handler that was set before. Such objects must therefore end in the reverse order
    // of their creation, which a block does by itself.
    PathFault(files::Step step, QString path)
        : m_step(step)
        , m_path(std::move(path))
        , m_previous(files::setStepFaults(this))
    {}
    ~PathFault() override { files::setStepFaults(m_previous); }
    // A copy would put the previous handler back a second time when it ends, so copying is ruled
    // out.
    PathFault(const PathFault &) = delete;
    PathFault &operator=(const PathFault &) = delete;

    int failure(files::Step step, const QString &path) override
    {
        // A return value other than 0 is the error number with which the step fails. The paths are
        // compared as text, so the path given must be spelled as the writing code passes it.
        return step == m_step && path == m_path ? ENOSPC : 0;
    }

private:
    files::Step m_step;
    QString m_path;
    // Declared last on purpose of the order of initialisation: the step and the path are set
    // before the object is registered as the handler.
    files::StepFaults *m_previous;
};

struct ExportRun {
    QStringList lines;
    sheet::ExportSummary summary;
};

ExportRun exportTo(const Folders &folders, const QString &out, const QString &photos = {})
{
    ExportRun run;
    run.summary = sheet::exportCatalogue({folders.appDir(), out, photos, 2},
                                         [&](const QString &line) { run.lines.append(line); });
    return run;
}

// A catalogue of two phones: fields met in different orders, a value that needs quotes, one
// photo, one price line.
void writeTwoPhones(const Folders &folders)
{
    // This phone has neither a [File] section nor a line in the price list, so it covers the
    // export of a model without photo and prices.
    testfiles::writeFile(folders.dataFile(u"b.txt"_s),
                         cp(u"[общие]\r\nНазвание=Бета\r\nЦвет=красный; \"яркий\"\r\n"_s));
    // The photo stands in the data file as hexadecimal text. This file has the field Вес, which
    // the other one lacks, so the exported table needs a column that stays empty for one of the
    // phones.
    testfiles::writeFile(folders.dataFile(u"a.txt"_s),
                         cp(u"[общие]\r\nНазвание=Alpha\r\nВес=90 г\r\nЦвет=синий\r\n"
                            u"[File]\r\nFoto_1="_s) +
                             picture("JPG").toHex());
    // After the model come the purchase price, the price used and the price new. The price used is
    // left blank here, which is a different case from having no line at all.
    testfiles::writeFile(folders.appDir() + u"Price.csv"_s, cp(u"Alpha;10;;30;\r\n"_s));
}

} // namespace

// Both tools are called as functions inside the test's process. That is what lets the step faults
// reach their writes and lets the tests read the summaries as well as the lines.
class TestImport : public QObject {
    Q_OBJECT

private slots:
    void importsEachRowAsADataFileAndPrices()
    {
        Folders folders;
        // The three price columns go to the price list and not into the data files. The second row
        // leaves two fields and one price empty.
        folders.writeCsv(u"Название;Вес;Закупочная цена;Цена б/у;Цена нового;Цвет\r\n"
                         u"Nokia 3310;133 г;100;80;120;синий\r\n"
                         u"Сименс C35;;1;;3;\r\n"_s);
        const Run run = import(folders);
        QCOMPARE(run.lines, QStringList{u"imported: 2, replaced: 0, skipped: 0, problems: 0"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(testfiles::readFile(folders.dataFile(u"nokia-3310.txt"_s)),
                 dataFile(u"Название=Nokia 3310\r\nВес=133 г\r\nЦвет=синий"_s));
        // Empty cells leave no line in the data file, so the name is the one field. The file name
        // is formed from the model's name, with Cyrillic letters turned into Latin ones, capitals
        // into small letters and the space into a hyphen.
        QCOMPARE(testfiles::readFile(folders.dataFile(u"simens-c35.txt"_s)),
                 dataFile(u"Название=Сименс C35"_s));
        // A blank price keeps its place between the separators. Dropping it would move the 3 from
        // the price new to the price used.
        QCOMPARE(testfiles::readFile(folders.appDir() + u"Price.csv"_s),
                 cp(u"Nokia 3310;100;80;120;\r\nСименс C35;1;;3;\r\n"_s));
        // The data files come in the order of the rows and the price list last, an order on which
        // the test of a failing write relies too.
        QCOMPARE(run.summary.written,
                 (QStringList{u"data/nokia-3310.txt"_s, u"data/simens-c35.txt"_s, u"Price.csv"_s}));
    }

    void readsEverySeparatorAndEncoding_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        // One row holds the hard cases together: a separator inside quotes, doubled quotes and a
        // line break within a cell. All variants below must give the same data file.
        const QString rows = u"Название;Описание\r\n\"Кнопка; \"\"Б\"\"\";\"две\r\nстроки\"\r\n"_s;
        const QByteArray utf8 = rows.toUtf8();
        QTest::newRow("semicolon, UTF-8") << utf8 << QStringList{};
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + utf8 << QStringList{};
        QTest::newRow("Windows-1251") << cp(rows) << QStringList{};
        // The two replacements change the separator in the header and the one between the cells.
        // The semicolon within the name stays, so the separator cannot be found by looking for any
        // semicolon.
        QTest::newRow("comma")
            << QString(rows).replace(u"ие;"_s, u"ие,"_s).replace(u"\";\""_s, u"\",\""_s).toUtf8()
            << QStringList{};
        QTest::newRow("tab")
            << QString(rows).replace(u"ие;"_s, u"ие\t"_s).replace(u"\";\""_s, u"\"\t\""_s).toUtf8()
            << QStringList{};
        QTest::newRow("separator given")
            << QString(rows).replace(u"ие;"_s, u"ие,"_s).replace(u"\";\""_s, u"\",\""_s).toUtf8()
            << QStringList{u","_s};
        // The options are read by position, first the separator and then the encoding. The empty
        // first entry leaves the separator to be detected.
        QTest::newRow("encoding given") << cp(rows) << QStringList{u""_s, u"cp1251"_s};
    }
    void readsEverySeparatorAndEncoding()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        Folders folders;
        testfiles::writeFile(folders.csv(), csv);
        // Asking the list with value() gives an empty string for a missing entry, where at() would
        // be out of range, so rows without options keep the defaults.
        sheet::ImportOptions given;
        if (!options.value(0).isEmpty())
            given.separator = char(options.at(0).at(0).unicode());
        if (!options.value(1).isEmpty())
            given.encoding = sheet::Encoding::Cp1251;
        const Run run = import(folders, given);
        // The replaced line break counts as a problem, but the row is imported all the same.
        QCOMPARE(run.lines.last(), u"imported: 1, replaced: 0, skipped: 0, problems: 1"_s);
        // The break is shown as a backslash and an n, so that the report keeps to one line for
        // each problem. The pair of carriage return and line feed counts as one break and becomes
        // one space.
        QCOMPARE(run.lines.first(),
                 u"row 2, column \"Описание\": \"две\\nстроки\" replaced by \"две строки\""_s);
        QCOMPARE(testfiles::readFile(folders.dataFile(u"knopka-b.txt"_s)),
                 dataFile(u"Название=Кнопка; \"Б\"\r\nОписание=две строки"_s));
    }

    void refusesWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"has no header line"_s;
        // Another heading of similar meaning is not accepted: without the column "Название" no row
        // has a model name, so the whole file is refused.
        QTest::newRow("no model column")
            << u"Модель;Вес\r\nA;1\r\n"_s << u"has no column \"Название\""_s;
    }
    void refusesWhatCannotBeRead()
    {
        QFETCH(QString, csv);
        QFETCH(QString, message);
        Folders folders;
        folders.writeCsv(csv);
        const Run run = import(folders);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.lines.first().endsWith(message), qPrintable(run.lines.first()));
        QVERIFY(!QFileInfo::exists(folders.appDir() + u"Price.csv"_s));
        // QDir also calls a folder empty when it does not exist, so the check holds whether or not
        // data/ was created.
        QVERIFY(QDir(folders.appDir() + u"data"_s).isEmpty());
    }

    void refusesRowsWithoutNameAndDuplicates()
    {
        Folders folders;
        // The header is row 1. Row 3 has a weight but no name and is reported; row 4 is wholly
        // empty and is passed over without a line or a count. Row 5 repeats row 2 in another
        // letter case. That makes two skipped rows, not three.
        folders.writeCsv(u"Вес;Название\r\n1;A\r\n2;\r\n;\r\n3;a\r\n4;B\r\n"_s);
        const Run run = import(folders);
        QCOMPARE(
            run.lines,
            (QStringList{u"row 3: no \"Название\": the row is left out"_s,
                         u"row 5: \"a\" is named again (first in row 2): the row is left out"_s,
                         u"imported: 2, replaced: 0, skipped: 2, problems: 2"_s}));
        // Exit code 1 tells that some rows came in and others were left out.
        QCOMPARE(run.exitCode, 1);
        // The first of two equal names wins: the weight is 1 from row 2, not 3 from row 5.
        QCOMPARE(testfiles::readFile(folders.dataFile(u"a.txt"_s)),
                 dataFile(u"Название=A\r\nВес=1"_s));
    }

    void refusesFieldNamesThatChangeTheLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("=") << u"Вес=г"_s;
        QTest::newRow("[") << u"[File]"_s;
        QTest::newRow(";") << u";Вес"_s;
    }
    void refusesFieldNamesThatChangeTheLayout()
    {
        QFETCH(QString, name);
        Folders folders;
        // The name is put in quotes because ";Вес" holds the separator and would otherwise split
        // into two columns.
        folders.writeCsv(u"Название;\""_s + name + u"\";Цвет\r\nA;1;синий\r\n"_s);
        const Run run = import(folders);
        QCOMPARE(run.lines.first(),
                 u"column \""_s + name +
                     u"\": a field name with \"=\" or beginning with \"[\" or \";\" would change "
                     u"the data file's layout: the column is left out"_s);
        // A column left out does not leave out a row, so the exit code stays 0.
        QCOMPARE(run.exitCode, 0);
        // The cell below the refused column is dropped with it. The colour must still land under
        // its own name and not move one column to the left.
        QCOMPARE(testfiles::readFile(folders.dataFile(u"a.txt"_s)),
                 dataFile(u"Название=A\r\nЦвет=синий"_s));
    }

    void reportsTextOutsideWindows1251()
    {
        Folders folders;
        // The em dash exists in Windows-1251 and stays. The no-break hyphen and the thin space do
        // not, but have a close replacement, while the emoji has none and becomes a question mark.
        folders.writeCsv(u"Название;Wi\u2011Fi\r\nPhone\u2009X;есть \u2014 802.11 😀\r\n"_s);
        const Run run = import(folders);
        QCOMPARE(
            run.lines,
            (QStringList{u"row 1, column \"Wi\u2011Fi\": \"Wi\u2011Fi\" replaced by \"Wi-Fi\""_s,
                         u"row 2, column \"Название\": \"Phone\u2009X\" replaced by \"Phone X\""_s,
                         u"row 2, column \"Wi\u2011Fi\": \"есть \u2014 802.11 😀\" replaced "
                         u"by \"есть \u2014 802.11 ?\""_s,
                         u"imported: 1, replaced: 0, skipped: 0, problems: 3"_s}));
        QCOMPARE(run.exitCode, 0);
        // The emoji takes two units in a QString but gives one question mark, not two.
        QCOMPARE(testfiles::readFile(folders.dataFile(u"phone-x.txt"_s)),
                 dataFile(u"Название=Phone X\r\nWi-Fi=есть \u2014 802.11 ?"_s));
    }

    void oversizedRowIsRefused()
    {
        Folders folders;
        // The value alone is as long as the limit, so the "A;" before it takes the record past it.
        QByteArray csv =
            "Название;Вес\r\nA;" + QByteArray(sheet::MaxRecordBytes, 'x') + "\r\nB;1\r\n";
        testfiles::writeFile(folders.csv(), csv);
        const Run run = import(folders);
        // The reader must find the end of the oversized row and go on from there: row B is
        // imported, and the long row counts once as skipped and once as a problem.
        QCOMPARE(run.lines, (QStringList{u"row 2: longer than 16 MB: the row is left out"_s,
                                         u"imported: 1, replaced: 0, skipped: 1, problems: 1"_s}));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(QFileInfo::exists(folders.dataFile(u"b.txt"_s)));
    }

    void photosOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("keptAsIs");
        QTest::addColumn<QSize>("size");
        // A JPEG goes into the data file byte for byte. The other kinds are converted to JPEG, so
        // for them the start of the bytes and the size of the picture are checked.
        QTest::newRow("JPEG") << picture("JPG") << true << QSize(40, 30);
        QTest::newRow("PNG with transparency")
            << picture("PNG", QImage::Format_ARGB32) << false << QSize(40, 30);
        QTest::newRow("BMP") << picture("BMP") << false << QSize(40, 30);
        QTest::newRow("GIF") << gif() << false << QSize(1, 1);
    }
    void photosOfEveryKind()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keptAsIs);
        QFETCH(QSize, size);
        Folders folders;
        // The ending .bin tells nothing about the kind, so the picture has to be recognised by its
        // content.
        testfiles::writeFile(folders.csvDir() + u"pics/photo.bin"_s, bytes);
        folders.writeCsv(u"Название;Фото\r\nA;pics/photo.bin\r\n"_s);
        const Run run = import(folders);
        QCOMPARE(run.lines, QStringList{u"imported: 1, replaced: 0, skipped: 0, problems: 0"_s});
        const QByteArray photo = photoOf(folders.dataFile(u"a.txt"_s));
        if (keptAsIs)
            QCOMPARE(photo, bytes);
        QVERIFY(photo.startsWith("\xFF\xD8\xFF"));
        // Decoding the stored photo again shows that it is a whole picture and not just a correct
        // beginning.
        QCOMPARE(QImage::fromData(photo, "JPG").size(), size);
    }

    void photosThatAreLeftOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("photosOption");
        QTest::addColumn<QString>("problem"); // empty: the photo is taken
        const QString outside = u"lies outside the CSV's folder and the photos folder: no photo"_s;
        QTest::newRow("broken picture")
            << u"broken.jpg"_s << QString() << u"is no picture that can be read: no photo"_s;
        QTest::newRow("missing") << u"none.jpg"_s << QString()
                                 << u"cannot be read (No such file or directory): no photo"_s;
        // Opening a pipe without a writer would block the import. The expected text stops before
        // any reason, which is why the test compares the beginning of the line.
        QTest::newRow("a pipe") << u"pipe.jpg"_s << QString() << u"cannot be read"_s;
        QTest::newRow("climbs out") << u"../elsewhere/p.jpg"_s << QString() << outside;
        // ROOT stands for the temporary folder, which is known when the test runs and is put in
        // there.
        QTest::newRow("absolute") << u"ROOT/elsewhere/p.jpg"_s << QString() << outside;
        // The link itself lies in the CSV's folder, so its path looks allowed. The rule applies to
        // the place it leads to, which is outside.
        QTest::newRow("a link out") << u"link.jpg"_s << QString() << outside;
        // The same path was refused above. It is accepted here because the photos folder now holds
        // the file it leads to.
        QTest::newRow("climbs into the photos folder")
            << u"../elsewhere/p.jpg"_s << u"elsewhere"_s << QString();
        QTest::newRow("absolute in the photos folder")
            << u"ROOT/elsewhere/p.jpg"_s << u"elsewhere"_s << QString();
        // There is no p.jpg beside the CSV, so the name has to be looked up in the photos folder
        // as well.
        QTest::newRow("relative to the photos folder") << u"p.jpg"_s << u"elsewhere"_s << QString();
        QTest::newRow("Windows separators") << u"pics\\ok.jpg"_s << QString() << QString();
    }
    void photosThatAreLeftOut()
    {
        QFETCH(QString, path);
        QFETCH(QString, photosOption);
        QFETCH(QString, problem);
        Folders folders;
        testfiles::writeFile(folders.root() + u"elsewhere/p.jpg"_s, picture("JPG"));
        testfiles::writeFile(folders.csvDir() + u"pics/ok.jpg"_s, picture("JPG"));
        // The bytes begin like a JPEG but cannot be decoded, so a check of the beginning alone
        // would let them in as a photo.
        testfiles::writeFile(folders.csvDir() + u"broken.jpg"_s, "\xFF\xD8\xFF not a picture");
        QVERIFY(
            QFile::link(folders.root() + u"elsewhere/p.jpg"_s, folders.csvDir() + u"link.jpg"_s));
        QCOMPARE(::mkfifo(QFile::encodeName(folders.csvDir() + u"pipe.jpg"_s).constData(), 0600),
                 0);
        path.replace(u"ROOT/"_s, folders.root());
        folders.writeCsv(u"Название;Фото\r\nA;"_s + path + u"\r\n"_s);
        sheet::ImportOptions options;
        if (!photosOption.isEmpty())
            options.photos = folders.root() + photosOption;
        const Run run = import(folders, options);
        // A bad photo costs the row its photo and nothing more: the model is imported, one problem
        // is counted and the exit code stays 0.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.last(), u"imported: 1, replaced: 0, skipped: 0, problems: %1"_s.arg(
                                       problem.isEmpty() ? 0 : 1));
        if (problem.isEmpty()) {
            QCOMPARE(photoOf(folders.dataFile(u"a.txt"_s)), picture("JPG"));
            return;
        }
        const QString expected = u"row 2, column \"Фото\": \"%1\" "_s.arg(path) + problem;
        QVERIFY2(run.lines.first().startsWith(expected), qPrintable(run.lines.first()));
        QCOMPARE(photoOf(folders.dataFile(u"a.txt"_s)), QByteArray());
    }

    void existingModels_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("skipped") << false;
        QTest::newRow("replaced") << true;
    }
    void existingModels()
    {
        QFETCH(bool, replace);
        Folders folders;
        // The existing entry differs from the CSV's name in letter case and lies in a file whose
        // name has nothing to do with the model. It can be found through the name inside the file
        // alone.
        const QByteArray old = dataFile(u"Название=NOKIA 3310\r\nВес=1"_s);
        testfiles::writeFile(folders.dataFile(u"old.txt"_s), old);
        // This file bears the name that "Nokia 3310" would give but describes another model, so a
        // match by file name would hit the wrong entry.
        testfiles::writeFile(folders.dataFile(u"nokia-3310.txt"_s), dataFile(u"Название=Другой"_s));
        // The first and last lines are no models of the CSV. They must stay where they are, with
        // new lines added after them.
        testfiles::writeFile(folders.appDir() + u"Price.csv"_s,
                             "head;\r\nNOKIA 3310;5;5;5;\r\ntail;\r\n");
        folders.writeCsv(u"Название;Вес;Цена нового\r\nNokia 3310;2;7\r\nNokia 3310i;3;8\r\n"_s);
        sheet::ImportOptions options;
        options.replace = replace;
        const Run run = import(folders, options);
        // The new model's name is taken already: it gets the next free one.
        QVERIFY(QFileInfo::exists(folders.dataFile(u"nokia-3310i.txt"_s)));
        if (replace) {
            QCOMPARE(run.lines,
                     QStringList{u"imported: 1, replaced: 1, skipped: 0, problems: 0"_s});
            QCOMPARE(run.exitCode, 0);
            // The replacement goes into the file where the model was found and takes over the
            // CSV's spelling of the name. The old weight gives way to the new one.
            QCOMPARE(testfiles::readFile(folders.dataFile(u"old.txt"_s)),
                     dataFile(u"Название=Nokia 3310\r\nВес=2"_s));
            // The old line of the same model stays: its first column is written otherwise, and
            // the look-up, which heeds letter case, does not find it.
            QCOMPARE(
                testfiles::readFile(folders.appDir() + u"Price.csv"_s),
                "head;\r\nNOKIA 3310;5;5;5;\r\ntail;\r\nNokia 3310;;;7;\r\nNokia 3310i;;;8;\r\n");
        } else {
            QCOMPARE(
                run.lines,
                (QStringList{u"row 2: \"Nokia 3310\" is already in the catalogue (data/old.txt): "
                             u"the row is left out; --replace replaces it"_s,
                             u"imported: 1, replaced: 0, skipped: 1, problems: 1"_s}));
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(testfiles::readFile(folders.dataFile(u"old.txt"_s)), old);
            // The price of the skipped row is left out along with it: the 7 for Nokia 3310 does
            // not appear, while the 8 for the new model does.
            QCOMPARE(testfiles::readFile(folders.appDir() + u"Price.csv"_s),
                     "head;\r\nNOKIA 3310;5;5;5;\r\ntail;\r\nNokia 3310i;;;8;\r\n");
        }
    }

    void nothingToDoExitsWithTwo()
    {
        Folders folders;
        testfiles::writeFile(folders.dataFile(u"a.txt"_s), dataFile(u"Название=A"_s));
        folders.writeCsv(u"Название\r\nA\r\n"_s);
        // The single row names a model that exists, and without replace nothing is left to write.
        // That gives 2, while an import that leaves out a part of its rows gives 1.
        QCOMPARE(import(folders).exitCode, 2);
    }

    void checkWritesNothing()
    {
        Folders folders;
        testfiles::writeFile(folders.dataFile(u"old.txt"_s), dataFile(u"Название=B"_s));
        testfiles::writeFile(folders.appDir() + u"Price.csv"_s, "B;1;\r\n");
        testfiles::writeFile(folders.csvDir() + u"p.png"_s, picture("PNG"));
        // The rows stand for three cases: a new model with photo and price, a model that exists
        // already, and a new one whose photo is missing.
        folders.writeCsv(u"Название;Фото;Цена нового\r\nA;p.png;5\r\nB;;\r\nC;x.jpg;\r\n"_s);
        // The snapshot takes in the CSV's folder too, so a file written beside the table would be
        // noticed as well.
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(folders.root());
        sheet::ImportOptions options;
        options.check = true;
        const Run run = import(folders, options);
        QCOMPARE(testfiles::snapshotOf(folders.root()), before);
        // The check goes through the same work as an import up to the writing, photos included, so
        // the missing picture is reported. The price list is named because row A has a price.
        QCOMPARE(
            run.lines,
            (QStringList{u"would write data/a.txt (\"A\")"_s,
                         u"row 3: \"B\" is already in the catalogue (data/old.txt): the row is "
                         u"left out; --replace replaces it"_s,
                         u"row 4, column \"Фото\": \"x.jpg\" cannot be read (No such file or "
                         u"directory): no photo"_s,
                         u"would write data/c.txt (\"C\")"_s, u"would write Price.csv"_s,
                         u"imported: 2, replaced: 0, skipped: 1, problems: 2"_s}));
        QCOMPARE(run.exitCode, 1);
    }

    void writeFailingHalfWay_data()
    {
        QTest::addColumn<files::Step>("step");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("failedFile");
        QTest::addColumn<int>("written");
        // Flush is missing from this list because the data files are written without that step.
        for (const files::Step step :
             {files::Step::Create, files::Step::Write, files::Step::Close, files::Step::Rename}) {
            QTest::addRow("%s of the second data file", files::stepName(step))
                << step << 2 << u"data/b.txt"_s << 1;
        }
        // Three data files are written before the price list, so its write is the fourth.
        QTest::newRow("write of the price list") << files::Step::Write << 4 << u"Price.csv"_s << 3;
        // The first flush of the import already belongs to the price list, although three data
        // files have been written by then.
        QTest::newRow("flush of the price list") << files::Step::Flush << 1 << u"Price.csv"_s << 3;
    }
    void writeFailingHalfWay()
    {
        QFETCH(files::Step, step);
        QFETCH(int, occurrence);
        QFETCH(QString, failedFile);
        QFETCH(int, written);
        Folders folders;
        testfiles::writeFile(folders.appDir() + u"Price.csv"_s, "old;1;\r\n");
        testfiles::writeFile(folders.dataFile(u"b.txt"_s), "old b");
        folders.writeCsv(u"Название;Цена нового\r\nA;1\r\nB;2\r\nC;3\r\n"_s);
        sheet::ImportOptions options;
        // Model B exists already, and without replace its row would be skipped and the second file
        // written would be c.txt.
        options.replace = true;
        // With one thread the files are written in the order of the rows, so the second occurrence
        // of a step belongs to b.txt. With more threads the count would not say which file fails.
        options.threads = 1;
        testfiles::writeFile(folders.dataFile(u"b.txt"_s), dataFile(u"Название=B"_s));
        const QByteArray oldB = testfiles::readFile(folders.dataFile(u"b.txt"_s));
        Run run;
        {
            files::InjectedFault fault(step, occurrence, ENOSPC);
            run = import(folders, options);
        }
        const QStringList allFiles{u"data/a.txt"_s, u"data/b.txt"_s, u"data/c.txt"_s};
        QCOMPARE(run.summary.written, allFiles.mid(0, written));
        QCOMPARE(run.exitCode, 1);
        // The place is counted from the end, as one line for each file written and a last line
        // follow the two checked here. With one file written and n lines, the stop is at n - 4 and
        // the count of files at n - 3.
        QCOMPARE(run.lines.at(run.lines.size() - 3 - written),
                 u"cannot write \"%1\" (No space left on device): the import stops"_s.arg(
                     folders.appDir() + failedFile));
        QCOMPARE(run.lines.at(run.lines.size() - 2 - written),
                 u"written before the import stopped: %1 file(s)"_s.arg(written));
        // The files written are whole; the one that failed and the price list kept their bytes.
        QCOMPARE(testfiles::readFile(folders.dataFile(u"a.txt"_s)), dataFile(u"Название=A"_s));
        QCOMPARE(testfiles::readFile(folders.appDir() + u"Price.csv"_s), "old;1;\r\n");
        // When b.txt fails it keeps its old bytes, and c.txt is not begun. With three files
        // written this does not apply, as the failure came at the price list.
        if (written == 1) {
            QCOMPARE(testfiles::readFile(folders.dataFile(u"b.txt"_s)), oldB);
            QVERIFY(!QFileInfo::exists(folders.dataFile(u"c.txt"_s)));
        }
        // Hidden files are counted too, so a temporary file left by the failed write would raise
        // the number. After the stop at b.txt there are a.txt and b.txt, otherwise all three.
        QCOMPARE(QDir(folders.appDir() + u"data"_s).entryList(QDir::Files | QDir::Hidden).size(),
                 written == 1 ? 2 : 3);
    }
    void exportWritesWhatTheTableShows()
    {
        Folders folders;
        writeTwoPhones(folders);
        const ExportRun run = exportTo(folders, folders.csv(), folders.csvDir() + u"photos"_s);
        QCOMPARE(run.lines, QStringList{u"exported: 2, photos: 1, problems: 0"_s});
        QCOMPARE(run.summary.exitCode, 0);
        // A blank price in an existing line gives an empty cell, while a model without a price
        // line gets "____" in all three columns. The photo's path is relative to the CSV's folder
        // and takes its name from the data file. The colour holds a separator and quotes, so it is
        // enclosed and its quotes are doubled.
        QCOMPARE(testfiles::readFile(folders.csv()),
                 u"\uFEFFНазвание;Фото;Закупочная цена;Цена б/у;Цена нового;Вес;Цвет\r\n"
                 u"Alpha;photos/a.jpg;10;;30;90 г;синий\r\n"
                 u"Бета;;____;____;____;;\"красный; \"\"яркий\"\"\"\r\n"_s.toUtf8());
        QCOMPARE(testfiles::readFile(folders.csvDir() + u"photos/a.jpg"_s), picture("JPG"));
    }

    void exportRefusesFilesTheProgramReads_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("photos");
        QTest::newRow("the price list") << u"APP/Price.csv"_s << QString();
        // The text of this path differs from the one above, but it leads to the same file, so the
        // comparison has to work on the resolved path.
        QTest::newRow("the price list through ..") << u"APP/data/../Price.csv"_s << QString();
        QTest::newRow("a data file") << u"APP/data/a.txt"_s << QString();
        // Nothing would be overwritten here, but a file in this folder would be taken for a data
        // file later, so a new name is refused as well.
        QTest::newRow("a new file in the data folder") << u"APP/data/new.txt"_s << QString();
        QTest::newRow("a field set") << u"APP/config/x.txt"_s << QString();
        QTest::newRow("a folder") << u"APP/data"_s << QString();
        // The table's own place is allowed in this row. The photos folder alone is the reason for
        // the refusal, and the table must not be written either.
        QTest::newRow("photos into the data folder") << u"SHEET/out.csv"_s << u"APP/data"_s;
    }
    void exportRefusesFilesTheProgramReads()
    {
        QFETCH(QString, out);
        QFETCH(QString, photos);
        Folders folders;
        writeTwoPhones(folders);
        QVERIFY(QDir().mkpath(folders.appDir() + u"config"_s));
        testfiles::writeFile(folders.appDir() + u"config/x.txt"_s, "fields");
        // APP/ and SHEET/ stand for folders that are known when the test runs. The path is taken
        // by value, as replace changes the string itself.
        const auto place = [&](QString path) {
            return path.replace(u"APP/"_s, folders.appDir()).replace(u"SHEET/"_s, folders.csvDir());
        };
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(folders.root());
        const ExportRun run =
            exportTo(folders, place(out), photos.isEmpty() ? QString() : place(photos));
        QCOMPARE(run.summary.exitCode, 2);
        QCOMPARE(run.lines.size(), 2);
        // The refusal comes before the first write, so not even an empty folder or a part of a
        // file may have appeared.
        QCOMPARE(testfiles::snapshotOf(folders.root()), before);
    }

    void exportFailingWrite_data()
    {
        QTest::addColumn<files::Step>("step");
        QTest::addColumn<QString>("failedFile");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the photo") << files::Step::Write << u"photos/a.jpg"_s << 2;
        // The rename is the last step of putting the new table in place. Its text has been written
        // by then, and the old file must still be there untouched. The code is 1 here and 2 when
        // the photo fails.
        QTest::newRow("the CSV") << files::Step::Rename << u"phones.csv"_s << 1;
    }
    void exportFailingWrite()
    {
        QFETCH(files::Step, step);
        QFETCH(QString, failedFile);
        QFETCH(int, exitCode);
        Folders folders;
        writeTwoPhones(folders);
        testfiles::writeFile(folders.csv(), "old");
        ExportRun run;
        {
            const QString failing = folders.csvDir() + failedFile;
            // The fault is bound to a path and not to a count of steps, so it hits the intended
            // file however many writes come before it.
            PathFault fault(step, failing);
            run = exportTo(folders, folders.csv(), folders.csvDir() + u"photos"_s);
        }
        QCOMPARE(run.summary.exitCode, exitCode);
        QCOMPARE(run.lines.first(),
                 u"cannot write \"%1\" (No space left on device): the export stops"_s.arg(
                     folders.csvDir() + failedFile));
        // The old table survives in both rows. For the photo this also shows that the photos are
        // written before the table is replaced.
        QCOMPARE(testfiles::readFile(folders.csv()), "old");
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
