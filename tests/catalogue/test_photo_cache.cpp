// The bounded cache of decoded photos: what it holds stays within its capacity, the least
// recently drawn photo leaves first and comes back with the same pixels, decoding ahead on its
// threads gives what decoding on the spot gives, and a photo's new bytes are never served the
// old pixels.

#include "JpegMaker.h"
#include "catalogue/Photo.h"
#include "catalogue/PhotoCache.h"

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
        std::vector<const TJpegPhoto *> requested;
        for (int i = 0; i < 48; ++i) {
            photos.push_back(std::make_unique<TJpegPhoto>());
            photos.back()->setDecodeForSpeed(i % 2 == 0);
            QVERIFY(photos.back()->loadFromBytes(
                makeJpeg(60 + i, 40, i % 3 == 0 ? JpegKind::Progressive : JpegKind::Rgb)));
            requested.push_back(photos.back().get());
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
        TJpegPhoto::prefetch({&photo}, 0);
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
        std::vector<int> wrong(4, 0);
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                std::vector<std::unique_ptr<TJpegPhoto>> photos;
                for (int round = 0; round < 60; ++round) {
                    const int kind = (round + t) % 2;
                    photos.push_back(std::make_unique<TJpegPhoto>());
                    photos.back()->loadFromBytes(jpegs[kind]);
                    TJpegPhoto::prefetch({photos.back().get()}, round % 3);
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
