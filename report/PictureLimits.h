#pragma once

// The largest picture a prepared page holds. Saved pages are read back within these limits (a
// stream that declares more is damaged), a picture view given more shows no picture, and the
// catalogue accepts no photo beyond them, so every photo the program shows also prints.

#include <QSize>
#include <QtGlobal>

namespace report {

// A side of at most JPEG's own largest, 65,500 pixels.
inline constexpr int MaxPictureSide = 65'500;
inline constexpr qint64 MaxPicturePixels = 50'000'000;
// The bytes of a picture kept as a JPEG file.
inline constexpr qint64 MaxPictureJpegBytes = 64 * 1024 * 1024;

// Whether a picture of this size, kept in jpegBytes bytes of JPEG (0 for pixels), fits a page.
constexpr bool fitsPreparedPage(QSize size, qint64 jpegBytes)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaxPictureSide &&
           size.height() <= MaxPictureSide &&
           qint64(size.width()) * size.height() <= MaxPicturePixels &&
           jpegBytes <= MaxPictureJpegBytes;
}

} // namespace report
