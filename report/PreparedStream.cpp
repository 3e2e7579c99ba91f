// The saved form of prepared pages: a magic number and a format version, then the style table
// and the pages, little-endian. Version 2 stores a picture that came from a JPEG file as those
// bytes; version 1, which stores only pixels, is still read. A document is packed into memory and
// written in one piece, and read back from memory: every count and size read is checked against
// fixed limits and against the bytes that are left, so that a damaged stream can never make the
// reader allocate more than the stream itself could hold.

#include "report/Prepared.h"

#include "report/PictureLimits.h"
#include "report/WorkPool.h"
#include "toolkit/text/Error.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <zlib.h>

namespace report {
namespace {

constexpr quint32 Magic = 0x44504B52; // "RKPD" read as little-endian bytes
constexpr quint32 FormatVersion = 2;
constexpr quint32 FirstReadableVersion = 1;

constexpr quint32 MaxStyles = 4096;
constexpr quint32 MaxFamilyLength = 256;
constexpr quint32 MaxPages = 100'000;
constexpr quint32 MaxPageCharacters = 4 * 1024 * 1024;
constexpr quint32 MaxPageItems = 1024 * 1024;
constexpr quint32 MaxJpegBytes = quint32(MaxPictureJpegBytes);
constexpr quint32 MaxPackedBytes = 64 * 1024 * 1024;
// zlib never packs more than about 1032 bytes into one.
constexpr qint64 MaxPackingRatio = 1032;
// Fast packing: a sheet is packed once and unpacked once, so speed matters more than bytes.
constexpr int PackingLevel = 1;
constexpr double MaxCoordinate = 1e6;
constexpr double MaxFontSize = 1000;

// The least bytes one record of each kind takes in the stream.
constexpr qint64 StyleBytes = 4 + 8 + 1 + 4 + 1 + 8 + 4;
// An empty version 1 page: 16 bytes of size, then the counts of characters, lines, boxes and
// images, 32 in all. A version 2 page is no smaller, because its packed block alone has a 4-byte
// size, a 2-byte zlib header and a 4-byte checksum.
constexpr qint64 PageBytes = 16 + 4 * 4;
constexpr qint64 LineBytes = 16 + 8;
constexpr qint64 BoxBytes = 32 + 12;
// The rectangle, then width and height (4 bytes each) and the format byte; the pixels or JPEG
// bytes come on top.
constexpr qint64 ImageBytes = 32 + 9;

enum FontFlag : quint8 { Bold = 1, Italic = 2 };
// SharedJpeg is only ever packed in memory: its bytes stay with their owner, beside the stream.
enum StoredImageFormat : quint8 { Rgb888 = 0, Argb32 = 1, Jpeg = 2, SharedJpeg = 3 };

QString damagedMessage()
{
    return QStringLiteral("Данные не являются подготовленным отчётом или повреждены.");
}

class Writer {
public:
    Writer() = default;
    // Pictures whose bytes have an owner go into shared instead of the stream.
    explicit Writer(std::vector<report::SharedJpeg> &shared)
        : m_shared(&shared)
    {}

    // Empty when progress stopped it.
    QByteArray write(const std::vector<BoxStyle> &styles, const std::vector<PreparedPage> &pages,
                     const PageProgress &progress)
    {
        u32(Magic);
        u32(FormatVersion);
        u32(quint32(styles.size()));
        for (const BoxStyle &style : styles)
            writeStyle(style);
        u32(quint32(pages.size()));
        int written = 0;
        for (const PreparedPage &page : pages) {
            writePage(page);
            if (progress && !progress(++written, int(pages.size())))
                return {};
        }
        return std::move(m_bytes);
    }

private:
    template <class T> void value(T v)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(v, bytes);
        m_bytes.append(bytes, sizeof(T));
    }
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u32(quint32 v) { value(v); }
    // Stores the bit pattern of the double, so a coordinate comes back exactly as it was.
    void real(double v) { value(std::bit_cast<quint64>(v)); }

    // The length counts UTF-16 units, not bytes: "AB" takes 4 bytes of length and 4 of text.
    void text(QStringView text)
    {
        u32(quint32(text.size()));
        // An empty text may have no data at all, and copying from a null pointer is undefined
        // even for no bytes.
        if (text.isEmpty())
            return;
        // An offset, not a pointer, because the resize may move the buffer.
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + text.size() * 2);
        qToLittleEndian<quint16>(text.utf16(), text.size(), m_bytes.data() + at);
    }

    void rect(const QRectF &r)
    {
        real(r.x());
        real(r.y());
        real(r.width());
        real(r.height());
    }

    void writeStyle(const BoxStyle &style)
    {
        text(style.font.family);
        real(style.font.pointSize);
        // Bold and italic together give 1 | 2 = 3.
        u8(quint8((style.font.bold ? Bold : 0) | (style.font.italic ? Italic : 0)));
        u32(style.font.color.rgba());
        u8(quint8(style.frameSides.toInt()));
        real(style.frameWidth);
        u32(style.frameColor.rgba());
    }

    void writePage(const PreparedPage &page)
    {
        real(page.size.width());
        real(page.size.height());
        // The page's texts, lines and boxes repeat a lot and are packed; the pictures are not.
        Writer texts;
        texts.writeTexts(page);
        const QByteArray packed = qCompress(texts.m_bytes, PackingLevel);
        u32(quint32(packed.size()));
        m_bytes.append(packed);
        u32(quint32(page.images.size()));
        for (const ImageBox &image : page.images)
            writeImage(image);
    }

    // Fills the separate Writer that writePage packs. The layout is the one version 1 holds
    // unpacked, which lets one readTexts serve both versions.
    void writeTexts(const PreparedPage &page)
    {
        text(page.text);
        u32(quint32(page.lines.size()));
        for (const TextLine &line : page.lines) {
            real(line.baseline.x());
            real(line.baseline.y());
            u32(quint32(line.start));
            u32(quint32(line.length));
        }
        u32(quint32(page.boxes.size()));
        for (const TextBox &box : page.boxes) {
            rect(box.rect);
            u32(quint32(box.style));
            u32(quint32(box.firstLine));
            u32(quint32(box.lineCount));
        }
    }

    void writeImage(const ImageBox &box)
    {
        rect(box.rect);
        if (m_shared && box.jpegOwner && !box.jpeg.isEmpty()) {
            u32(quint32(box.jpegSize.width()));
            u32(quint32(box.jpegSize.height()));
            u8(SharedJpeg);
            u32(quint32(m_shared->size()));
            m_shared->push_back({box.jpeg, box.jpegOwner});
            return;
        }
        if (!box.jpeg.isEmpty()) {
            u32(quint32(box.jpegSize.width()));
            u32(quint32(box.jpegSize.height()));
            u8(Jpeg);
            u32(quint32(box.jpeg.size()));
            m_bytes.append(box.jpeg);
            return;
        }
        const bool alpha = box.image.hasAlphaChannel();
        const QImage image =
            box.image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        u32(quint32(image.width()));
        u32(quint32(image.height()));
        u8(alpha ? Argb32 : Rgb888);
        const qsizetype rowBytes = qsizetype(image.width()) * (alpha ? 4 : 3);
        for (int y = 0; y < image.height(); ++y)
            m_bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    }

    QByteArray m_bytes;
    std::vector<report::SharedJpeg> *m_shared = nullptr;
};

class Reader {
public:
    explicit Reader(QByteArrayView data)
        : m_data(data)
    {}
    // Pictures read from the saved bytes keep pointing into them; shared ones are taken from
    // the pictures packed beside them.
    Reader(std::shared_ptr<const QByteArray> saved, const std::vector<report::SharedJpeg> &shared)
        : m_data(*saved)
        , m_owner(std::move(saved))
        , m_shared(&shared)
    {}

    PreparedDocument read()
    {
        if (u32() != Magic)
            fail();
        const quint32 version = u32();
        if (version < FirstReadableVersion || version > FormatVersion)
            throw AppError(QStringLiteral("Подготовленный отчёт записан в неизвестной версии "
                                          "формата (%1).")
                               .arg(version));
        PreparedDocument document;
        for (quint32 n = count(MaxStyles, StyleBytes); n > 0; --n)
            m_styles.push_back(readStyle());
        // Adding the styles in stream order keeps their indices, on which the boxes rely. A
        // repeated style would be merged and shift the later ones: of three styles with two equal,
        // only indices 0 and 1 would remain.
        for (const BoxStyle &style : m_styles)
            document.styleIndex(style);
        if (int(document.styles().size()) != int(m_styles.size()))
            fail(); // the same style twice: not written by us
        // Must be set before the pages are read, because readBox checks style indices against it.
        m_styleCount = qsizetype(m_styles.size());
        m_version = version;
        for (quint32 n = count(MaxPages, PageBytes); n > 0; --n)
            readPage(document);
        return document;
    }

    qsizetype consumed() const { return m_pos; }

private:
    [[noreturn]] void fail() const { throw AppError(damagedMessage()); }

    qsizetype left() const { return m_data.size() - m_pos; }

    // Checks before it moves, and returns a pointer into the viewed data, not a copy.
    const char *take(qint64 size)
    {
        if (size > left())
            fail();
        const char *at = m_data.data() + m_pos;
        m_pos += qsizetype(size);
        return at;
    }

    template <class T> T value() { return qFromLittleEndian<T>(take(sizeof(T))); }
    quint8 u8() { return quint8(*take(1)); }
    quint32 u32() { return value<quint32>(); }

    double real(double low, double high)
    {
        const double v = std::bit_cast<double>(value<quint64>());
        // The finite test is needed for NaN, which is neither below low nor above high and would
        // pass the other two.
        if (!std::isfinite(v) || v < low || v > high)
            fail();
        return v;
    }

    double coordinate() { return real(-MaxCoordinate, MaxCoordinate); }

    // Reads a count and refuses it unless that many records of the least size could still follow.
    // With 500 bytes left, 1,000 lines of 24 bytes fail here, before the caller allocates room for
    // them.
    quint32 count(quint32 limit, qint64 bytesEach)
    {
        const quint32 n = u32();
        if (n > limit || qint64(n) * bytesEach > left())
            fail();
        return n;
    }

    QString text(quint32 limit)
    {
        const quint32 length = count(limit, 2);
        if (length == 0)
            return {};
        QString text(length, Qt::Uninitialized);
        qFromLittleEndian<quint16>(take(qint64(length) * 2), length, text.data());
        return text;
    }

    QRectF rect()
    {
        const double x = coordinate();
        const double y = coordinate();
        const double width = real(0, MaxCoordinate);
        const double height = real(0, MaxCoordinate);
        return QRectF(x, y, width, height);
    }

    BoxStyle readStyle()
    {
        BoxStyle style;
        style.font.family = text(MaxFamilyLength);
        style.font.pointSize = real(0.1, MaxFontSize);
        const quint8 flags = u8();
        // Unknown bits are refused instead of dropped, here and for the frame sides.
        if (flags & ~(Bold | Italic))
            fail();
        style.font.bold = flags & Bold;
        style.font.italic = flags & Italic;
        style.font.color = QColor::fromRgba(u32());
        const quint8 sides = u8();
        if (sides & ~AllFrameSides.toInt())
            fail();
        style.frameSides = FrameSides::fromInt(sides);
        style.frameWidth = real(0, MaxFontSize);
        style.frameColor = QColor::fromRgba(u32());
        return style;
    }

    // The page is added first and filled in place. If a later field fails, the exception discards
    // the whole document being built, half-read page included.
    void readPage(PreparedDocument &document)
    {
        const double width = real(1, MaxCoordinate);
        const double height = real(1, MaxCoordinate);
        PreparedPage &page = document.addPage(QSizeF(width, height));
        if (m_version >= 2)
            readPackedTexts(page);
        else
            readTexts(page);
        for (quint32 n = count(MaxPageItems, ImageBytes); n > 0; --n)
            page.images.push_back(readImage());
    }

    // The bytes that qCompress packed: their size, big-endian, then zlib's stream. A failed
    // allocation is told as memory that ran out, not as damage.
    std::vector<char> unpacked(const char *packed, quint32 packedSize) const
    {
        uLongf size = qFromBigEndian<quint32>(packed);
        std::vector<char> bytes;
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc &) {
            throw AppError(outOfMemoryMessage());
        }
        const uLongf expected = size;
        const int result =
            ::uncompress(reinterpret_cast<Bytef *>(bytes.data()), &size,
                         reinterpret_cast<const Bytef *>(packed + 4), uLong(packedSize - 4));
        if (result == Z_MEM_ERROR)
            throw AppError(outOfMemoryMessage());
        if (result != Z_OK || size != expected)
            fail();
        return bytes;
    }

    void readPackedTexts(PreparedPage &page)
    {
        const quint32 packedSize = count(MaxPackedBytes, 1);
        const char *packed = take(packedSize);
        // qCompress writes the unpacked size first, big-endian: bound it before unpacking.
        if (packedSize < 4 ||
            qint64(qFromBigEndian<quint32>(packed)) > qint64(packedSize) * MaxPackingRatio)
            fail();
        const std::vector<char> texts = unpacked(packed, packedSize);
        Reader inner(QByteArrayView(texts.data(), qsizetype(texts.size())));
        inner.m_styleCount = m_styleCount;
        inner.m_version = m_version;
        inner.readTexts(page);
        if (inner.left() != 0)
            fail();
    }

    // The order matters: lines are checked against the length of the text just read, and boxes
    // against the number of lines.
    void readTexts(PreparedPage &page)
    {
        page.text = text(MaxPageCharacters);
        page.lines.resize(count(MaxPageItems, LineBytes));
        for (TextLine &line : page.lines)
            line = readLine(page.text.size());
        page.boxes.resize(count(MaxPageItems, BoxBytes));
        for (TextBox &box : page.boxes)
            box = readBox(page.lines.size());
    }

    TextLine readLine(qint64 textLength)
    {
        TextLine line;
        const double x = coordinate();
        const double y = coordinate();
        line.baseline = QPointF(x, y);
        const quint32 start = u32();
        const quint32 length = u32();
        // Added in 64 bits, because in 32 bits a start of 4294967295 and a length of 2 would wrap
        // round to 1 and pass. The bound also makes both values fit an int.
        if (qint64(start) + length > textLength)
            fail();
        line.start = int(start);
        line.length = int(length);
        return line;
    }

    TextBox readBox(qint64 lineCount)
    {
        TextBox box;
        box.rect = rect();
        const quint32 style = u32();
        const quint32 firstLine = u32();
        const quint32 lines = u32();
        // A box without lines is accepted, even with firstLine equal to the number of lines.
        if (qint64(style) >= m_styleCount || qint64(firstLine) + lines > lineCount)
            fail();
        box.style = int(style);
        box.firstLine = int(firstLine);
        box.lineCount = int(lines);
        return box;
    }

    ImageBox readImage()
    {
        ImageBox box;
        box.rect = rect();
        const quint32 width = u32();
        const quint32 height = u32();
        const quint8 format = u8();
        const quint8 lastFormat = m_version < 2 ? Argb32 : m_shared ? SharedJpeg : Jpeg;
        if (width > quint32(MaxPictureSide) || height > quint32(MaxPictureSide) ||
            !fitsPreparedPage(QSize(int(width), int(height)), 0) || format > lastFormat)
            fail();
        if (format == SharedJpeg) {
            const quint32 index = u32();
            if (index >= m_shared->size())
                fail();
            const report::SharedJpeg &shared = (*m_shared)[index];
            if (!fitsPreparedPage(QSize(int(width), int(height)), shared.bytes.size()) ||
                shared.bytes.isEmpty())
                fail();
            box.jpeg = shared.bytes;
            box.jpegOwner = shared.owner;
            box.jpegSize = QSize(int(width), int(height));
            return box;
        }
        if (format == Jpeg) {
            const quint32 length = count(MaxJpegBytes, 1);
            if (length == 0)
                fail();
            const char *bytes = take(length);
            if (m_owner) {
                box.jpeg = QByteArray::fromRawData(bytes, length);
                box.jpegOwner = m_owner;
            } else {
                box.jpeg = QByteArray(bytes, length);
            }
            box.jpegSize = QSize(int(width), int(height));
            return box;
        }
        const qint64 rowBytes = qint64(width) * (format == Argb32 ? 4 : 3);
        const char *pixels = take(rowBytes * height);
        QImage image(int(width), int(height),
                     format == Argb32 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        // The size is within the limits, so only the memory can be missing.
        if (image.isNull())
            throw AppError(outOfMemoryMessage());
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), pixels + y * rowBytes, size_t(rowBytes));
        box.image = std::move(image);
        return box;
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    quint32 m_version = FormatVersion;
    qsizetype m_styleCount = 0;
    std::vector<BoxStyle> m_styles;
    std::shared_ptr<const void> m_owner; // of m_data, when pictures may point into it
    const std::vector<report::SharedJpeg> *m_shared = nullptr;
};

// The rest of the device: a buffer's own bytes where they are, so that a large document is not
// held twice; any other device's read into copy.
QByteArrayView restOf(QIODevice &device, QByteArray &copy)
{
    const auto *buffer = qobject_cast<const QBuffer *>(&device);
    if (buffer && buffer->isReadable() && device.pos() <= buffer->data().size())
        return QByteArrayView(buffer->data()).sliced(device.pos());
    copy = device.readAll();
    return copy;
}

// Reads the rest of the device and leaves it just after the document where it can seek.
PreparedDocument readDocument(QIODevice &device)
{
    const qint64 start = device.pos();
    QByteArray copy;
    Reader reader(restOf(device, copy));
    PreparedDocument document = reader.read();
    if (!device.isSequential())
        device.seek(start + reader.consumed());
    return document;
}

} // namespace

bool PreparedDocument::save(QIODevice &device, const PageProgress &progress) const
{
    const QByteArray bytes = Writer().write(m_styles, m_pages, progress);
    if (bytes.isEmpty())
        return false;
    if (device.write(bytes) != bytes.size())
        throw AppError(QStringLiteral("Не удалось записать подготовленный отчёт."));
    return true;
}

void PreparedDocument::append(QIODevice &device)
{
    // Read completely into a separate document first, so an exception leaves the present pages and
    // styles untouched.
    PreparedDocument read = readDocument(device);
    appendDocument(std::move(read));
}

QByteArrayView PreparedDocument::savedStart()
{
    static const char start[] = {char(Magic & 0xff), char((Magic >> 8) & 0xff),
                                 char((Magic >> 16) & 0xff), char(Magic >> 24)};
    return QByteArrayView(start, sizeof start);
}

PackedDocument PreparedDocument::packed() const
{
    PackedDocument packed;
    packed.saved = Writer(packed.sharedPictures).write(m_styles, m_pages, {});
    packed.saved.squeeze(); // kept for the whole print: no room to grow
    return packed;
}

void PreparedDocument::appendAll(const std::vector<PackedDocument> &saved,
                                 const std::function<void(int)> &added)
{
    std::vector<PreparedDocument> read(saved.size());
    forEachIndex(int(saved.size()), [&](int i) {
        const PackedDocument &packed = saved[size_t(i)];
        read[size_t(i)] =
            Reader(std::make_shared<const QByteArray>(packed.saved), packed.sharedPictures).read();
    });
    for (size_t i = 0; i < read.size(); ++i) {
        appendDocument(std::move(read[i]));
        if (added)
            added(int(i) + 1);
    }
}

void PreparedDocument::load(QIODevice &device)
{
    PreparedDocument read = readDocument(device);
    *this = std::move(read);
}

} // namespace report
