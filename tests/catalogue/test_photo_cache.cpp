// The bounded cache of decoded photos: what it holds, with the decodes in flight, stays within its
// capacity, the least recently drawn photo leaves first and comes back with the same pixels,
// decoding ahead on its threads gives what decoding on the spot gives, a photo decoded at a
// smaller size is the whole picture at that size, and a photo's new bytes are never served the
// old pixels.

#include "catalogue/Photo.h"
#include "catalogue/PhotoCache.h"
#include "tests/support/JpegMaker.h"

#include <QTest>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Pictures whose headers declare far more pixels than their few bytes hold: the decoded image
// has the declared size, the missing part grey.
std::vector<std::unique_ptr<TJpegPhoto>> largeDeclaredPhotos(int count, int side)
{
    std::vector<std::unique_ptr<TJpegPhoto>> photos;
    for (int i = 0; i < count; ++i) {
        auto photo = std::make_unique<TJpegPhoto>();
        photo->setDecodeForSpeed(true);
        if (!photo->loadFromBytes(withDeclaredSize(makeJpeg(16 + i, 16), side, side)))
            return {};
        photos.push_back(std::move(photo));
    }
    return photos;
}

// The bytes of a decoded square photo: four to a pixel.
qint64 decodedBytes(int side)
{
    return qint64(side) * side * 4;
}

} // namespace

class PhotoCacheTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { PhotoCache::instance().setCapacity(PhotoCache::DefaultCapacity); }

    void holdsNoMoreThanItsCapacity_data()
    {
        QTest::addColumn<int>("kept");
        QTest::newRow("one photo") << 1;
        QTest::newRow("three photos") << 3;
    }

    void holdsNoMoreThanItsCapacity()
    {
        QFETCH(int, kept);
        constexpr int Side = 1500;
        PhotoCache &cache = PhotoCache::instance();
        cache.setCapacity(kept * decodedBytes(Side) + decodedBytes(Side) / 2);
        const auto photos = largeDeclaredPhotos(kept + 3, Side);
        QCOMPARE(int(photos.size()), kept + 3);
        std::vector<QImage> first;
        for (const auto &photo : photos) {
            first.push_back(photo->image());
            QCOMPARE(first.back().size(), QSize(Side, Side));
            QVERIFY(cache.heldBytes() <= cache.capacity());
        }
        // The last ones drawn are held, the first ones gone.
        for (size_t i = 0; i < photos.size(); ++i)
            QCOMPARE(photos[i]->isDecoded(), i + kept >= photos.size());
        // Drawn again, a dropped photo is decoded again to the same pixels and pushes out the
        // least recently drawn one.
        QCOMPARE(photos[0]->image(), first[0]);
        QVERIFY(photos[0]->isDecoded());
        QVERIFY(!photos[photos.size() - size_t(kept)]->isDecoded());
        QVERIFY(cache.heldBytes() <= cache.capacity());
    }

    void leastRecentlyDrawnLeavesFirst()
    {
        constexpr int Side = 600;
        PhotoCache &cache = PhotoCache::instance();
        cache.setCapacity(3 * decodedBytes(Side));
        const auto photos = largeDeclaredPhotos(4, Side);
        QCOMPARE(photos.size(), size_t(4));
        for (int i : {0, 1, 2, 0, 3})
            photos[size_t(i)]->image();
        QVERIFY(photos[0]->isDecoded());
        QVERIFY(!photos[1]->isDecoded());
        QVERIFY(photos[2]->isDecoded());
        QVERIFY(photos[3]->isDecoded());
        // Lowering the capacity drops at once, oldest first.
        cache.setCapacity(decodedBytes(Side));
        QVERIFY(photos[3]->isDecoded());
        QVERIFY(!photos[0]->isDecoded() && !photos[2]->isDecoded());
    }

    // Many large photos queued at once decode on every core, yet the held images and the
    // decodes in flight never pass the bound together: each decode sets its bytes aside first
    // (for a progressive file, libjpeg's coefficients of the whole picture as well).
    void boundHoldsWhileDecoding_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("drawnSide");
        QTest::addColumn<int>("capacityMb"); // room for two or three decodes at a time
        QTest::newRow("whole photos") << int(JpegKind::Rgb) << 1500 << 1500 << 24;
        QTest::newRow("whole progressive photos")
            << int(JpegKind::Progressive) << 1500 << 1500 << 48;
        QTest::newRow("scaled progressive photos")
            << int(JpegKind::Progressive) << 2000 << 120 << 64;
    }

    void boundHoldsWhileDecoding()
    {
        QFETCH(int, kind);
        QFETCH(int, side);
        QFETCH(int, drawnSide);
        QFETCH(int, capacityMb);
        PhotoCache &cache = PhotoCache::instance();
        cache.setCapacity(qint64(capacityMb) << 20);
        cache.resetPeak();
        std::vector<std::unique_ptr<TJpegPhoto>> photos;
        std::vector<TJpegPhoto::Sized> requested;
        const QByteArray jpeg = withDeclaredSize(makeJpeg(32, 32, JpegKind(kind)), side, side);
        for (int i = 0; i < 40; ++i) {
            photos.push_back(std::make_unique<TJpegPhoto>());
            QVERIFY(photos.back()->loadFromBytes(jpeg));
            requested.push_back({photos.back().get(), QSize(drawnSide, drawnSide)});
        }
        TJpegPhoto::prefetch(requested, 1);
        QCOMPARE(photos.back()->image(QSize(drawnSide, drawnSide)).size(),
                 QSize(drawnSide, drawnSide));
        cache.waitForPrefetch();
        QVERIFY2(cache.peakBytes() <= cache.capacity(),
                 qPrintable(QStringLiteral("peak %1 of %2 bytes")
                                .arg(cache.peakBytes())
                                .arg(cache.capacity())));
        QVERIFY(cache.peakBytes() > decodedBytes(drawnSide));
    }

    // A photo drawn smaller than it is decodes at the smallest of libjpeg's fast scales (an
    // eighth, a quarter, a half, the whole) not below the size drawn, then is scaled the rest of
    // the way: the whole picture at that size, close to the
    // full decode scaled down, in every kind of file.
    void decodesAtTheSizeDrawn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<int>("eighths");
        const std::pair<const char *, JpegKind> kinds[] = {{"colour", JpegKind::Rgb},
                                                           {"grey", JpegKind::Grayscale},
                                                           {"CMYK", JpegKind::Cmyk},
                                                           {"progressive", JpegKind::Progressive}};
        for (const auto &[name, kind] : kinds) {
            QTest::addRow("%s, an eighth exactly", name)
                << int(kind) << QSize(800, 600) << QSize(100, 75) << 1;
            QTest::addRow("%s, below an eighth", name)
                << int(kind) << QSize(800, 600) << QSize(84, 63) << 1;
            QTest::addRow("%s, between scales", name)
                << int(kind) << QSize(800, 600) << QSize(390, 292) << 4;
        }
        // The scales between are slower than the next fast one and the scaling after it.
        QTest::newRow("above a half: the whole picture")
            << int(JpegKind::Rgb) << QSize(800, 600) << QSize(700, 525) << 8;
        QTest::newRow("between a quarter and a half")
            << int(JpegKind::Rgb) << QSize(800, 600) << QSize(300, 225) << 4;
        QTest::newRow("tall, just over an eighth")
            << int(JpegKind::Rgb) << QSize(409, 800) << QSize(60, 118) << 2;
        QTest::newRow("almost whole")
            << int(JpegKind::Rgb) << QSize(120, 90) << QSize(119, 89) << 8;
    }

    void decodesAtTheSizeDrawn()
    {
        QFETCH(int, kind);
        QFETCH(QSize, natural);
        QFETCH(QSize, drawn);
        QFETCH(int, eighths);
        QCOMPARE(jpegScaleEighths(natural, drawn), eighths);
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(makeJpeg(natural.width(), natural.height(), JpegKind(kind))));
        const QImage image = photo.image(drawn);
        QCOMPARE(image.size(), drawn);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QVERIFY(photo.isDecoded(drawn));
        QVERIFY(!photo.isDecoded());
        const QImage whole = decodeJpeg(photo.bytes(), false)
                                 .scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 difference = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = whole.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
            }
        }
        QVERIFY2(
            difference <= qint64(drawn.width()) * drawn.height() * 3 * 4,
            qPrintable(QString::number(double(difference) / (drawn.width() * drawn.height()))));
        // The whole size, or a larger one, is the full decode.
        QCOMPARE(photo.image(natural), decodeJpeg(photo.bytes(), false));
        QCOMPARE(photo.image(natural + QSize(1, 1)).size(), natural);
    }

    // Every size of a photo goes when its bytes change; the held bytes come back to what they
    // were.
    void newBytesForgetEverySize()
    {
        PhotoCache &cache = PhotoCache::instance();
        const qint64 before = cache.heldBytes();
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(makeJpeg(160, 120)));
        photo.image();
        photo.image(QSize(40, 30));
        QCOMPARE(cache.heldBytes(), before + 160 * 120 * 4 + 40 * 30 * 4);
        QVERIFY(photo.loadFromBytes(makeJpeg(160, 120)));
        QVERIFY(!photo.isDecoded() && !photo.isDecoded(QSize(40, 30)));
        QCOMPARE(cache.heldBytes(), before);
        // Not held, the pixels are not waited for: they are queued and come later.
        QVERIFY(!photo.decodedImage(QSize(40, 30)));
        cache.waitForPrefetch();
        QCOMPARE(photo.decodedImage(QSize(40, 30))->size(), QSize(40, 30));
    }

    void prefetchGivesWhatDecodingGives_data()
    {
        QTest::addColumn<bool>("drawWhilePrefetching");
        QTest::newRow("prefetched, then drawn") << false;
        QTest::newRow("drawn while prefetching") << true;
    }

    void prefetchGivesWhatDecodingGives()
    {
        QFETCH(bool, drawWhilePrefetching);
        std::vector<std::unique_ptr<TJpegPhoto>> photos;
        std::vector<TJpegPhoto::Sized> requested;
        for (int i = 0; i < 48; ++i) {
            photos.push_back(std::make_unique<TJpegPhoto>());
            photos.back()->setDecodeForSpeed(i % 2 == 0);
            QVERIFY(photos.back()->loadFromBytes(
                makeJpeg(60 + i, 40, i % 3 == 0 ? JpegKind::Progressive : JpegKind::Rgb)));
            requested.push_back({photos.back().get(), photos.back()->size()});
        }
        TJpegPhoto::prefetch(requested, 1);
        if (!drawWhilePrefetching)
            PhotoCache::instance().waitForPrefetch();
        for (const auto &photo : photos) {
            if (!drawWhilePrefetching)
                QVERIFY(photo->isDecoded());
            QCOMPARE(photo->image(), decodeJpeg(photo->bytes(), photo->decodesForSpeed()));
        }
        PhotoCache::instance().waitForPrefetch();
    }

    void newBytesNeverGetOldPixels()
    {
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(makeJpeg(30, 20)));
        QCOMPARE(photo.image().size(), QSize(30, 20));
        TJpegPhoto::prefetch({{&photo, photo.size()}}, 0);
        QVERIFY(photo.loadFromBytes(makeJpeg(50, 10)));
        PhotoCache::instance().waitForPrefetch();
        QCOMPARE(photo.image().size(), QSize(50, 10));
        photo.setDecodeForSpeed(true);
        QCOMPARE(photo.image(), decodeJpeg(photo.bytes(), true));
        photo.clear();
        QVERIFY(photo.image().isNull());
    }

    // Photos made, drawn, prefetched and dropped from several threads at once: every image drawn
    // is its own photo's.
    void threadsShareTheCache()
    {
        PhotoCache::instance().setCapacity(40 * decodedBytes(64));
        const QByteArray jpegs[] = {makeJpeg(64, 64), makeJpeg(64, 48, JpegKind::Grayscale)};
        const QImage expected[] = {decodeJpeg(jpegs[0], false), decodeJpeg(jpegs[1], false)};
        std::vector<std::thread> threads;
        threads.reserve(4);
        std::vector<int> wrong(4, 0);
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                std::vector<std::unique_ptr<TJpegPhoto>> photos;
                for (int round = 0; round < 60; ++round) {
                    const int kind = (round + t) % 2;
                    photos.push_back(std::make_unique<TJpegPhoto>());
                    photos.back()->loadFromBytes(jpegs[kind]);
                    TJpegPhoto::prefetch({{photos.back().get(), QSize(64, 64)}}, round % 3);
                    if (photos.back()->image() != expected[kind])
                        ++wrong[size_t(t)];
                    if (round % 5 == 0)
                        photos.erase(photos.begin());
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        PhotoCache::instance().waitForPrefetch();
        QCOMPARE(wrong, std::vector<int>(4, 0));
        QVERIFY(PhotoCache::instance().heldBytes() <= PhotoCache::instance().capacity());
    }
};

QTEST_GUILESS_MAIN(PhotoCacheTest)
#include "test_photo_cache.moc"
