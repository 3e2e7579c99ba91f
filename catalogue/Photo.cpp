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
        return {int(m_info.image_width), int(m_info.image_height)};
    }

    // Decodes the pixels after readHeader.
    QImage decode(bool fast)
    {
        if (setjmp(m_error.jump))
            return {};
        chooseOutput(fast);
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

    // The declared size, or an empty size when libjpeg rejects the header.
    QSize read(QByteArrayView bytes)
    {
        if (!m_created)
            return JpegReader(bytes).readHeader();
        m_size = QSize();
        if (!setjmp(m_error.jump)) {
            jpeg_mem_src(&m_info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                         static_cast<unsigned long>(bytes.size()));
            if (jpeg_read_header(&m_info, TRUE) == JPEG_HEADER_OK)
                m_size = {int(m_info.image_width), int(m_info.image_height)};
        }
        jpeg_abort_decompress(&m_info);
        return m_size;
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
    QSize m_size;
};

} // namespace

QImage decodeJpeg(QByteArrayView jpeg, bool fast)
{
    JpegReader reader(jpeg);
    return reader.readHeader().isValid() ? reader.decode(fast) : QImage();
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
    const QSize size = HeaderReader::forThisThread().read(jpeg.view());
    if (!isAcceptedSize(size))
        return false;
    m_bytes = std::move(jpeg);
    m_size = size;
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

QImage TJpegPhoto::image() const
{
    if (isEmpty())
        return {};
    return PhotoCache::instance().image({m_id, m_bytes, m_fast});
}

bool TJpegPhoto::isDecoded() const
{
    return m_id != 0 && PhotoCache::instance().holds(m_id);
}

bool TJpegPhoto::isDecodedOrQueued() const
{
    return m_id != 0 && PhotoCache::instance().knows(m_id);
}

void TJpegPhoto::prefetch(const std::vector<const TJpegPhoto *> &photos, int priority)
{
    std::vector<PhotoCache::Request> requests;
    requests.reserve(photos.size());
    for (const TJpegPhoto *photo : photos) {
        if (photo && !photo->isEmpty())
            requests.push_back({photo->m_id, photo->m_bytes, photo->m_fast});
    }
    PhotoCache::instance().prefetch(requests, priority);
}
