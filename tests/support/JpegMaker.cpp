#include "tests/support/JpegMaker.h"

#include <QBuffer>

#include <cstdlib>
#include <vector>

namespace {

int componentsOf(JpegKind kind)
{
    switch (kind) {
    case JpegKind::Grayscale:
        return 1;
    case JpegKind::Cmyk:
        return 4;
    default:
        return 3;
    }
}

void fillPixel(JpegKind kind, int x, int y, JSAMPLE *pixel)
{
    const int noise = (x * 7 + y * 13) % 24;
    switch (kind) {
    case JpegKind::Grayscale:
        pixel[0] = JSAMPLE(200 - noise);
        break;
    case JpegKind::Cmyk: // Adobe's inverted form: 255 is no ink; full magenta and yellow
        pixel[0] = JSAMPLE(255 - noise);
        pixel[1] = JSAMPLE(noise);
        pixel[2] = JSAMPLE(noise);
        pixel[3] = 255;
        break;
    default:
        pixel[0] = JSAMPLE(230 - noise);
        pixel[1] = JSAMPLE(30 + noise);
        pixel[2] = JSAMPLE(30 + noise);
        break;
    }
}

J_COLOR_SPACE spaceOf(JpegKind kind)
{
    switch (kind) {
    case JpegKind::Grayscale:
        return JCS_GRAYSCALE;
    case JpegKind::Cmyk:
        return JCS_CMYK;
    default:
        return JCS_RGB;
    }
}

} // namespace

QByteArray makeJpeg(int width, int height, JpegKind kind)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = componentsOf(kind);
    info.in_color_space = spaceOf(kind);
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width * info.input_components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            fillPixel(kind, x, int(info.next_scanline),
                      &row[size_t(x) * size_t(info.input_components)]);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray jpeg(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return jpeg;
}

QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    for (const char marker : {'\xc0', '\xc2'}) {
        const qsizetype frame = jpeg.indexOf(QByteArray("\xff") + marker);
        if (frame < 0)
            continue;
        jpeg[frame + 5] = char(height >> 8);
        jpeg[frame + 6] = char(height);
        jpeg[frame + 7] = char(width >> 8);
        jpeg[frame + 8] = char(width);
    }
    return jpeg;
}

QImage plainDecode(const QByteArray &jpeg, bool fast)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    if (fast) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        info.do_block_smoothing = FALSE;
    }
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height),
                 grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

QByteArray solidJpeg(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    return bytes;
}
