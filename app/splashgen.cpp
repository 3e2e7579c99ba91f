// Draws the splash window's picture and writes it as a JPEG file: a pale background with a row
// of phone outlines between the title and the contact line. Run by the build.

#include "toolkit/text/Files.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

QImage drawPicture()
{
    // Three bytes per pixel, red, green, blue, without alpha: the layout encodeJpeg passes on
    // unconverted. A new QImage has undefined pixels, so the gradient must fill all of it first.
    QImage image(315, 144, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(255, 255, 255));
    sky.setColorAt(0.45, QColor(226, 236, 248));
    sky.setColorAt(1, QColor(255, 255, 255));
    painter.fillRect(image.rect(), sky);

    // Phones of growing size, standing on a common line.
    const int base = 114;
    int left = 150;
    // Heights run 28, 33, 38, 43, 48 and widths 14, 16, 19, 21, 24, halves rounded down. The left
    // edges fall at 150, 172, 196, 223 and 252, so the row ends at 276, within the ground line
    // from 140 to 310.
    for (int i = 0; i < 5; ++i) {
        const int height = 28 + i * 5;
        const int width = height / 2;
        const QRectF body(left, base - height, width, height);
        painter.setPen(QPen(QColor(120, 140, 170), 1.2));
        painter.setBrush(QColor(196, 210, 232));
        painter.drawRoundedRect(body, 3, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 246, 255));
        painter.drawRect(body.adjusted(2.5, 3, -2.5, -height * 0.55));
        left += width + 8;
    }
    painter.setPen(QPen(QColor(170, 185, 210), 1));
    painter.drawLine(140, base + 1, 310, base + 1);
    return image;
}

// The image encoded as a JPEG file's bytes.
QByteArray encodeJpeg(const QImage &image)
{
    // Given a null buffer, the library allocates the memory itself and leaves its address and size
    // here; the caller has to free it.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = JDIMENSION(image.width());
    compressor.image_height = JDIMENSION(image.height());
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and would overwrite the quality, so this call
    // stands between the two.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 90, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        // Rows are fetched singly because QImage pads each to a multiple of four bytes: 315 pixels
        // fill 945 bytes of 948. Writing a row advances next_scanline.
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(compressor.next_scanline)));
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

} // namespace

// Exits with 2 for a wrong argument count, 1 when the file could not be written and 0 on success.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splashgen OUTPUT.jpg\n");
        return 2;
    }
    if (const auto failure =
            files::replaceFile(QFile::decodeName(argv[1]), encodeJpeg(drawPicture()))) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(failure->reason));
        return 1;
    }
    return 0;
}
