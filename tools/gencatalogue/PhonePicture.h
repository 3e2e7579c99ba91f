#pragma once

// The phones' photos: a phone drawn with QPainter in its own shape and colour, and photos of
// about a given size for the benchmark catalogues.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

class Random;

enum class BodyShape { Bar, Flip, Slider, Pda };

struct PhoneLook {
    BodyShape shape = BodyShape::Bar;
    QColor body{Qt::darkGray};
    QColor wallpaper{Qt::blue};
    bool antenna = false;
    bool roundKeys = false;
    qreal cornerRadius = 8;
};

// The drawings are made for photos of 100 × 130 pixels; other sizes stretch them.
inline constexpr QSize photoSize(100, 130);

// A photo of the phone on a light background.
QImage drawPhone(const PhoneLook &look, const QSize &size = photoSize);

PhoneLook randomLook(Random &random);

// The image as a JPEG file, through Qt's JPEG writer. Throws AppError when it fails.
QByteArray jpegBytes(const QImage &image, int quality = 85);

// Photos of about a given number of bytes: phone pictures with pixel noise, the noise and the
// image size tuned once when the maker is built. Given a size, the photos have that size and only
// the noise is tuned (within its range: a large picture may stay above the bytes asked for).
class NoisyPhotoMaker {
public:
    explicit NoisyPhotoMaker(int targetBytes, QSize fixedSize = {});
    QByteArray make(Random &random) const;

    QSize imageSize() const { return m_size; }

private:
    QSize m_size = photoSize;
    int m_amplitude = 0;
};
