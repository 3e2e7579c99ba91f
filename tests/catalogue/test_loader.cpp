// The loader: the phone records it builds from the data files, their photos and the scratch
// photo, its errors, its threads, the data module's lifetime and the catalogue-check tool.

#include "catalogue/DataFile.h"
#include "catalogue/PriceList.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

using testfiles::readFile;
using testfiles::writeFile;

QByteArray cp(const char *utf8)
{
    return text::cp(utf8);
}

// Turns the stored lines back into screen text, so that expected values can be written as ordinary
// strings.
QStringList screenLines(const ParamLines &lines)
{
    QStringList out;
    for (const QByteArrayView line : lines)
        out.append(text::toScreen(line.toByteArray()));
    return out;
}

// A data file with the given lines in its section "общие" (UTF-8 here, 1251 in the file) and
// the given value of "Foto_1".
QByteArray dataFile(const QString &general, const QByteArray &photoHex = {})
{
    // Without a photo the key still stands in the file, with an empty value.
    return cp("[общие]\r\n") + text::fromScreen(general) + "\r\n[File]\r\nFoto_1=" + photoHex +
           "\r\n";
}

// A program folder in a temporary directory with its data folder and price list.
class AppFolder {
public:
    // Makes the data folder but no price list. Until setPriceList() is called there is no
    // Price.csv, and several tests depend on that.
    AppFolder() { QDir(m_dir.path()).mkdir(QStringLiteral("data")); }
    // Checked by each test itself, because QVERIFY returns only from the function it stands in.
    bool isValid() const { return m_dir.isValid(); }
    QString appDir() const { return m_dir.path() + u'/'; }
    QString dataDir() const { return appDir() + QStringLiteral("data/"); }
    QString scratchFile() const { return dataDir() + QStringLiteral("temp.jpg"); }

    void addDataFile(const QString &name, const QByteArray &content)
    {
        writeFile(dataDir() + name, content);
    }
    void setPriceList(const QByteArray &content)
    {
        writeFile(appDir() + QStringLiteral("Price.csv"), content);
    }

    // Creates the data module as the program does; the loading error, if any, goes to error.
    std::unique_ptr<TdmData> load(QString *error = nullptr, int threads = 0) const
    {
        auto data = std::make_unique<TdmData>(appDir(), false);
        // Has to be set before DataModuleCreate(), which does the loading. 0 stands for the thread
        // pool.
        data->LoadThreads = threads;
        try {
            data->DataModuleCreate();
        } catch (const AppError &e) {
            // A caller that passes no pointer does not hear of the error. The module is returned
            // either way, so the phones kept before an error can be checked.
            if (error)
                *error = e.message();
        }
        return data;
    }

private:
    QTemporaryDir m_dir;
};

// Bytes 1 to 255 at random, brackets and line ends among them.
QByteArray binaryBytes()
{
    // A fixed seed, so every call gives the same bytes and the tests that use them can be
    // repeated.
    QRandomGenerator random(7);
    QByteArray bytes(65536, Qt::Uninitialized);
    // bounded(255) gives 0 to 254, so adding 1 leaves NUL out. A NUL would end the text early and
    // most of the bytes would go unread.
    for (char &c : bytes)
        c = char(1 + random.bounded(255));
    return bytes;
}

// A Unix socket standing at path: it is there, yet no program can read it as a file.
bool makeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path completely is refused too, which leaves room for the closing NUL
    // that the zeroed address supplies.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the name that bind() made, so the socket goes on
    // standing at path.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// The four rows the loader puts ahead of a data file's own lines: an empty one for the photo, then
// the three prices.
QStringList leadingRows(const QString &purchase, const QString &used, const QString &fresh)
{
    return {u"Фото="_qs, u"Закупочная цена="_qs + purchase, u"Цена б/у="_qs + used,
            u"Цена нового="_qs + fresh};
}

} // namespace

// Most tests here fill an AppFolder, load it through TdmData and compare the phones, the error and
// temp.jpg with what the files should give.
class TestLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- Loader

    void loaderListsTxtEntriesByUpperCaseName()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("x;1;2;3\n");
        // The ending counts in any case, and a leading dot does not hide a file. "notes.doc" and
        // "e.txt.bak" must stay out, since .txt has to be the end of the name.
        for (const char *name :
             {"b.txt", "_u.txt", "A.TXT", ".x.txt", "d.TxT", "notes.doc", "e.txt.bak"})
            app.addDataFile(QString::fromLatin1(name), dataFile(u"Название=X"_qs));
        // A folder with a matching name is listed like a file.
        QVERIFY(QDir(app.dataDir()).mkdir(QStringLiteral("c.txt")));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QStringList files;
        for (const auto &phone : data->Phones)
            files.append(text::toScreen(phone->FileName));
        // In upper case "_" (95) comes after the letters "A" to "Z" (65 to 90), so _u.txt is last.
        // Sorted in lower case it would come before "a" (97).
        QCOMPARE(files, (QStringList{u".x.txt"_qs, u"A.TXT"_qs, u"b.txt"_qs, u"c.txt"_qs,
                                     u"d.TxT"_qs, u"_u.txt"_qs}));
        // The folder yields a phone with nothing in it: "-" for the name, no photo and no lines of
        // its own. "____" marks prices that were not found.
        const TPhone &folder = *data->Phones[3];
        QCOMPARE(folder.ModelName, QByteArray("-"));
        QVERIFY(folder.Photo->isEmpty());
        QCOMPARE(screenLines(folder.Params), leadingRows(u"____"_qs, u"____"_qs, u"____"_qs));
    }

    void loaderBuildsPhoneRecord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("params");
        // From the line "Nokia 3310;1; 2 " of the test's price list: the blanks around 2 stay, and
        // the missing last field becomes an empty price, not "____".
        const QStringList priced = leadingRows(u"1"_qs, u" 2 "_qs, u""_qs);
        // The comment line is dropped and the blanks around key and value go, yet a line without
        // an equals sign is kept as it is.
        QTest::newRow("name and prices")
            << dataFile(u"Название = Nokia 3310\r\n;Вес=1\r\n  Вес  =  133 г  \r\nбез знака"_qs)
            << u"Nokia 3310"_qs
            << priced + QStringList{u"Название=Nokia 3310"_qs, u"Вес=133 г"_qs, u"без знака"_qs};
        // Section and key are found in any case, but the row shows the key as the file spells it.
        QTest::newRow("section and key in other case")
            << cp("[ОБЩИЕ]\nНАЗВАНИЕ=Siemens C35\n") << u"Siemens C35"_qs
            << leadingRows(u"5"_qs, u"6"_qs, u"7"_qs) + QStringList{u"НАЗВАНИЕ=Siemens C35"_qs};
        // Both name lines stay among the rows, while the last one gives the model and so the
        // prices.
        QTest::newRow("later name counts")
            << dataFile(u"Название=Motorola\r\nНазвание=Nokia 3310"_qs) << u"Nokia 3310"_qs
            << priced + QStringList{u"Название=Motorola"_qs, u"Название=Nokia 3310"_qs};
        // With no name the model is "-". The price lookup then finds the line "hyphen-line;h",
        // which merely contains that text, so the first price is "h" and the other two are empty.
        QTest::newRow("no name") << dataFile(u"Вес=1"_qs) << u"-"_qs
                                 << leadingRows(u"h"_qs, u""_qs, u""_qs) + QStringList{u"Вес=1"_qs};
        QTest::newRow("no section")
            << QByteArray("[File]\nFoto_1=\n") << u"-"_qs << leadingRows(u"h"_qs, u""_qs, u""_qs);
        QTest::newRow("not in the price list") << dataFile(u"Название=Alcatel"_qs) << u"Alcatel"_qs
                                               << leadingRows(u"____"_qs, u"____"_qs, u"____"_qs) +
                                                      QStringList{u"Название=Alcatel"_qs};
        // Random bytes must load as a phone without a name or lines, not as an error.
        QTest::newRow("binary file")
            << binaryBytes() << u"-"_qs << leadingRows(u"h"_qs, u""_qs, u""_qs);
        QTest::newRow("million-character line")
            << dataFile(u"Название=Alcatel\r\nОписание="_qs + QString(1'000'000, u'ж'))
            << u"Alcatel"_qs
            << leadingRows(u"____"_qs, u"____"_qs, u"____"_qs) +
                   QStringList{u"Название=Alcatel"_qs, u"Описание="_qs + QString(1'000'000, u'ж')};
    }

    void loaderBuildsPhoneRecord()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, model);
        QFETCH(QStringList, params);
        AppFolder app;
        QVERIFY(app.isValid());
        // The line of a million dots stands between the two models, so finding Nokia 3310 means
        // getting past it whole.
        app.setPriceList(QByteArray("Siemens C35;5;6;7\r\n") + QByteArray(1'000'000, '.') +
                         "\r\nNokia 3310;1; 2 \r\nhyphen-line;h\r\n");
        app.addDataFile(QStringLiteral("phone.txt"), content);
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QCOMPARE(data->Phones.size(), size_t(1));
        QCOMPARE(text::toScreen(data->Phones[0]->ModelName), model);
        QCOMPARE(screenLines(data->Phones[0]->Params), params);
    }

    // The loader's one pass over a data file gives what the in-memory INI file gives.
    void dataFileReadsAsTheInMemoryIniFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("lines before any section") << cp("Название=A\r\n[общие]\r\nВес=1\r\n");
        QTest::newRow("later section of a name replaces")
            << cp("[общие]\nНазвание=A\n[File]\nFoto_1=4142\n[ОБЩИЕ]\nВес=2\n[file]\n");
        QTest::newRow("later key counts")
            << cp("[File]\nFoto_1=41\n foto_1 = 4243 \n[общие]\nНазвание=\n");
        // The NUL is added as a character of its own, because cp() takes a C string and would end
        // at a NUL inside the literal.
        QTest::newRow("text ends at NUL")
            << cp("[общие]\nНазвание=A") + '\0' + cp("B\n[File]\nFoto_1=41\n");
        QTest::newRow("lone CR and LF line ends")
            << cp("[общие]\rНазвание = A \n\r[File]\n\nFoto_1=414\r");
        QTest::newRow("blanks, comments and look-alike sections") << cp(
            " [ ОБЩИЕ ] \r\n ; Название=no\r\n\tНазвание \t= x\r\n[ File ]x\r\nFoto_1=41\r\n");
        QTest::newRow("empty and unclosed sections")
            << cp("[File]\nFoto_1=41\n[]\nFoto_1=42\n[общие\n]\n[общие]]\nНазвание=B\n");
        QTest::newRow("binary") << binaryBytes();
    }

    void dataFileReadsAsTheInMemoryIniFile()
    {
        QFETCH(QByteArray, content);
        // The rows carry no expected values: TMemIniFile reads the same bytes and its answers are
        // the reference.
        const auto ini = TMemIniFile::fromBytes(content);
        const DataFile data(content);
        // The default "-" has to be the one DataFile uses for a text without a name.
        QCOMPARE(data.modelName(), ini->ReadString(cp("общие"), cp("Название"), "-"));
        ParamLines lines;
        data.appendGeneralLines(lines);
        QCOMPARE(lines.toList(), ini->ReadSectionValues(cp("общие")));
        // The line count has to be exact, while generalBytes() may be too large but not too small.
        QCOMPARE(data.generalLineCount(), lines.size());
        QVERIFY(data.generalBytes() >= lines.toList().join().size());
        catalogue::BlockMemory memory;
        const catalogue::SharedBytes photo = data.photo(memory);
        QCOMPARE(photo.view(), ini->ReadBinaryStream("File", "Foto_1"));
        // One object reading one text after another keeps nothing of the earlier one.
        DataFile reused(cp("[общие]\nНазвание=Earlier\nВес=1\n[File]\nFoto_1=4142\n"));
        // The earlier text has a name, a second line and a photo, so a rest of any of them would
        // show in rows that set none, such as the binary one.
        reused.read(content);
        QCOMPARE(reused.modelName(), data.modelName());
        ParamLines reusedLines;
        reused.appendGeneralLines(reusedLines);
        QCOMPARE(reusedLines, lines);
        QCOMPARE(reused.photo(memory).view(), photo.view());
    }

    // Lines kept in shared memory: appending to one object, whether its room came from a
    // block or from the heap, never shows in another one, nor in what the block hands out next.
    void paramLinesKeepEveryObjectApart_data()
    {
        QTest::addColumn<bool>("inBlock");
        QTest::newRow("heap") << false;
        QTest::newRow("block") << true;
    }

    void paramLinesKeepEveryObjectApart()
    {
        QFETCH(bool, inBlock);
        catalogue::BlockMemory memory;
        ParamLines lines;
        // Only the block rows reserve room beforehand; in the heap rows the object finds its own
        // as lines come in.
        if (inBlock)
            lines.reserve(2, 100, memory);
        lines.append("a=1");
        // The pieces are joined into the single line "b=2".
        lines.append({"b", "=", "2"});
        if (inBlock)
            lines.giveBackRoom(memory);
        // Overwrites the next 16 bytes the block hands out. If giveBackRoom() had returned room
        // that still holds lines, they would now read as "x".
        std::memset(memory.take(16).data, 'x', 16);

        // The copy starts out with the same lines, and then each object gets a third one. If both
        // wrote behind "b=2" in shared memory, "d=4" would replace "c=3" in the copy.
        ParamLines copy = lines;
        copy.append("c=3");
        lines.append("d=4");
        const QList<QByteArray> expected{"a=1", "b=2", "d=4"};
        QCOMPARE(lines.toList(), expected);
        QCOMPARE(copy.toList(), (QList<QByteArray>{"a=1", "b=2", "c=3"}));

        // The lines go over to moved and the source is left empty but usable. What is appended to
        // it next must not reach the lines it gave away.
        ParamLines moved = std::move(lines);
        QCOMPARE(moved.toList(), expected);
        QVERIFY(lines.isEmpty()); // NOLINT(bugprone-use-after-move): the moved-from state is tested
        lines.append("e=5");
        QCOMPARE(lines.toList(), QList<QByteArray>{"e=5"});
        QCOMPARE(moved.toList(), expected);
    }

    // Pieces stay readable after the memory that handed them out is gone, pieces larger than a
    // block included, and no two pieces overlap.
    void blockPiecesOutliveTheirMemory()
    {
        std::vector<catalogue::SharedBytes> pieces;
        {
            catalogue::BlockMemory memory;
            // Nine pieces each of 1 MiB, 20 MiB and 5 bytes, so large and tiny requests follow one
            // another in the same memory.
            for (const qsizetype size : {qsizetype(1) << 20, qsizetype(20) << 20, qsizetype(5)}) {
                for (int i = 0; i < 9; ++i) {
                    // The letter follows from the piece's index, so neighbours differ and an
                    // overlap shows. Index 25 gets "z" and index 26 starts again at "a".
                    const char fill = char('a' + pieces.size() % 26);
                    // Takes 10 bytes more than it keeps. keepOfLast() gives the rest back, and a
                    // later piece may use those bytes without touching the ones kept here.
                    catalogue::BlockMemory::Piece piece = memory.take(size + 10);
                    std::memset(piece.data, fill, size_t(size + 10));
                    memory.keepOfLast(size);
                    // The owner moves into the SharedBytes and keeps the bytes alive once memory
                    // is gone. Only the owner is moved from, so piece.data can still be read.
                    pieces.emplace_back(std::move(piece.owner), QByteArrayView(piece.data, size));
                }
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            const QByteArrayView bytes = pieces[i].view();
            const char fill = char('a' + i % 26);
            QVERIFY2(std::all_of(bytes.begin(), bytes.end(), [fill](char c) { return c == fill; }),
                     qPrintable(QString::number(i)));
        }
    }

    void loaderPhotos_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QSize>("size");
        const QByteArray hex = makeJpeg(48, 32).toHex();
        // Nine tenths of the digits, rounded down to an even number so that "G0" takes the place
        // of a whole pair. With 1250 digits, 1125 becomes 1124.
        const qsizetype cut = hex.size() * 9 / 10 / 2 * 2;
        QTest::newRow("upper-case hex") << hex.toUpper() << QSize(48, 32);
        QTest::newRow("odd last digit ignored") << hex + "F" << QSize(48, 32);
        // The bad pair comes well after the header, so the photo is still accepted with its full
        // size.
        QTest::newRow("cut by a bad pair") << hex.left(cut) + "G0" + hex.mid(cut) << QSize(48, 32);
        QTest::newRow("no photo") << QByteArray() << QSize();
        // Valid hex whose bytes are no JPEG: the phone loads, its photo stays empty and no error
        // is raised.
        QTest::newRow("not a jpeg") << QByteArray("4142434445") << QSize();
        QTest::newRow("cut inside the header") << hex.left(40) << QSize();
    }

    void loaderPhotos()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QSize, size);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("");
        app.addDataFile(QStringLiteral("phone.txt"), dataFile(u"Название=X"_qs, hex));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QCOMPARE(data->Phones.size(), size_t(1));
        const TJpegPhoto &photo = *data->Phones[0]->Photo;
        QCOMPARE(photo.isEmpty(), size.isEmpty());
        // A photo that was not accepted reports the default QSize(), which is also what its row
        // expects.
        QCOMPARE(photo.size(), size);
        // The loader sets fast decoding for the photos it accepted and leaves empty ones alone.
        QCOMPARE(photo.decodesForSpeed(), !size.isEmpty());
        // Loading a catalogue must not decode any photo; that waits for image().
        QVERIFY(!photo.isDecoded());
        if (!photo.isEmpty())
            QCOMPARE(photo.image().size(), size);
        // The scratch file gets the decoded bytes as they are, even when they are no JPEG and the
        // phone has no photo.
        QCOMPARE(readFile(app.scratchFile()), ini::decodeHex(hex));
    }

    void scratchFileHoldsLastPhonesPhoto_data()
    {
        QTest::addColumn<QByteArray>("last");
        // The first phone's photo is 16x16, so the rows cover a last photo that is larger, one
        // that is smaller and none at all.
        QTest::newRow("last with a larger photo") << makeJpeg(64, 48);
        QTest::newRow("last with a smaller photo") << makeJpeg(4, 4);
        QTest::newRow("last without photo") << QByteArray();
    }

    void scratchFileHoldsLastPhonesPhoto()
    {
        QFETCH(QByteArray, last);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("");
        const QByteArray first = makeJpeg(16, 16);
        // z.txt is written before a.txt, so it can come last only through the loader's own
        // sorting.
        app.addDataFile(QStringLiteral("z.txt"), dataFile(u"Название=Z"_qs, last.toHex()));
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs, first.toHex()));
        const auto data = app.load();
        QCOMPARE(data->Phones.size(), size_t(2));
        // Nothing of the first photo may remain behind a shorter one, and a last phone without a
        // photo leaves the file empty.
        QCOMPARE(readFile(app.scratchFile()), last);
    }

    void missingPriceListEndsLoadingAtFirstPhone()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        const QByteArray jpeg = makeJpeg(8, 8);
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs, jpeg.toHex()));
        app.addDataFile(QStringLiteral("b.txt"), dataFile(u"Название=B"_qs));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, u"File not found"_qs);
        QVERIFY(data->Phones.empty());
        // The first phone's photo reaches the scratch file before its prices are looked up, so the
        // file is there although no phone was kept.
        QCOMPARE(readFile(app.scratchFile()), jpeg);
    }

    // The scratch file serves no phone: where it cannot be made, every phone loads, no later
    // write is tried, and its error is raised once, after the load.
    void blockedScratchFileIsReportedOnceAndTheLoadGoesOn_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("pool") << 0;
    }

    void blockedScratchFileIsReportedOnceAndTheLoadGoesOn()
    {
        QFETCH(int, threads);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("A;1;2;3\n");
        const QByteArray jpeg = makeJpeg(8, 8);
        for (const QString &name : {u"a.txt"_qs, u"b.txt"_qs, u"c.txt"_qs})
            app.addDataFile(name, dataFile(u"Название=A"_qs, jpeg.toHex()));
        // A folder standing at the name cannot be replaced by a file, so making the scratch photo
        // fails with EISDIR.
        QVERIFY(QDir(app.dataDir()).mkdir(QStringLiteral("temp.jpg")));
        QString error;
        bool scratchOnly = false;
        // Created here and not through app.load(), which catches every AppError alike and would
        // hide that this one is a ScratchFileError.
        TdmData data(app.appDir(), false);
        data.LoadThreads = threads;
        try {
            data.DataModuleCreate();
        } catch (const ScratchFileError &e) {
            scratchOnly = true;
            error = e.message();
        }
        QVERIFY(scratchOnly);
        QCOMPARE(error, u"Cannot create file \"%1\". %2"_qs.arg(app.scratchFile(),
                                                                qt_error_string(EISDIR)));
        QCOMPARE(data.Phones.size(), size_t(3));
        // The flag tells this case from an error that cut the catalogue short: all three phones
        // are there.
        QVERIFY(!data.LoadEndedEarly);
        for (const auto &phone : data.Phones) {
            QCOMPARE(phone->Photo->bytes(), jpeg);
            QCOMPARE(GetParamValue(*phone, text::cp("Цена нового")), QByteArray("3"));
        }
    }

    // An error that ends the load still comes with the scratch file's, in one message.
    void blockedScratchFileAndAnEndingErrorAreReportedTogether()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        // No price list is set, so the first phone ends the load, while the folder made next
        // blocks the scratch file.
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs));
        QVERIFY(QDir(app.dataDir()).mkdir(QStringLiteral("temp.jpg")));
        QString error;
        const auto data = app.load(&error);
        // The scratch file's error comes first and the one that ended the load follows on a second
        // line.
        QCOMPARE(error, u"Cannot create file \"%1\". %2\nFile not found"_qs.arg(
                            app.scratchFile(), qt_error_string(EISDIR)));
        QVERIFY(data->Phones.empty());
        QVERIFY(data->LoadEndedEarly);
    }

    // A catalogue large enough for the pool's threads to read far ahead of the phone that fails:
    // whatever the threads, the phones before the failing one are kept in order with their own
    // photos and prices, the error is the failing phone's, and "temp.jpg" holds the photo of
    // the last phone whose photo reached it.
    void loadingKeepsCatalogueOrderOnEveryThreadCount_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("failing"); // the data file that cannot be read, -1 for none
        QTest::addColumn<bool>("priced");
        // One thread, a fixed few and the pool (0), each with the same seven cases.
        for (const int threads : {1, 3, 0}) {
            QTest::addRow("all load, %d threads", threads) << threads << -1 << true;
            QTest::addRow("first fails, %d threads", threads) << threads << 0 << true;
            QTest::addRow("second fails, %d threads", threads) << threads << 1 << true;
            QTest::addRow("middle fails, %d threads", threads) << threads << 150 << true;
            QTest::addRow("last fails, %d threads", threads) << threads << 299 << true;
            QTest::addRow("no price list, %d threads", threads) << threads << -1 << false;
            QTest::addRow("no price list, first fails, %d threads", threads)
                << threads << 0 << false;
        }
    }

    void loadingKeepsCatalogueOrderOnEveryThreadCount()
    {
        QFETCH(int, threads);
        QFETCH(int, failing);
        QFETCH(bool, priced);
        constexpr int count = 300;
        AppFolder app;
        QVERIFY(app.isValid());
        QByteArray prices;
        QList<QByteArray> photos;
        // Padding to four digits makes the order by name the order by number: phone-0002 comes
        // before phone-0010, while "phone-10" would come before "phone-2".
        const auto fileName = [](int i) {
            return u"phone-"_qs + QString::number(i).rightJustified(4, u'0') + u".txt"_qs;
        };
        for (int i = 0; i < count; ++i) {
            const QString model = u"Model "_qs + QString::number(i).rightJustified(4, u'0');
            // Model 7 gets the line "Model 0007;7;u;n". The padding also keeps one model's name
            // from being part of another's, as "Model 1" would be of "Model 10".
            prices += model.toLatin1() + ';' + QByteArray::number(i) + ";u;n\n";
            // Every photo has a size of its own; every seventh is no JPEG at all.
            photos.append(i % 7 == 3 ? "not a photo " + QByteArray::number(i)
                                     : makeJpeg(1 + i % 64, 1 + i / 64));
            // A socket is listed like any data file but cannot be opened, so exactly this phone
            // fails. Its photo is in the list all the same, which keeps the indexes equal to the
            // phone numbers.
            if (i == failing)
                QVERIFY(makeSocket(app.dataDir() + fileName(i)));
            else
                app.addDataFile(fileName(i), dataFile(u"Название="_qs + model, photos[i].toHex()));
        }
        if (priced)
            app.setPriceList(prices);

        QString error;
        const auto data = app.load(&error, threads);
        // Without a price list the load ends at the first phone and keeps none. With number 150
        // failing, phones 0 to 149 stay.
        const int kept = !priced ? 0 : failing < 0 ? count : failing;
        QCOMPARE(int(data->Phones.size()), kept);
        for (int i = 0; i < kept; ++i) {
            const TPhone &phone = *data->Phones[size_t(i)];
            QCOMPARE(text::toScreen(phone.FileName), fileName(i));
            const QString model = u"Model "_qs + QString::number(i).rightJustified(4, u'0');
            QCOMPARE(text::toScreen(phone.ModelName), model);
            QCOMPARE(screenLines(phone.Params), leadingRows(QString::number(i), u"u"_qs, u"n"_qs) +
                                                    QStringList{u"Название="_qs + model});
            // Phones 3, 10, 17 and so on have bytes that are no JPEG, so their photo is empty.
            QCOMPARE(phone.Photo->bytes(), i % 7 == 3 ? QByteArray() : photos[i]);
        }
        // Asked before the missing price list: when phone 0 cannot be read and there is no list
        // either, the read error comes first.
        if (failing >= 0) {
            QVERIFY2(error.contains(fileName(failing)), qPrintable(error));
        } else if (!priced) {
            QCOMPARE(error, u"File not found"_qs);
        } else {
            QCOMPARE(error, QString());
        }
        // The number of the last phone whose photo was written. With 150 failing it is 149; with
        // no price list and every file readable it is 0, as the photo is written before the prices
        // are needed. With phone 0 failing it is -1.
        const int lastReached = failing < 0 ? (priced ? count - 1 : 0) : failing - 1;
        // readFile() gives "<missing>" for a file that does not exist, so -1 means that no scratch
        // file was made at all.
        QCOMPARE(readFile(app.scratchFile()),
                 lastReached < 0 ? QByteArray("<missing>") : photos[lastReached]);
    }

    void emptyOrMissingDataFolderNeedsNoPriceList_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("no folder") << false;
    }

    void emptyOrMissingDataFolderNeedsNoPriceList()
    {
        QFETCH(bool, folderExists);
        AppFolder app;
        QVERIFY(app.isValid());
        if (!folderExists)
            QVERIFY(QDir(app.dataDir()).removeRecursively());
        QString error;
        const auto data = app.load(&error);
        // There is no price list here either, yet that is no error, because it is first needed
        // when there is a phone to price.
        QCOMPARE(error, QString());
        QVERIFY(data->Phones.empty());
    }

    void dataModuleLifecycle()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        TdmData data(app.appDir(), true);
        data.DataModuleCreate();
        QVERIFY(data.DeveloperMode);
        // The data folder is empty, so a phone is put in by hand to give DataModuleDestroy()
        // something to clear.
        data.Phones.push_back(std::make_unique<TPhone>());
        data.DataModuleDestroy();
        QVERIFY(data.Phones.empty());
    }

    // ---- catalogue-check

    void checkToolPrintsCatalogue()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList(cp("Сименс;1;2;3\n"));
        app.addDataFile(QStringLiteral("a.txt"),
                        dataFile(u"Название=Сименс\r\nВес = 90 г"_qs, makeJpeg(30, 20).toHex()));
        // An empty data file still makes a phone, with "-" for its model and no lines of its own.
        app.addDataFile(QStringLiteral("b.txt"), QByteArray());
        QProcess tool;
        // CATALOGUE_CHECK is a macro holding the tool's path as a string literal. The tool gets
        // the program folder as its one argument.
        tool.start(QStringLiteral(CATALOGUE_CHECK), {app.appDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.readAllStandardError(), QByteArray());
        QCOMPARE(tool.exitCode(), 0);
        // The tool prints UTF-8, though the data files and the price list are in code page 1251.
        // The blanks around the equals sign in "Вес = 90 г" are gone by then.
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), u"phones: 2\n"
                                                                  "phone 1: a.txt\n"
                                                                  "  model: Сименс\n"
                                                                  "  photo: 30x20\n"
                                                                  "  param: Фото=\n"
                                                                  "  param: Закупочная цена=1\n"
                                                                  "  param: Цена б/у=2\n"
                                                                  "  param: Цена нового=3\n"
                                                                  "  param: Название=Сименс\n"
                                                                  "  param: Вес=90 г\n"
                                                                  "phone 2: b.txt\n"
                                                                  "  model: -\n"
                                                                  "  photo: none\n"
                                                                  "  param: Фото=\n"
                                                                  "  param: Закупочная цена=____\n"
                                                                  "  param: Цена б/у=____\n"
                                                                  "  param: Цена нового=____\n"_qs);
    }

    void checkToolReportsLoadingError()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs));
        QProcess tool;
        tool.start(QStringLiteral(CATALOGUE_CHECK), {app.appDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        // Even after an error the tool prints the phones it has, here none. The error goes to the
        // other stream and makes the exit code 1, so a script can tell the two apart.
        QCOMPARE(tool.readAllStandardOutput(), QByteArray("phones: 0\n"));
        QCOMPARE(tool.readAllStandardError(), QByteArray("error: File not found\n"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestLoader)
#include "test_loader.moc"
