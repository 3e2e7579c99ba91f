#include "catalogue/Photo.h"

#include "catalogue/Files.h"
#include "catalogue/PhotoCache.h"
#include "toolkit/JpegErrors.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// libjpeg-turbo's colour space whose bytes lie in memory as those of QImage::Format_RGB32
// (0xffRRGGBB in the machine's byte order); it sets the fourth byte to 0xff.
constexpr J_COLOR_SPACE ScreenPixels =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// What libjpeg keeps of the whole picture while it decodes a file of several scans (a progressive
// one): every component's DCT coefficients, 64 of two bytes to a block, its blocks rounded up to
// whole sampling units as libjpeg allocates them. Files of one scan are decoded a row of blocks at
// a time, which is small.
qint64 coefficientBytes(j_decompress_ptr info)
{
    if (!jpeg_has_multiple_scans(info))
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < info->num_components; ++c) {
        const jpeg_component_info &component = info->comp_info[c];
        const auto roundUp = [](qint64 value, qint64 unit) {
            return (value + unit - 1) / unit * unit;
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) *
                 qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// One libjpeg decompression over bytes held by the caller. Every method arms its own setjmp, and
// everything that changes while libjpeg runs lives in members, so no C++ object with a
// destructor is skipped by the jump and no local value is lost.
class JpegReader {
public:
    explicit JpegReader(QByteArrayView bytes)
    {
        m_info.err = jpeg::jumpingErrors(m_error);
        if (setjmp(m_error.jump))
            return;
        jpeg_create_decompress(&m_info);
        jpeg_mem_src(&m_info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        m_created = true;
    }
    ~JpegReader() { jpeg_destroy_decompress(&m_info); }
    JpegReader(const JpegReader &) = delete;
    JpegReader &operator=(const JpegReader &) = delete;

    // The declared size, or an empty size when libjpeg rejects the header.
    QSize readHeader()
    {
        if (!m_created || setjmp(m_error.jump))
            return {};
        if (jpeg_read_header(&m_info, TRUE) != JPEG_HEADER_OK)
            return {};
        m_header = true;
        return {int(m_info.image_width), int(m_info.image_height)};
    }

    // After a valid header: the bytes of its coefficients (coefficientBytes).
    qint64 coefficients()
    {
        if (!m_header || setjmp(m_error.jump))
            return 0;
        return coefficientBytes(&m_info);
    }

    // Decodes the pixels after readHeader, at the smallest of libjpeg's scales whose size is
    // not below size in either direction (an invalid size: the whole picture).
    QImage decode(bool fast, QSize size)
    {
        if (setjmp(m_error.jump))
            return {};
        chooseOutput(fast);
        if (size.isValid()) {
            m_info.scale_num =
                uint(jpegScaleEighths({int(m_info.image_width), int(m_info.image_height)}, size));
            m_info.scale_denom = 8;
        }
        jpeg_start_decompress(&m_info);
        m_image = QImage(int(m_info.output_width), int(m_info.output_height), QImage::Format_RGB32);
        if (m_image.isNull())
            return {};
        if (m_info.out_color_space == JCS_CMYK)
            m_cmykRow = (*m_info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&m_info),
                                                    JPOOL_IMAGE, m_info.output_width * 4, 1);
        while (m_info.output_scanline < m_info.output_height) {
            if (!readRow())
                return {};
        }
        // The rest of the stream is not read: whatever follows the last row cannot spoil it.
        return std::move(m_image);
    }

private:
    void chooseOutput(bool fast)
    {
        switch (m_info.jpeg_color_space) {
        case JCS_CMYK:
        case JCS_YCCK:
            // libjpeg does not turn CMYK into RGB; rows are read as CMYK and converted here.
            m_info.out_color_space = JCS_CMYK;
            break;
        default:
            // Grey and colour alike come out as the screen's 32-bit pixels (the grey ones with
            // equal channels), which the painter copies as they are.
            m_info.out_color_space = ScreenPixels;
            break;
        }
        // Output stays full colour: the screen and the report draw true colour, so the colours
        // are not quantised to a palette. Were quantisation switched on, it would be one pass
        // with ordered dithering, the cheap choice.
        m_info.quantize_colors = FALSE;
        m_info.two_pass_quantize = FALSE;
        m_info.dither_mode = JDITHER_ORDERED;
        if (fast) {
            m_info.dct_method = JDCT_IFAST;
            m_info.do_fancy_upsampling = FALSE;
            m_info.do_block_smoothing = FALSE;
        }
    }

    // False when libjpeg hands back no row.
    bool readRow()
    {
        uchar *target = m_image.scanLine(int(m_info.output_scanline));
        JSAMPROW row = m_cmykRow ? m_cmykRow[0] : target;
        if (jpeg_read_scanlines(&m_info, &row, 1) != 1)
            return false;
        if (m_cmykRow)
            cmykToRgb(row, reinterpret_cast<QRgb *>(target), int(m_info.output_width),
                      m_info.saw_Adobe_marker);
        return true;
    }

    static void cmykToRgb(const JSAMPLE *cmyk, QRgb *rgb, int width, bool inverted)
    {
        for (int x = 0; x < width; ++x, cmyk += 4, ++rgb) {
            // Adobe writes CMYK inverted: 255 means no ink.
            const int c = inverted ? cmyk[0] : 255 - cmyk[0];
            const int m = inverted ? cmyk[1] : 255 - cmyk[1];
            const int y = inverted ? cmyk[2] : 255 - cmyk[2];
            const int k = inverted ? cmyk[3] : 255 - cmyk[3];
            *rgb = qRgb(c * k / 255, m * k / 255, y * k / 255);
        }
    }

    jpeg_decompress_struct m_info{};
    jpeg::JumpingErrors m_error{};
    bool m_created = false;
    bool m_header = false;
    QImage m_image;
    JSAMPARRAY m_cmykRow = nullptr;
};

// Reads JPEG headers with one decompression object that lives as long as its thread: creating
// and destroying one per photo cost as much as reading the header itself. After each header,
// successful or not, the object is reset for the next.
class HeaderReader {
public:
    HeaderReader()
    {
        m_info.err = jpeg::jumpingErrors(m_error);
        if (setjmp(m_error.jump))
            return;
        jpeg_create_decompress(&m_info);
        m_created = true;
    }
    ~HeaderReader() { jpeg_destroy_decompress(&m_info); }
    HeaderReader(const HeaderReader &) = delete;
    HeaderReader &operator=(const HeaderReader &) = delete;

    struct Header {
        QSize size; // empty when libjpeg rejects the header
        qint64 coefficientBytes = 0;
    };

    Header read(QByteArrayView bytes)
    {
        if (!m_created) {
            JpegReader reader(bytes);
            const QSize size = reader.readHeader();
            return {size, reader.coefficients()};
        }
        m_header = {};
        if (!setjmp(m_error.jump)) {
            jpeg_mem_src(&m_info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                         static_cast<unsigned long>(bytes.size()));
            if (jpeg_read_header(&m_info, TRUE) == JPEG_HEADER_OK)
                m_header = {{int(m_info.image_width), int(m_info.image_height)},
                            coefficientBytes(&m_info)};
        }
        jpeg_abort_decompress(&m_info);
        return m_header;
    }

    static HeaderReader &forThisThread()
    {
        thread_local HeaderReader reader;
        return reader;
    }

private:
    jpeg_decompress_struct m_info{};
    jpeg::JumpingErrors m_error{};
    bool m_created = false;
    Header m_header;
};

} // namespace

int jpegScaleEighths(QSize natural, QSize size)
{
    // Only the scales that libjpeg-turbo decodes with its fast inverse transforms: at 3/8, 5/8,
    // 6/8 and 7/8 its plain ones cost more than decoding at the next of these (7/8 nearly twice
    // the whole picture's decode), and scaling the rest of the way is cheap beside either.
    for (const int eighths : {1, 2, 4}) {
        // libjpeg's own rounding of a scaled side: up.
        const auto scaled = [eighths](int side) {
            return int((qint64(side) * eighths + 7) / 8);
        };
        if (scaled(natural.width()) >= size.width() && scaled(natural.height()) >= size.height())
            return eighths;
    }
    return 8;
}

QImage decodeJpeg(QByteArrayView jpeg, bool fast, QSize size)
{
    JpegReader reader(jpeg);
    const QSize natural = reader.readHeader();
    if (!natural.isValid())
        return {};
    const bool smaller = size.isValid() && size != natural && size.width() <= natural.width() &&
                         size.height() <= natural.height();
    QImage image = reader.decode(fast, smaller ? size : QSize());
    if (!smaller || image.isNull() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

TJpegPhoto::~TJpegPhoto()
{
    forgetDecoded();
}

bool TJpegPhoto::loadFromBytes(const QByteArray &jpeg)
{
    // Kept for the whole run, so without the spare room a file read may have left; bytes without
    // any are shared, not copied.
    QByteArray kept = jpeg;
    if (kept.capacity() > kept.size())
        kept.squeeze();
    return loadFromBytes(catalogue::SharedBytes(std::move(kept)));
}

bool TJpegPhoto::loadFromBytes(catalogue::SharedBytes jpeg)
{
    clear();
    if (jpeg.isEmpty())
        return true;
    if (jpeg.view().size() > MaxBytes)
        return false;
    const HeaderReader::Header header = HeaderReader::forThisThread().read(jpeg.view());
    if (!isAcceptedSize(header.size))
        return false;
    m_bytes = std::move(jpeg);
    m_size = header.size;
    m_coefficientBytes = header.coefficientBytes;
    m_id = PhotoCache::newId();
    return true;
}

bool TJpegPhoto::loadFromFile(const QString &fileName)
{
    return loadFromBytes(catalogue::readFile(fileName));
}

void TJpegPhoto::clear()
{
    forgetDecoded();
    m_bytes = {};
    m_size = QSize();
    m_coefficientBytes = 0;
}

void TJpegPhoto::setDecodeForSpeed(bool fast)
{
    if (fast == m_fast)
        return;
    m_fast = fast;
    // Pixels decoded in the other mode are not these photo's pixels any more.
    if (m_id != 0) {
        forgetDecoded();
        m_id = PhotoCache::newId();
    }
}

void TJpegPhoto::forgetDecoded()
{
    if (m_id != 0)
        PhotoCache::instance().forget(m_id);
    m_id = 0;
}

QSize TJpegPhoto::decodedSize(QSize pixels) const
{
    const bool smaller =
        pixels.isValid() && pixels.width() <= m_size.width() && pixels.height() <= m_size.height();
    return smaller ? pixels : m_size;
}

PhotoCache::Request TJpegPhoto::request(QSize pixels) const
{
    const QSize size = decodedSize(pixels);
    const auto bytesOf = [](QSize image) {
        return qint64(image.width()) * image.height() * 4;
    };
    // libjpeg's picture at its scale, the picture scaled from it and the coefficients it keeps;
    // the rest of what it holds is a few rows.
    qint64 work = m_coefficientBytes + bytesOf(size);
    if (size != m_size) {
        const int eighths = jpegScaleEighths(m_size, size);
        const QSize scaled((qint64(m_size.width()) * eighths + 7) / 8,
                           (qint64(m_size.height()) * eighths + 7) / 8);
        if (scaled != size)
            work += bytesOf(scaled);
    }
    return {m_id, m_bytes, m_fast, size, work};
}

QImage TJpegPhoto::image() const
{
    return image(m_size);
}

QImage TJpegPhoto::image(QSize pixels) const
{
    if (isEmpty())
        return {};
    return PhotoCache::instance().image(request(pixels));
}

std::optional<QImage> TJpegPhoto::decodedImage(QSize pixels) const
{
    if (isEmpty())
        return QImage();
    return PhotoCache::instance().heldImage(request(pixels));
}

QImage TJpegPhoto::decodedAtAnySize() const
{
    return m_id == 0 ? QImage() : PhotoCache::instance().heldAtAnySize(m_id);
}

bool TJpegPhoto::isDecoded() const
{
    return isDecoded(m_size);
}

bool TJpegPhoto::isDecoded(QSize pixels) const
{
    return m_id != 0 && PhotoCache::instance().holds(request(pixels).key());
}

bool TJpegPhoto::isDecodedOrQueued(QSize pixels) const
{
    return m_id != 0 && PhotoCache::instance().knows(request(pixels).key());
}

void TJpegPhoto::prefetch(const std::vector<Sized> &photos, int priority)
{
    std::vector<PhotoCache::Request> requests;
    requests.reserve(photos.size());
    for (const auto &[photo, pixels] : photos) {
        if (photo && !photo->isEmpty())
            requests.push_back(photo->request(pixels));
    }
    PhotoCache::instance().prefetch(requests, priority);
}
