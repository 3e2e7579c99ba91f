// The PDF writer, read back by poppler's tools and by its own cross reference table: pages and
// their sizes, the text, the photos' JPEG bytes, the look against the painted page, and failed
// writes.

#include "SheetFixture.h"

#include "report/Painting.h"
#include "report/PdfWriter.h"
#include "report/TextLayout.h"
#include "tests/support/JpegMaker.h"
#include "toolkit/text/Error.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace Qt::StringLiterals;

namespace {

// Runs one tool to its end and returns what it wrote to standard output. A missing tool, a run
// longer than a minute or a non-zero exit code goes to qFatal, which ends the whole test program
// and not just the current test.
QByteArray run(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s is not installed: scripts/deps installs poppler-utils", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// Whole points, 595 by 842, which are the numbers pdfinfo is expected to print for the page.
QSizeF a4()
{
    return QPageSize(QPageSize::A4).sizePoints();
}

// A page with one framed text box holding the given lines, one under the other.
PreparedPage &addTextPage(PreparedDocument &document, const QSizeF &size, const QStringList &lines,
                          bool bold = false)
{
    Font font;
    font.bold = bold;
    const int style = document.styleIndex({font, AllFrameSides, 0.5, Qt::black});
    PreparedPage &page = document.addPage(size);
    std::vector<QPointF> baselines;
    std::vector<QString> texts;
    for (int i = 0; i < lines.size(); ++i) {
        // The box starts at 48 and the first baseline lies 12 points below that, the next ones 14
        // points apart. Two lines have baselines at 60 and 74 in a box that is 36 high and ends at
        // 84.
        baselines.emplace_back(40, 60 + 14 * i);
        texts.push_back(lines[i]);
    }
    page.addTextBox(QRectF(36, 48, size.width() - 72, 14 * lines.size() + 8), style, baselines,
                    texts);
    return page;
}

// Every object the cross reference table names starts at its offset, and the table is where
// startxref says.
void verifyCrossReference(const QByteArray &pdf)
{
    // Searches from the end, since the last startxref is the one that counts. A failed QVERIFY
    // leaves only this helper; the calling test is marked as failed but runs on.
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    QVERIFY(startxref > 0);
    // Ten is the length of the word startxref with its line end, so the cut begins at the digits
    // of the offset.
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').front().toLongLong();
    QVERIFY(pdf.mid(xref).startsWith("xref\n0 "));
    // Five skips the word xref and its line end. Then header[0] is the line with the first object
    // number and the count, and the entries follow.
    const QList<QByteArray> header = pdf.mid(xref + 5).split('\n');
    // The count takes in object 0, the head of the free list: a line "0 7" stands for objects 1 to
    // 6 in use.
    const int count = header[0].split(' ')[1].toInt();
    QVERIFY(count > 1);
    QVERIFY(pdf.contains("trailer\n<</Size " + QByteArray::number(count)));
    for (int object = 1; object < count; ++object) {
        // Object 0 has header[1], so object 1 is found in header[2].
        const QByteArray &entry = header[1 + object];
        QCOMPARE(entry.size(), 19); // the twentieth byte was the line end split on
        // An entry opens with the byte offset as ten digits padded with zeros, and the object must
        // start exactly there.
        const qsizetype offset = entry.left(10).toLongLong();
        QVERIFY2(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n"),
                 entry.constData());
    }
}

// Writes to memory, for tests that look at the bytes themselves. The tests that hand a file to a
// tool go through write instead.
QByteArray writtenPdf(const PreparedDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePdf(document, buffer);
    return buffer.data();
}

// Accepts the first bytes it is given and then fails every write.
class FailingDevice final : public QIODevice {
public:
    explicit FailingDevice(qint64 accepted)
        : m_accepted(accepted)
    {
        // Opened here, so that a refused write comes from writeData and not from a device that was
        // never open.
        open(QIODevice::WriteOnly);
    }

protected:
    // QIODevice declares this pure virtual, so it has to exist although the device is only written
    // to.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        // A write that would pass the limit is refused whole and not counted. With a limit of 0
        // the first byte already fails.
        if (m_written + size > m_accepted)
            return -1;
        m_written += size;
        return size;
    }

private:
    qint64 m_accepted;
    qint64 m_written = 0;
};

QImage noise(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels at every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = random.generate() | 0xff000000;
    }
    return image;
}

// The pixels with ink in one picture, and those of them without ink near them in the other.
std::pair<qint64, qint64> unmatchedInk(const QImage &one, const QImage &other)
{
    // Gray levels run from 0 for black to 255 for white, and anything darker than this counts as
    // ink. Both pictures must be Grayscale8 with one byte a pixel, and of the same size.
    constexpr int Ink = 160;
    qint64 inked = 0;
    qint64 unmatched = 0;
    // The outermost pixels are left out, so that the three by three neighbourhood searched below
    // never leaves the picture.
    for (int y = 1; y + 1 < one.height(); ++y) {
        for (int x = 1; x + 1 < one.width(); ++x) {
            if (one.constScanLine(y)[x] >= Ink)
                continue;
            ++inked;
            bool matched = false;
            // Looks at the pixel itself and its eight neighbours and stops at the first one with
            // ink.
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = other.constScanLine(y + dy)[x + dx] < Ink;
            }
            unmatched += !matched;
        }
    }
    return {inked, unmatched};
}

// Weighs each pixel by its darkness, white as 0 and black as 255, so half-covered edge pixels
// count in part. This catches a slightly heavier stroke, which the neighbour search of
// unmatchedInk lets pass.
qint64 totalInk(const QImage &picture)
{
    qint64 ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ink += 255 - picture.constScanLine(y)[x];
    }
    return ink;
}

} // namespace

// Each test builds a PreparedDocument by hand or from a SheetFixture, writes it and checks what
// outside tools find in the file. One object serves all the tests, so they share the temporary
// directory, and a later data row overwrites the file of the one before.
class TestPdfWriter : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Returns the full path, so that a call can stand directly in a tool's argument list.
    QString write(const PreparedDocument &document, const QString &name)
    {
        QString file = m_dir.filePath(name);
        writePdf(document, file);
        return file;
    }

    // Compares the first page only. The caller says how many inked pixels the page must have at
    // least, and by how many percent the total ink may differ.
    void verifySameLook(const PreparedDocument &document, qint64 leastInk, int inkPercent = 5)
    {
        constexpr int Dpi = 200;
        const QString file = write(document, u"look.pdf"_s);
        const QString prefix = m_dir.filePath(u"look"_s);
        // With -singlefile no page number is added to the name, and -gray makes the output a .pgm
        // file; the name read below depends on both.
        run(u"pdftoppm"_s, {u"-r"_s, QString::number(Dpi), u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                            u"-gray"_s, u"-singlefile"_s, file, prefix});
        const QImage fromPdf =
            QImage(prefix + u".pgm"_s).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!fromPdf.isNull());

        // Takes its size from the rasterised page, so the two pictures can be compared pixel by
        // pixel.
        QImage painted(fromPdf.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is converted and replaced; an
            // image must not be exchanged under an active painter.
            QPainter painter(&painted);
            // Turns the points that pages are measured in into pixels at the tool's resolution.
            painter.scale(Dpi / PointsPerInch, Dpi / PointsPerInch);
            paintPage(painter, document, 0);
        }
        painted = painted.convertToFormat(QImage::Format_Grayscale8);
        // Every inked pixel of one picture has ink at most a pixel away in the other, which
        // leaves room for the two ways of antialiasing; a glyph, a line or a photo missing or
        // out of place by a pixel or more does not.
        for (const bool fromThePainted : {true, false}) {
            const auto [inked, unmatched] =
                fromThePainted ? unmatchedInk(painted, fromPdf) : unmatchedInk(fromPdf, painted);
            // Two blank pictures would agree perfectly, so enough ink is demanded first.
            QVERIFY(inked > leastInk);
            // Fewer than one inked pixel in a thousand may lack a partner: of 50,000 inked pixels
            // 49 may, 50 may not.
            QVERIFY2(unmatched * 1000 < inked, qPrintable(u"%1 of %2"_s.arg(unmatched).arg(inked)));
        }
        // Lines of another width, or text of another weight, change the amount of ink.
        const qint64 paintedInk = totalInk(painted);
        const qint64 pdfInk = totalInk(fromPdf);
        // Kept in whole numbers by multiplying instead of dividing. At 5 percent and 1,000,000 of
        // painted ink, a difference of 49,999 passes and 50,000 fails.
        QVERIFY2(std::abs(paintedInk - pdfInk) * 100 < inkPercent * paintedInk,
                 qPrintable(u"%1 against %2"_s.arg(pdfInk).arg(paintedInk)));
    }

private Q_SLOTS:
    void pagesKeepTheirSizesAndTheTableHoldsEveryObject()
    {
        PreparedDocument document;
        addTextPage(document, a4(), {u"portrait"_s});
        // The same sheet with width and height exchanged, so a writer using one size for every
        // page would be caught.
        addTextPage(document, a4().transposed(), {u"landscape"_s});
        addTextPage(document, QPageSize(QPageSize::A5).sizePoints(), {u"a5"_s});
        const QByteArray pdf = writtenPdf(document);
        verifyCrossReference(pdf);

        const QString file = write(document, u"sizes.pdf"_s);
        // Given a last page, pdfinfo prints one size line for each page instead of a single one
        // for the document.
        const QString info = QString::fromUtf8(run(u"pdfinfo"_s, {u"-l"_s, u"3"_s, file}));
        QVERIFY(info.contains(QRegularExpression(u"Pages: +3\n"_s)));
        QVERIFY2(info.contains(QRegularExpression(u"Page +1 size: +595 x 842 pts"_s)),
                 qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(u"Page +2 size: +842 x 595 pts"_s)));
        QVERIFY(info.contains(QRegularExpression(u"Page +3 size: +420 x 595 pts"_s)));
        QVERIFY(info.contains(QRegularExpression(u"Creator: +Кантелион\n"_s)));
    }

    void anEmptyDocumentIsOneBlankPage()
    {
        // A document without pages must still give a file whose table is sound and which pdfinfo
        // can open.
        const QByteArray pdf = writtenPdf(PreparedDocument());
        verifyCrossReference(pdf);
        const QString info =
            QString::fromUtf8(run(u"pdfinfo"_s, {write(PreparedDocument(), u"empty.pdf"_s)}));
        QVERIFY(info.contains(QRegularExpression(u"Pages: +1\n"_s)));
    }

    void textReadsBack_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Cyrillic") << u"Время работы в режиме разговора: 4 ч."_s << false;
        QTest::newRow("bold") << u"Телефонная книга"_s << true;
        // Fonts may draw pairs such as ffi or fl as one glyph, yet the text must come back as
        // single letters.
        QTest::newRow("ligature pairs") << u"office affine fluffy fjord"_s << false;
        QString ascii;
        // Starts after the space, so the 94 characters form one unbroken word and trimming the
        // text read back cannot shorten it.
        for (char c = '!'; c <= '~'; ++c)
            ascii += QLatin1Char(c);
        // Every printable ASCII character: their glyph numbers take in the bytes a PDF string
        // must escape.
        QTest::newRow("ASCII") << ascii << false;
        QTest::newRow("no-break space and signs") << u"5\u00a0г. № 1 — «да»"_s << false;
    }

    void textReadsBack()
    {
        QFETCH(QString, line);
        QFETCH(bool, bold);
        PreparedDocument document;
        addTextPage(document, a4(), {line}, bold);
        const QString file = write(document, u"text.pdf"_s);
        const QString text =
            QString::fromUtf8(run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s}));
        QString expected = line;
        // Both strings get plain spaces, so the test accepts either kind of space for a no-break
        // one.
        expected.replace(u'\u00a0', u' ');
        // Also drops the form feed that pdftotext writes at the end of a page.
        QString read = text.trimmed();
        read.replace(u'\u00a0', u' ');
        QCOMPARE(read, expected);
    }

    // The pages are written in groups side by side; faces and photos first used late in the
    // document, in a later group, still come out in page order, and the file is the same at
    // every write.
    void pagesOfManyGroupsReadBackInOrder()
    {
        PreparedDocument document;
        const QByteArray jpeg = makeJpeg(40, 30);
        for (int i = 0; i < 150; ++i) {
            // Bold first appears on the page with index 100 and again on 140, so two late pages
            // need the same second face.
            PreparedPage &page =
                addTextPage(document, a4(), {u"Страница %1"_s.arg(i + 1)}, i == 100 || i == 140);
            // Three pages far into the document carry the same JPEG bytes, two of them next to
            // each other and one much later.
            if (i == 90 || i == 91 || i == 130)
                page.images.push_back({QRectF(100, 300, 80, 60), QImage(), jpeg, QSize(40, 30)});
        }
        const QByteArray pdf = writtenPdf(document);
        verifyCrossReference(pdf);
        // Byte for byte: a time stamp, or numbering that depended on which group finished first,
        // would fail here.
        QCOMPARE(writtenPdf(document), pdf);
        // The three uses of the photo must share one image object, even across groups.
        QCOMPARE(pdf.count("/Subtype/Image"), 1);
        const QString file = write(document, u"groups.pdf"_s);
        const QStringList pages =
            QString::fromUtf8(run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s}))
                .split(u'\f');
        // The form feed after the last page leaves one more piece at the end of the list, which
        // the loop does not look at.
        for (int i = 0; i < 150; ++i)
            QCOMPARE(pages[i].trimmed(), u"Страница %1"_s.arg(i + 1));
        const QString fonts = QString::fromUtf8(run(u"pdffonts"_s, {file}));
        // One line with Bold means that both bold pages refer to a single embedded face.
        QCOMPARE(fonts.count(u"Bold"_s), 1);
    }

    void fontsAreEmbeddedSubsets()
    {
        PreparedDocument document;
        addTextPage(document, a4(), {u"обычный"_s});
        addTextPage(document, a4(), {u"жирный"_s}, true);
        const QString fonts = QString::fromUtf8(run(u"pdffonts"_s, {write(document, u"f.pdf"_s)}));
        // The first two lines are the tool's heading and the rule under it.
        const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 2);
        for (const QString &font : lines) {
            // A subset's name begins with six capital letters and a plus sign, as the PDF standard
            // lays down.
            QVERIFY2(font.contains(QRegularExpression(u"^[A-Z]{6}\\+Liberation"_s)),
                     qPrintable(font));
            QVERIFY2(font.contains(u"CID TrueType"_s), qPrintable(font));
            // The three columns say that the font is embedded, is a subset and has a map back to
            // Unicode.
            QVERIFY2(font.contains(QRegularExpression(u" yes +yes +yes "_s)), qPrintable(font));
        }
        // Exactly one of the two is bold, whichever is listed first.
        QVERIFY(lines[0].contains(u"Bold"_s) != lines[1].contains(u"Bold"_s));
    }

    void photosKeepTheirJpegBytes_data()
    {
        QTest::addColumn<JpegKind>("kind");
        QTest::addColumn<QString>("color");
        QTest::newRow("RGB") << JpegKind::Rgb << u"rgb"_s;
        QTest::newRow("progressive") << JpegKind::Progressive << u"rgb"_s;
        QTest::newRow("grayscale") << JpegKind::Grayscale << u"gray"_s;
        QTest::newRow("CMYK") << JpegKind::Cmyk << u"cmyk"_s;
    }

    void photosKeepTheirJpegBytes()
    {
        QFETCH(JpegKind, kind);
        QFETCH(QString, color);
        const QByteArray jpeg = makeJpeg(60, 80, kind);
        PreparedDocument document;
        // Both pages get the same bytes but an image entry each, so the tool lists two uses.
        for (int i = 0; i < 2; ++i) { // the same photo on two pages is stored once
            PreparedPage &page = document.addPage(a4());
            page.images.push_back({QRectF(100, 100, 60, 80), QImage(), jpeg, QSize(60, 80)});
        }
        const QString file = write(document, u"photo.pdf"_s);
        const QStringList listed = QString::fromUtf8(run(u"pdfimages"_s, {u"-list"_s, file}))
                                       .split(u'\n', Qt::SkipEmptyParts)
                                       .mid(2);
        QCOMPARE(listed.size(), 2);
        // Captures the page, the colour space and the object number. The fixed parts in between
        // demand 60 by 80 pixels, 8 bits and JPEG encoding.
        const QRegularExpression columns(u"^ *(\\d+) +\\d+ +image +60 +80 +(\\w+) +\\d+ +8 +jpeg "
                                         u"+\\w+ +(\\d+) "_s);
        const auto first = columns.match(listed[0]);
        const auto second = columns.match(listed[1]);
        QVERIFY2(first.hasMatch(), qPrintable(listed[0]));
        QVERIFY2(second.hasMatch(), qPrintable(listed[1]));
        QCOMPARE(first.captured(2), color);
        QCOMPARE(second.captured(3), first.captured(3)); // one object

        const QString prefix = m_dir.filePath(u"extracted"_s);
        // With -j the tool saves JPEG data as it is stored. Only the first page is asked for, so
        // the photo lands in the file numbered 000.
        run(u"pdfimages"_s, {u"-j"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, file, prefix});
        QFile extracted(prefix + u"-000.jpg"_s);
        QVERIFY(extracted.open(QIODevice::ReadOnly));
        // Equal bytes prove that the photo was not decoded and compressed again, which would
        // change them.
        QCOMPARE(extracted.readAll(), jpeg);
    }

    void aPictureWithoutJpegBytesKeepsItsPixels()
    {
        QImage picture(8, 4, QImage::Format_ARGB32);
        picture.fill(QColor(20, 120, 220));
        picture.setPixelColor(0, 0, QColor(0, 0, 0, 0)); // transparent: the paper shows
        PreparedDocument document;
        // The empty byte array and size leave the writer nothing but the QImage to work from.
        document.addPage(a4()).images.push_back({QRectF(10, 10, 80, 40), picture, {}, {}});
        const QString file = write(document, u"bitmap.pdf"_s);
        const QString prefix = m_dir.filePath(u"bitmap"_s);
        run(u"pdfimages"_s, {u"-png"_s, file, prefix});
        const QImage extracted(prefix + u"-000.png"_s);
        QCOMPARE(extracted.size(), picture.size());
        QCOMPARE(extracted.pixelColor(3, 2), QColor(20, 120, 220));
        // The transparent pixel must be white in the stored picture itself, not only once a viewer
        // has blended it with the page.
        QCOMPARE(extracted.pixelColor(0, 0), QColor(Qt::white));
    }

    // The sheet rasterised from the PDF and painted by paintPage agree but for the edges of
    // antialiased shapes.
    void looksLikeThePaintedPage()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(20, "Время работы");
        // Brackets and backslashes have a meaning of their own inside PDF strings, and the long
        // name has to wrap and hyphenate.
        sheet.addRow("Очень длинное название характеристики", "значение со скобками (x) \\ y");
        verifySameLook(sheet.prepare(), 10'000);
    }

    // A face without TrueType outlines cannot be embedded as one: its glyphs are filled outlines
    // in their places.
    void glyphsOfOtherFontsAreDrawnAsOutlines()
    {
        const QString family = u"URW Gothic"_s; // CFF outlines, from fonts-urw-base35
        // Without such a font there is nothing to test, so the test is skipped and not failed.
        if (!QFontDatabase::hasFamily(family))
            QSKIP("no font with CFF outlines installed");
        Font font;
        font.family = family;
        font.pointSize = 14;
        PreparedDocument document;
        // No frame sides and a zero width, so the glyphs are the only ink on the page.
        const int style = document.styleIndex({font, {}, 0, Qt::black});
        document.addPage(a4()).addTextBox(QRectF(36, 40, 400, 60), style,
                                          {QPointF(40, 60), QPointF(40, 80)},
                                          {u"Outlines of CFF glyphs"_s, u"Контуры глифов"_s});
        // Filled outlines come out a little heavier than the same glyphs drawn as text.
        verifySameLook(document, 2'000, 25);
        // Only the two heading lines are left, so the file contains no font at all.
        QVERIFY(run(u"pdffonts"_s, {write(document, u"outlines.pdf"_s)}).count('\n') == 2);
    }

    void failedWritesSayTheDocumentWasNotWritten_data()
    {
        QTest::addColumn<qint64>("accepted");
        // Fails at the very first write, while the other row lets the writer get well into the
        // pixels before the device gives up.
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("cut off after a megabyte") << qint64(1 << 20);
    }

    void failedWritesSayTheDocumentWasNotWritten()
    {
        QFETCH(qint64, accepted);
        PreparedDocument document;
        // At three bytes a pixel the pictures hold 480,000, 481,200 and 482,400 bytes, together
        // 1,443,600 and so beyond the 1,048,576 the device accepts. The widths differ so that no
        // two pictures are equal and could be stored once.
        for (int i = 0; i < 3; ++i) // more than a megabyte of pixels that do not compress
            document.addPage(a4()).images.push_back(
                {QRectF(0, 0, 500, 500), noise(QSize(400 + i, 400)), {}, {}});
        addTextPage(document, a4(), {u"последняя страница"_s});
        FailingDevice device(accepted);
        // QFAIL leaves the test, so it is reached only when writePdf returns without throwing.
        try {
            writePdf(document, device);
            QFAIL("the failed write went unnoticed");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), u"Не удалось записать документ PDF."_s);
        }
        // A buffer that was never opened takes no bytes, and that must end in the same kind of
        // exception as a write that fails midway.
        QBuffer closed;
        QVERIFY_THROWS_EXCEPTION(AppError, writePdf(document, closed));
    }
};

// Supplies the main function and the application object that fonts and painting need. The moc file
// is included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestPdfWriter)
#include "test_pdf_writer.moc"
