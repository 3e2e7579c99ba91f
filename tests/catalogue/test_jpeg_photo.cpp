// The JPEG photo: what it decodes, at the screen's resolution too, and what it makes of bad,
// truncated and corrupted data.

#include "catalogue/Photo.h"
#include "tests/support/JpegMaker.h"

#include <QRandomGenerator>
#include <QTest>

// The photo is loaded and decoded in two stages: loadFromBytes() accepts or rejects the data and
// learns the size, and the first image() call makes the pixels. The tests check each stage on its
// own.
class TestJpegPhoto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- JPEG photo

    void photoDecodes_data()
    {
        // JpegKind travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QByteArray>("beforeEnd");
        const QRgb red = qRgb(220, 40, 40), grey = qRgb(190, 190, 190);
        QTest::newRow("rgb") << int(JpegKind::Rgb) << false << red << QByteArray();
        QTest::newRow("rgb fast") << int(JpegKind::Rgb) << true << red << QByteArray();
        QTest::newRow("progressive fast")
            << int(JpegKind::Progressive) << true << red << QByteArray();
        QTest::newRow("grayscale fast") << int(JpegKind::Grayscale) << true << grey << QByteArray();
        QTest::newRow("cmyk fast")
            << int(JpegKind::Cmyk) << true << qRgb(240, 10, 10) << QByteArray();
        // The length is given because the bytes contain zeros, and without it QByteArray would
        // stop at the first one.
        QTest::newRow("second frame after the last scan")
            << int(JpegKind::Rgb) << true << red
            << QByteArray("\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00", 13);
    }

    void photoDecodes()
    {
        QFETCH(int, kind);
        QFETCH(bool, fast);
        QFETCH(QRgb, colour);
        QFETCH(QByteArray, beforeEnd);
        // Neither side is a multiple of 8, the JPEG block size (37 = 4 * 8 + 5, 21 = 2 * 8 + 5),
        // so the blocks at the right and bottom edges are only partly used.
        const QByteArray jpeg = makeJpeg(37, 21, JpegKind(kind));
        TJpegPhoto photo;
        // The last two bytes are the end marker, so beforeEnd lands just ahead of it. When it is
        // empty, the joined bytes equal the original.
        QVERIFY(photo.loadFromBytes(jpeg.chopped(2) + beforeEnd + jpeg.right(2)));
        photo.setDecodeForSpeed(fast);
        QCOMPARE(photo.size(), QSize(37, 21));
        // The size is known from loading alone; the pixels wait for the first image() call.
        QVERIFY(!photo.isDecoded());
        const QImage image = photo.image();
        QVERIFY(photo.isDecoded());
        QCOMPARE(image.size(), QSize(37, 21));
        // The middle pixel, away from the partly used blocks at the edges.
        const QColor pixel = image.pixelColor(18, 10);
        const QColor wanted(colour);
        // JPEG is lossy, so each channel may be off by up to 39. For red 220 that accepts 181 to
        // 255, and for green 40 it accepts 1 to 79.
        QVERIFY2(qAbs(pixel.red() - wanted.red()) < 40 &&
                     qAbs(pixel.green() - wanted.green()) < 40 &&
                     qAbs(pixel.blue() - wanted.blue()) < 40,
                 qPrintable(pixel.name()));
        // Drawn again, the same pixels come from the cache.
        QCOMPARE(photo.image().cacheKey(), image.cacheKey());
    }

    // The pixels come decoded in the form the screen draws, the same as libjpeg's plain output
    // converted to it, and opaque in every byte (the screen copies them as they are).
    void photoDecodesIntoScreenPixels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fast");
        for (const bool fast : {false, true}) {
            const char *mode = fast ? " fast" : "";
            QTest::addRow("rgb%s", mode) << int(JpegKind::Rgb) << fast;
            QTest::addRow("progressive%s", mode) << int(JpegKind::Progressive) << fast;
            QTest::addRow("grayscale%s", mode) << int(JpegKind::Grayscale) << fast;
        }
    }

    void photoDecodesIntoScreenPixels()
    {
        QFETCH(int, kind);
        QFETCH(bool, fast);
        const QByteArray jpeg = makeJpeg(45, 27, JpegKind(kind));
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(jpeg));
        photo.setDecodeForSpeed(fast);
        const QImage image = photo.image();
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // The reference is decoded with the same speed setting, as the fast mode may give slightly
        // different pixels.
        QCOMPARE(image, plainDecode(jpeg, fast).convertToFormat(QImage::Format_RGB32));
        // Comparing two RGB32 images leaves the unused top byte out, so the alpha of each pixel is
        // checked by hand.
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(line[x]), 255);
        }
    }

    void photoRejectsBadData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QByteArray jpeg = makeJpeg(16, 16);
        // No bytes at all count as a valid photo that is empty, unlike bytes that are not a JPEG.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not a jpeg") << QByteArray("\xde\xad\xbe\xef") << false;
        QTest::newRow("start marker only") << QByteArray("\xff\xd8") << false;
        QTest::newRow("header cut before the frame") << jpeg.left(30) << false;
        QTest::newRow("zero height") << withDeclaredSize(jpeg, 16, 0) << false;
        // 7072 * 7072 is 50,013,184 pixels, just over the limit, while 7071 * 7071 in the next row
        // is 49,999,041. Only the declared size changes, so no such image is ever built.
        QTest::newRow("over 50 megapixels") << withDeclaredSize(jpeg, 7072, 7072) << false;
        QTest::newRow("just under 50 megapixels") << withDeclaredSize(jpeg, 7071, 7071) << true;
        // 65500 * 763 is 49,976,500 pixels, so this row meets the side limit while staying within
        // the pixel limit. The next row has few pixels and can fail only by its side.
        QTest::newRow("the longest side") << withDeclaredSize(jpeg, 65500, 763) << true;
        QTest::newRow("a side too long") << withDeclaredSize(jpeg, 65501, 1) << false;
        // The padding brings the total to MaxBytes + 1, one byte too many.
        QTest::newRow("more bytes than a page holds")
            << jpeg + QByteArray(TJpegPhoto::MaxBytes - jpeg.size() + 1, '\0') << false;
    }

    void photoRejectsBadData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        TJpegPhoto photo;
        QCOMPARE(photo.loadFromBytes(bytes), accepted);
        // A photo ends up empty in two ways: its data was refused, or there was none. An empty
        // photo gives a null image.
        QCOMPARE(photo.isEmpty(), !accepted || bytes.isEmpty());
        if (photo.isEmpty())
            QVERIFY(photo.image().isNull());
    }

    void truncatedPhotoDecodesWhatItCan_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("kept");
        for (const double kept : {0.5, 0.9}) {
            QTest::addRow("baseline %.1f", kept) << int(JpegKind::Rgb) << kept;
            QTest::addRow("progressive %.1f", kept) << int(JpegKind::Progressive) << kept;
        }
    }

    void truncatedPhotoDecodesWhatItCan()
    {
        QFETCH(int, kind);
        QFETCH(double, kept);
        const QByteArray jpeg = makeJpeg(400, 300, JpegKind(kind));
        TJpegPhoto photo;
        // Both shares leave the header whole, so loading succeeds and the loss shows only in
        // decoding.
        QVERIFY(photo.loadFromBytes(jpeg.left(qsizetype(double(jpeg.size()) * kept))));
        photo.setDecodeForSpeed(true);
        const QImage image = photo.image();
        QCOMPARE(image.size(), QSize(400, 300));
        // A pixel near the top left corner lies in the part that a baseline file stores first, so
        // it should have its red even with half the bytes.
        QVERIFY2(image.pixelColor(10, 10).red() > 180, qPrintable(image.pixelColor(10, 10).name()));
    }

    void corruptedPhotosNeverCrash()
    {
        // The fixed seed gives the same damage on every run, so a failure can be repeated.
        QRandomGenerator random(2006);
        const QByteArray jpegs[] = {makeJpeg(40, 30), makeJpeg(40, 30, JpegKind::Progressive)};
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = jpegs[round % 2];
            // Overwrites 1 to 6 bytes at random places. Writing through operator[] detaches the
            // copy, so the source in jpegs stays whole for later rounds.
            for (int flips = 1 + int(random.bounded(6)); flips > 0; --flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            TJpegPhoto photo;
            if (photo.loadFromBytes(bytes)) {
                // round % 2 picks the kind and round % 4 the mode: rounds 0 and 1 decode fast, 2
                // and 3 do not. Each kind thus meets both modes 100 times.
                photo.setDecodeForSpeed(round % 4 < 2);
                const QImage image = photo.image();
                // Damaged data may give no image, but an image that does come must have the size
                // loading announced.
                QVERIFY(image.isNull() || image.size() == photo.size());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestJpegPhoto)
#include "test_jpeg_photo.moc"
