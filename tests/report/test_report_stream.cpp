/*
 * Takes prepared report documents through their byte stream and checks what comes back. Sheets
 * built with SheetFixture become bytes through saved() and return through append(), appendAll() or
 * load(); describe() then turns pages into text, so whole documents compare as string lists. The
 * refusal tests use the same text from before and after a failing call to show that the document
 * did not change. Pictures get checks of their own, on their bytes, size, ownership and limits,
 * because describe() samples a single pixel of them.
 */
#include "SheetFixture.h"

#include "report/PictureLimits.h"
#include "toolkit/text/Error.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>
#include <sys/resource.h>

using namespace report;

namespace {

// The bytes also serve as a strict comparison: a document that was read and is saved again must
// give the same array.
QByteArray saved(const PreparedDocument &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    document.save(buffer);
    return bytes;
}

// The array is taken by value because QBuffer wants a pointer to one it may change; the caller's
// array stays as it was. An AppError from append() passes through, and the refusal tests rely on
// that.
void appendBytes(PreparedDocument &document, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    document.append(buffer);
}

// Everything a page holds, written out, so that two pages compare as text.
QStringList describe(const PreparedDocument &document)
{
    QStringList out;
    for (const PreparedPage &page : document.pages()) {
        out << u"page %1x%2"_qs.arg(page.size.width()).arg(page.size.height());
        // The key is the colour of the middle pixel, at (50, 65) for a picture of 100 x 130. Size
        // and JPEG bytes are not part of the text, so tests that care about them compare them
        // separately.
        for (const ImageBox &image : page.images)
            out << u"image %1 %2 %3 %4 key %5"_qs.arg(image.rect.x())
                       .arg(image.rect.y())
                       .arg(image.rect.width())
                       .arg(image.rect.height())
                       .arg(image.image.pixel(image.image.width() / 2, image.image.height() / 2));
        for (const TextBox &box : page.boxes) {
            // The style's values are written, not its index. A joined document may number its
            // styles differently from a sheet read alone and must still describe the same.
            const BoxStyle &style = document.styles()[box.style];
            out << u"box %1 %2 %3 %4 %5 %6 %7 %8"_qs.arg(box.rect.x())
                       .arg(box.rect.y())
                       .arg(box.rect.width())
                       .arg(box.rect.height())
                       .arg(style.font.family)
                       .arg(style.font.bold)
                       .arg(style.frameSides.toInt())
                       .arg(style.frameWidth);
            for (int i = box.firstLine; i < box.firstLine + box.lineCount; ++i) {
                const TextLine &line = page.lines[i];
                out << u"  %1 %2 %3"_qs.arg(line.baseline.x())
                           .arg(line.baseline.y())
                           .arg(page.lineText(line));
            }
        }
    }
    return out;
}

// A bold Memo2 gives the sheet a style that plain sheets lack, which lets the joining tests see
// whether equal styles are shared.
QByteArray preparedSheet(int rows, const char *prefix, bool boldValues = false)
{
    SheetFixture sheet;
    sheet.addNumberedRows(rows, prefix);
    sheet.report.findObject<MemoView>("Memo2")->font.bold = boldValues;
    return saved(sheet.prepare());
}

#if !defined(__SANITIZE_ADDRESS__)
// The bytes of the process's data, as the limit on them counts them.
qint64 dataBytes()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The value is given in kB after padding: from "VmData:   1234 kB" the label's 7
        // characters are dropped, 1234 is taken and becomes 1,263,616 bytes.
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return 0;
}
#endif

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and its
// namesake then runs once for each row.
class TestReportStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsEveryPrimitive()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(50);
        // Cyrillic letters, commas and digits in one row, so text that is not plain ASCII has to
        // survive the stream too.
        sheet.addRow("Многофункциональность", "полифонические, 16 тонов, загрузка мелодий");
        const PreparedDocument &document = sheet.prepare();
        QCOMPARE(document.pageCount(), 1);
        PreparedDocument read;
        appendBytes(read, saved(document));
        QCOMPARE(describe(read), describe(document));
        QCOMPARE(read.pages().front().images.front().image.size(), QSize(100, 130));
    }

    void pictureFromJpegKeepsItsBytes()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        QImage photo = SheetFixture::photo(QSize(100, 130));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(photo.save(&buffer, "JPG", 90));
        sheet.report.findObject<PictureView>("Picture1")->setJpeg(jpeg, photo.size());
        const QByteArray bytes = saved(sheet.prepare());
        // Everything besides the JPEG has to fit in less than 4 KiB. The same picture as 32-bit
        // pixels would take 100 x 130 x 4 = 52,000 bytes.
        QVERIFY(bytes.size() < jpeg.size() + 4096);
        PreparedDocument read;
        appendBytes(read, bytes);
        const ImageBox &image = read.pages().front().images.front();
        QCOMPARE(image.jpeg, jpeg);
        QCOMPARE(image.rect, sheet.report.preparedPages().pages().front().images.front().rect);
        QCOMPARE(image.picture().size(), QSize(100, 130));
        // Saving what was read gives the same stream, so the JPEG is not encoded anew on the way.
        QCOMPARE(saved(read), bytes);

        // Joined in memory the picture keeps the saved bytes it points into, also once the
        // arrays it was joined from, and the documents it was moved or copied through, are gone.
        PreparedDocument joined;
        {
            // Building the array from pointer and size makes a deep copy. A plain copy would share
            // its memory with bytes, which lives on, and clearing the vector below would then free
            // nothing.
            std::vector<PackedDocument> sheets{QByteArray(bytes.constData(), bytes.size())};
            PreparedDocument through;
            through.appendAll(sheets);
            sheets.clear();
            joined = PreparedDocument(through);
        }
        QCOMPARE(joined.pages().front().images.front().jpeg, jpeg);
        QCOMPARE(saved(joined), bytes);
    }

    // A picture whose bytes have an owner (a catalogue's photo) is shared, not copied, from the
    // view through the packed sheet to the joined document; saved to a file it is written whole,
    // and a file cannot refer to shared pictures.
    void pictureWithAnOwnerIsSharedUpToTheJoinedDocument()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        const QImage photo = SheetFixture::photo(QSize(100, 130));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(photo.save(&buffer, "JPG", 90));
        auto owner = std::make_shared<const QByteArray>(jpeg);
        // fromRawData() does not copy: the view's array points into owner's bytes and is valid
        // only while they live, so owner is handed over with it.
        sheet.report.findObject<PictureView>("Picture1")
            ->setJpeg(QByteArray::fromRawData(owner->constData(), owner->size()), photo.size(),
                      owner);
        const PreparedDocument prepared = sheet.prepare();
        const QByteArray whole = saved(prepared);

        std::vector<PackedDocument> packed{prepared.packed()};
        QCOMPARE(packed.front().sharedPictures.size(), size_t(1));
        // The packed stream leaves the JPEG out. With a whole of 10,000 bytes and a JPEG of 6,000
        // it would have to stay below 4,064.
        QVERIFY(packed.front().saved.size() + jpeg.size() < whole.size() + 64);
        PreparedDocument joined;
        joined.appendAll(packed);
        const ImageBox &image = joined.pages().front().images.front();
        QCOMPARE(image.jpeg.constData(), owner->constData());
        QCOMPARE(saved(joined), whole);

        PreparedDocument fromFile;
        // Only the stream half of the packed sheet is given here; sharedPictures, which it refers
        // to, stays behind.
        QVERIFY_THROWS_EXCEPTION(AppError, appendBytes(fromFile, packed.front().saved));
        QVERIFY(fromFile.isEmpty());
    }

    // A picture within the limits that the catalogue's photos share is read back; one beyond
    // them leaves its view empty, and the page is still read.
    void pictureWithinTheLimitsIsReadBackAndOneBeyondPrintsEmpty_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("kept");
        // 5001 x 5000 is 25,005,000 pixels, just over 25 million, and is still kept.
        QTest::newRow("over 25 megapixels") << QSize(5001, 5000) << true;
        QTest::newRow("a side over 10,000") << QSize(10001, 100) << true;
        QTest::newRow("the longest side") << QSize(MaxPictureSide, 763) << true;
        // With a height of 1 the pixel count is tiny, so only the rule for the side can refuse
        // this one.
        QTest::newRow("a side too long") << QSize(MaxPictureSide + 1, 1) << false;
        // 7072 x 7071 is 50,006,112 pixels. Both sides are shorter than the 10,001 kept above, so
        // the pixel count alone refuses it.
        QTest::newRow("too many pixels") << QSize(7072, 7071) << false;
    }

    void pictureWithinTheLimitsIsReadBackAndOneBeyondPrintsEmpty()
    {
        QFETCH(QSize, size);
        QFETCH(bool, kept);
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(SheetFixture::photo(QSize(10, 10)).save(&buffer, "JPG"));
        // The view takes the size it is told; the bytes are never decoded here.
        sheet.report.findObject<PictureView>("Picture1")->setJpeg(jpeg, size);
        PreparedDocument read;
        appendBytes(read, saved(sheet.prepare()));
        const std::vector<ImageBox> &images = read.pages().front().images;
        // A refused picture leaves no ImageBox at all, so front() may be used only where one was
        // kept.
        QCOMPARE(images.size(), size_t(kept ? 1 : 0));
        if (kept)
            QCOMPARE(images.front().jpegSize, size);
    }

    // Memory that runs out while a document is read is told as such, not as damage.
    void memoryRunningOutIsNotDamage()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator does not stand a limit on the data size");
#else
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        sheet.report.findObject<PictureView>("Picture1")
            ->setImage(SheetFixture::photo(QSize(4000, 4000)));
        // Saved before the limit is set, so that only the reading has to live with it. At 32 bits
        // a pixel the picture needs 64,000,000 bytes, far more than the 16 MiB left below.
        const QByteArray bytes = saved(sheet.prepare());
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_DATA, &before), 0);
        rlimit tight = before;
        // Allows 16 x 1,048,576 bytes beyond the present use. Only the soft limit is lowered; with
        // the hard one untouched, the process may raise it back.
        tight.rlim_cur = rlim_t(dataBytes() + (qint64(16) << 20));
        QCOMPARE(setrlimit(RLIMIT_DATA, &tight), 0);
        QString message;
        try {
            PreparedDocument read;
            appendBytes(read, bytes);
        } catch (const AppError &error) {
            message = error.message();
        }
        // The limit goes back before the message is compared, because a failed QCOMPARE returns at
        // once and would leave it on the tests that follow. If nothing was thrown, message is
        // empty and the comparison fails.
        QCOMPARE(setrlimit(RLIMIT_DATA, &before), 0);
        QCOMPARE(message, outOfMemoryMessage());
#endif
    }

    void appendAddsPagesInStreamOrderAndClearsNothing()
    {
        const QByteArray first = preparedSheet(70, "Первый");
        const QByteArray second = preparedSheet(3, "Второй", true);
        const QByteArray third = preparedSheet(2, "Третий");

        PreparedDocument joined;
        for (const QByteArray &sheet : {first, second, third})
            appendBytes(joined, sheet);

        QStringList expected;
        for (const QByteArray &sheet : {first, second, third}) {
            PreparedDocument alone;
            appendBytes(alone, sheet);
            expected += describe(alone);
        }
        // The sheet of 70 rows takes two pages, the short ones a page each: 2 + 1 + 1.
        QCOMPARE(joined.pageCount(), 4);
        QCOMPARE(describe(joined), expected);
        QCOMPARE(joined.styles().size(), size_t(2)); // bold names, plain values: shared
    }

    void appendAllJoinsAsAppendingOneByOne()
    {
        const std::vector<QByteArray> sheets{preparedSheet(70, "Первый"),
                                             preparedSheet(3, "Второй", true),
                                             preparedSheet(2, "Третий")};
        PreparedDocument oneByOne;
        // Both documents start with a sheet already in them, so the joining has to fit new pages
        // and styles to existing ones.
        appendBytes(oneByOne, sheets[1]);
        PreparedDocument together;
        appendBytes(together, sheets[1]);
        for (const QByteArray &sheet : sheets)
            appendBytes(oneByOne, sheet);
        std::vector<int> added;
        // The callback receives a running number that starts at 1, not the index of the stream.
        together.appendAll({sheets.begin(), sheets.end()}, [&](int k) { added.push_back(k); });
        QCOMPARE(describe(together), describe(oneByOne));
        QCOMPARE(together.styles().size(), oneByOne.styles().size());
        QCOMPARE(added, std::vector<int>({1, 2, 3}));

        // One damaged stream among them: nothing is added.
        QByteArray damaged = sheets[2];
        damaged.chop(damaged.size() / 2);
        const QStringList before = describe(together);
        // The damaged stream stands between two good ones, so the good one ahead of it must not
        // remain either.
        QVERIFY_THROWS_EXCEPTION(AppError, together.appendAll({sheets[0], damaged, sheets[1]}));
        QCOMPARE(describe(together), before);
    }

    void appendReadsOneDocumentAndStopsAfterIt()
    {
        QBuffer buffer;
        // Two documents lie back to back in one device. The first append() must stop exactly at
        // the first byte of the second, or the next call would begin in the wrong place.
        buffer.setData(preparedSheet(2, "Первый") + preparedSheet(3, "Второй"));
        buffer.open(QIODevice::ReadOnly);
        PreparedDocument document;
        document.append(buffer);
        QVERIFY(!document.find(u"Второй"_qs).isValid());
        document.append(buffer);
        QVERIFY(document.find(u"Второй 03"_qs).isValid());
        QVERIFY(buffer.atEnd());
    }

    void loadReplacesThePages()
    {
        PreparedDocument document;
        appendBytes(document, preparedSheet(70, "Первый"));
        QBuffer buffer;
        buffer.setData(preparedSheet(2, "Второй"));
        buffer.open(QIODevice::ReadOnly);
        document.load(buffer);
        QCOMPARE(document.pageCount(), 1);
        QVERIFY(document.find(u"Второй 02"_qs).isValid());
        QVERIFY(!document.find(u"Первый"_qs).isValid());
    }

    void damagedStreamIsRefusedAndChangesNothing_data()
    {
        const QByteArray good = preparedSheet(3, "Строка");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("foreign") << QByteArray("%PDF-1.4 not a prepared report at all");
        QByteArray futureVersion = good;
        // Overwrites the four bytes at offset 4. Calling data() detaches the copy, so good stays
        // whole for the rows below.
        qToLittleEndian<quint32>(3, futureVersion.data() + 4);
        QTest::newRow("future version") << futureVersion;
        // A cut at 6 falls inside the number at offset 4, one at 12 comes right after the style
        // count at offset 8, and the last one lacks a single byte.
        for (int cut : {6, 12, 40, 200, int(good.size()) / 2, int(good.size()) - 1})
            QTest::addRow("cut at %d", cut) << good.left(cut);
        QByteArray hugeStyleCount = good;
        qToLittleEndian<quint32>(0xffffffff, hugeStyleCount.data() + 8);
        QTest::newRow("huge style count") << hugeStyleCount;
        QByteArray hugeFamily = good;
        qToLittleEndian<quint32>(0x7fffffff, hugeFamily.data() + 12);
        QTest::newRow("huge text length") << hugeFamily;
    }

    void damagedStreamIsRefusedAndChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        PreparedDocument document;
        // The document holds a sheet beforehand, so a refusal has something to spoil. load() would
        // replace these pages on success and must keep them on failure.
        appendBytes(document, preparedSheet(2, "Прежний"));
        const QStringList before = describe(document);
        QVERIFY_THROWS_EXCEPTION(AppError, appendBytes(document, bytes));
        QCOMPARE(describe(document), before);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(AppError, document.load(buffer));
        QCOMPARE(describe(document), before);
    }

    // A stream damaged at random is read or refused, never more.
    void randomDamageIsReadOrRefused()
    {
        const QByteArray good = preparedSheet(4, "Строка");
        // A fixed seed gives the same damage on every run, so a failing round can be repeated.
        QRandomGenerator random(6);
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = good;
            const int changes = 1 + random.bounded(4);
            for (int i = 0; i < changes; ++i) {
                // Most of the stream is pixels; damage the part before them more often.
                const int limit = random.bounded(2) ? 600 : int(bytes.size());
                // A byte may be hit twice or receive the value it had, so a round can leave the
                // stream readable; that is why success is accepted too.
                bytes[random.bounded(limit)] = char(random.bounded(256));
            }
            PreparedDocument document;
            try {
                // Only AppError counts as a refusal; an exception of another type is not caught
                // here and fails the test.
                appendBytes(document, bytes);
            } catch (const AppError &) {
                QVERIFY(document.isEmpty());
            }
        }
    }
};

QTEST_MAIN(TestReportStream)
#include "test_report_stream.moc"
