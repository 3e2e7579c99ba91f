#pragma once

#include "catalogue/BlockMemory.h"
#include "catalogue/PhotoCache.h"
#include "report/PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// A JPEG picture over libjpeg: keeps the file's bytes, reads only the header when loaded and
// decodes the pixels when they are asked for. The decoded pixels live in the bounded photo cache
// (PhotoCache), which drops the least recently drawn photos and decodes them again when needed.
class TJpegPhoto {
public:
    TJpegPhoto() = default;
    ~TJpegPhoto();
    TJpegPhoto(const TJpegPhoto &) = delete;
    TJpegPhoto &operator=(const TJpegPhoto &) = delete;

    // The largest photo accepted: what a printed page holds, so that every photo shown also
    // prints. A header that declares more, or more bytes than MaxBytes, counts as invalid.
    static constexpr int MaxSide = report::MaxPictureSide;
    static constexpr qint64 MaxPixels = report::MaxPicturePixels;
    static constexpr qint64 MaxBytes = report::MaxPictureJpegBytes;
    static bool isAcceptedSize(QSize size) { return report::fitsPreparedPage(size, 0); }

    // Empty bytes give an empty photo and true. Bytes that libjpeg rejects, more than MaxBytes,
    // or a header that declares no pixels or a size beyond the limits above give an empty
    // photo and false.
    bool loadFromBytes(const QByteArray &jpeg);
    // The same for bytes that keep their own memory, which are shared, not copied.
    bool loadFromBytes(catalogue::SharedBytes jpeg);
    // The same for a file's content; a file that cannot be read raises AppError naming it.
    bool loadFromFile(const QString &fileName);
    void clear();

    // Decode with the fast integer DCT and without the smoothing steps.
    void setDecodeForSpeed(bool fast);
    bool decodesForSpeed() const { return m_fast; }

    bool isEmpty() const { return m_bytes.isEmpty(); }
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    // Valid as long as the photo holds them.
    QByteArrayView bytes() const { return m_bytes.view(); }
    // The bytes with what keeps them, to share them beyond the photo's life.
    const catalogue::SharedBytes &sharedBytes() const { return m_bytes; }

    // The photo at a size of pixels to draw: its own size, or a smaller one (of about the same
    // shape), which libjpeg decodes at the smallest of its fast scales (1/8, 1/4, 1/2, whole)
    // that is not smaller, and which is then scaled down the rest of the way with smooth
    // filtering. A size
    // larger than the photo's, or empty, stands for the photo's own size.
    struct Sized {
        const TJpegPhoto *photo;
        QSize pixels;
    };

    // The decoded pixels (RGB32, the form the screen draws) at the photo's own size or at the
    // given size, from the cache or decoded now, and counted as drawn now. A stream cut short
    // gives what libjpeg makes of it, the missing part grey; a stream that libjpeg gives up on,
    // and an empty photo, give a null image.
    QImage image() const;
    QImage image(QSize pixels) const;
    // The same when the cache holds them, without waiting: nothing while they are still to be
    // decoded (they are then queued ahead of everything else, PhotoCache::DrawnNow).
    std::optional<QImage> decodedImage(QSize pixels) const;
    // The largest decoded pixels the cache holds of the photo at any size; a null image when it
    // holds none.
    QImage decodedAtAnySize() const;
    // Whether the cache holds the decoded pixels now.
    bool isDecoded() const;
    bool isDecoded(QSize pixels) const;
    // Whether the cache holds the pixels, or is decoding them or has them queued.
    bool isDecodedOrQueued(QSize pixels) const;
    // Has the photos decoded ahead on the cache's threads, a higher priority first.
    static void prefetch(const std::vector<Sized> &photos, int priority);

private:
    void forgetDecoded();
    // The cache's request for the photo at pixels (a valid size, at most the photo's own).
    PhotoCache::Request request(QSize pixels) const;
    QSize decodedSize(QSize pixels) const;

    catalogue::SharedBytes m_bytes;
    QSize m_size;
    // What libjpeg holds of the whole picture while it decodes a progressive file (its DCT
    // coefficients); 0 for files of one scan, which it decodes a row of blocks at a time.
    qint64 m_coefficientBytes = 0;
    bool m_fast = false;
    quint64 m_id = 0; // the cache's number for the bytes and the mode; 0 while empty
};
