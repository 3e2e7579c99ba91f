#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// A JPEG picture over libjpeg: keeps the file's bytes, reads only the header when loaded and
// decodes the pixels the first time they are asked for, keeping the image afterwards.
class TJpegPhoto {
public:
    // Largest image accepted; a header that declares more counts as invalid.
    static constexpr qint64 MaxPixels = 50'000'000;

    // Empty bytes give an empty photo. Bytes that libjpeg rejects, or a header that declares an
    // absurd size, give an empty photo and false.
    bool loadFromBytes(const QByteArray &jpeg);
    void clear();

    // Decode with the fast integer DCT, one-pass quantisation and ordered dithering.
    void setDecodeForSpeed(bool fast) { m_fast = fast; }
    bool decodesForSpeed() const { return m_fast; }

    bool isEmpty() const { return m_bytes.isEmpty(); }
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    const QByteArray &bytes() const { return m_bytes; }

    // The decoded pixels; decoded on first use. A stream that fails while decoding gives what
    // was decoded up to there (libjpeg fills the rest), or a null image when nothing was.
    const QImage &image() const;
    bool isDecoded() const { return m_decoded; }

private:
    QByteArray m_bytes;
    QSize m_size;
    bool m_fast = false;
    mutable bool m_decoded = false;
    mutable QImage m_image;
};
