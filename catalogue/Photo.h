#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A JPEG picture over libjpeg: keeps the file's bytes, reads only the header when loaded and
// decodes the pixels the first time they are asked for, keeping the image afterwards.
class TJpegPhoto {
public:
    // Largest image accepted; a header that declares more counts as invalid.
    static constexpr qint64 MaxPixels = 50'000'000;

    // Empty bytes give an empty photo and true. Bytes that libjpeg rejects, or a header that
    // declares no pixels or more than MaxPixels, give an empty photo and false.
    bool loadFromBytes(const QByteArray &jpeg);
    // The same for a file's content; a file that cannot be read raises AppError naming it.
    bool loadFromFile(const QString &fileName);
    void clear();

    // Decode with the fast integer DCT and without the smoothing steps.
    void setDecodeForSpeed(bool fast) { m_fast = fast; }
    bool decodesForSpeed() const { return m_fast; }

    bool isEmpty() const { return m_bytes.isEmpty(); }
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    const QByteArray &bytes() const { return m_bytes; }

    // The decoded pixels (RGB888 or Grayscale8), decoded on first use. A stream cut short gives
    // what libjpeg makes of it, the missing part grey; a stream that libjpeg gives up on, and an
    // empty photo, give a null image.
    const QImage &image() const;
    bool isDecoded() const { return m_decoded; }

private:
    QByteArray m_bytes;
    QSize m_size;
    bool m_fast = false;
    mutable bool m_decoded = false;
    mutable QImage m_image;
};
