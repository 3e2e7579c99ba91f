// Draws the splash window's picture and writes it as a JPEG file: a pale background with a row
// of phone outlines between the title and the contact line. Run by the build.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <jpeglib.h>
#include <memory>

namespace {

QImage drawPicture()
{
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

bool writeJpeg(const QImage &image, const char *fileName)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(fileName, "wb"), &std::fclose);
    if (!file)
        return false;
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file.get());
    compressor.image_width = JDIMENSION(image.width());
    compressor.image_height = JDIMENSION(image.height());
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 90, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(compressor.next_scanline)));
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splashgen OUTPUT.jpg\n");
        return 2;
    }
    if (!writeJpeg(drawPicture(), argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
