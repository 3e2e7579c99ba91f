// The saved form of prepared pages: a magic number and a format version, then the style table
// and the pages, little-endian. Every count and size read is checked against fixed limits and
// against the bytes that are left, so that a damaged stream can never make the reader allocate
// more than the stream itself could hold.

#include "report/Prepared.h"

#include "toolkit/Error.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <cmath>

namespace report {
namespace {

constexpr quint32 Magic = 0x44504B52; // "RKPD" read as little-endian bytes
constexpr quint32 FormatVersion = 1;

constexpr quint32 MaxStyles = 4096;
constexpr quint32 MaxFamilyLength = 256;
constexpr quint32 MaxPages = 100'000;
constexpr quint32 MaxPageCharacters = 4 * 1024 * 1024;
constexpr quint32 MaxPageItems = 1024 * 1024;
constexpr quint32 MaxImageSide = 10'000;
constexpr qint64 MaxImagePixels = 25'000'000;
constexpr double MaxCoordinate = 1e6;
constexpr double MaxFontSize = 1000;

// The least bytes one record of each kind takes in the stream.
constexpr qint64 StyleBytes = 4 + 8 + 1 + 4 + 1 + 8 + 4;
constexpr qint64 PageBytes = 16 + 4 * 4;
constexpr qint64 LineBytes = 16 + 8;
constexpr qint64 BoxBytes = 32 + 12;
constexpr qint64 ImageBytes = 32 + 9;

enum FontFlag : quint8 { Bold = 1, Italic = 2 };
enum StoredImageFormat : quint8 { Rgb888 = 0, Argb32 = 1 };

QString damagedMessage() {
    return QStringLiteral("Данные не являются подготовленным отчётом или повреждены.");
}

class Writer {
public:
    explicit Writer(QIODevice &device)
        : m_out(&device) {
        m_out.setByteOrder(QDataStream::LittleEndian);
        m_out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    void write(const std::vector<BoxStyle> &styles, const std::vector<PreparedPage> &pages) {
        m_out << Magic << FormatVersion;
        m_out << quint32(styles.size());
        for (const BoxStyle &style : styles)
            writeStyle(style);
        m_out << quint32(pages.size());
        for (const PreparedPage &page : pages)
            writePage(page);
        if (m_out.status() != QDataStream::Ok)
            throw AppError(QStringLiteral("Не удалось записать подготовленный отчёт."));
    }

private:
    void writeText(QStringView text) {
        m_out << quint32(text.size());
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
        m_out.writeRawData(bytes.constData(), int(bytes.size()));
    }

    void writeRect(const QRectF &rect) {
        m_out << rect.x() << rect.y() << rect.width() << rect.height();
    }

    void writeStyle(const BoxStyle &style) {
        writeText(style.font.family);
        m_out << double(style.font.pointSize)
              << quint8((style.font.bold ? Bold : 0) | (style.font.italic ? Italic : 0))
              << quint32(style.font.color.rgba()) << quint8(style.frameSides.toInt())
              << double(style.frameWidth) << quint32(style.frameColor.rgba());
    }

    void writePage(const PreparedPage &page) {
        m_out << page.size.width() << page.size.height();
        writeText(page.text);
        m_out << quint32(page.lines.size());
        for (const TextLine &line : page.lines)
            m_out << line.baseline.x() << line.baseline.y() << quint32(line.start)
                  << quint32(line.length);
        m_out << quint32(page.boxes.size());
        for (const TextBox &box : page.boxes) {
            writeRect(box.rect);
            m_out << quint32(box.style) << quint32(box.firstLine) << quint32(box.lineCount);
        }
        m_out << quint32(page.images.size());
        for (const ImageBox &image : page.images)
            writeImage(image);
    }

    void writeImage(const ImageBox &box) {
        writeRect(box.rect);
        const bool alpha = box.image.hasAlphaChannel();
        const QImage image =
            box.image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        m_out << quint32(image.width()) << quint32(image.height())
              << quint8(alpha ? Argb32 : Rgb888);
        const int rowBytes = image.width() * (alpha ? 4 : 3);
        for (int y = 0; y < image.height(); ++y)
            m_out.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    }

    QDataStream m_out;
};

class Reader {
public:
    explicit Reader(QIODevice &device)
        : m_device(device)
        , m_in(&device) {
        m_in.setByteOrder(QDataStream::LittleEndian);
        m_in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    PreparedDocument read() {
        if (u32() != Magic)
            fail();
        const quint32 version = u32();
        if (version != FormatVersion)
            throw AppError(QStringLiteral("Подготовленный отчёт записан в неизвестной версии "
                                          "формата (%1).")
                               .arg(version));
        PreparedDocument document;
        for (quint32 n = count(MaxStyles, StyleBytes); n > 0; --n)
            m_styles.push_back(readStyle());
        for (const BoxStyle &style : m_styles)
            document.styleIndex(style);
        if (int(document.styles().size()) != int(m_styles.size()))
            fail(); // the same style twice: not written by us
        for (quint32 n = count(MaxPages, PageBytes); n > 0; --n)
            readPage(document);
        return document;
    }

private:
    [[noreturn]] void fail() const { throw AppError(damagedMessage()); }

    void check() const {
        if (m_in.status() != QDataStream::Ok)
            fail();
    }

    quint32 u32() {
        quint32 value = 0;
        m_in >> value;
        check();
        return value;
    }

    quint8 u8() {
        quint8 value = 0;
        m_in >> value;
        check();
        return value;
    }

    double real(double low, double high) {
        double value = 0;
        m_in >> value;
        check();
        if (!std::isfinite(value) || value < low || value > high)
            fail();
        return value;
    }

    double coordinate() { return real(-MaxCoordinate, MaxCoordinate); }

    quint32 count(quint32 limit, qint64 bytesEach) {
        const quint32 n = u32();
        if (n > limit || qint64(n) * bytesEach > m_device.bytesAvailable())
            fail();
        return n;
    }

    void readRaw(char *data, qint64 size) {
        if (m_in.readRawData(data, int(size)) != size)
            fail();
    }

    QString readText(quint32 limit) {
        const quint32 length = count(limit, 2);
        QByteArray bytes(qsizetype(length) * 2, Qt::Uninitialized);
        readRaw(bytes.data(), bytes.size());
        QString text(length, Qt::Uninitialized);
        qFromLittleEndian<quint16>(bytes.constData(), length, text.data());
        return text;
    }

    QRectF rect() {
        const double x = coordinate();
        const double y = coordinate();
        const double width = real(0, MaxCoordinate);
        const double height = real(0, MaxCoordinate);
        return QRectF(x, y, width, height);
    }

    BoxStyle readStyle() {
        BoxStyle style;
        style.font.family = readText(MaxFamilyLength);
        style.font.pointSize = real(0.1, MaxFontSize);
        const quint8 flags = u8();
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

    void readPage(PreparedDocument &document) {
        const double width = real(1, MaxCoordinate);
        const double height = real(1, MaxCoordinate);
        PreparedPage &page = document.addPage(QSizeF(width, height));
        page.text = readText(MaxPageCharacters);
        for (quint32 n = count(MaxPageItems, LineBytes); n > 0; --n)
            page.lines.push_back(readLine(page.text.size()));
        for (quint32 n = count(MaxPageItems, BoxBytes); n > 0; --n)
            page.boxes.push_back(readBox(page.lines.size()));
        for (quint32 n = count(MaxPageItems, ImageBytes); n > 0; --n)
            page.images.push_back(readImage());
    }

    TextLine readLine(qint64 textLength) {
        TextLine line;
        const double x = coordinate();
        const double y = coordinate();
        line.baseline = QPointF(x, y);
        const quint32 start = u32();
        const quint32 length = u32();
        if (qint64(start) + length > textLength)
            fail();
        line.start = int(start);
        line.length = int(length);
        return line;
    }

    TextBox readBox(qint64 lineCount) {
        TextBox box;
        box.rect = rect();
        const quint32 style = u32();
        const quint32 firstLine = u32();
        const quint32 lines = u32();
        if (style >= m_styles.size() || qint64(firstLine) + lines > lineCount)
            fail();
        box.style = int(style);
        box.firstLine = int(firstLine);
        box.lineCount = int(lines);
        return box;
    }

    ImageBox readImage() {
        ImageBox box;
        box.rect = rect();
        const quint32 width = u32();
        const quint32 height = u32();
        const quint8 format = u8();
        if (width == 0 || height == 0 || width > MaxImageSide || height > MaxImageSide ||
            qint64(width) * height > MaxImagePixels || format > Argb32)
            fail();
        const qint64 rowBytes = qint64(width) * (format == Argb32 ? 4 : 3);
        if (rowBytes * height > m_device.bytesAvailable())
            fail();
        QImage image(int(width), int(height),
                     format == Argb32 ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        if (image.isNull())
            fail();
        for (int y = 0; y < image.height(); ++y)
            readRaw(reinterpret_cast<char *>(image.scanLine(y)), rowBytes);
        box.image = std::move(image);
        return box;
    }

    QIODevice &m_device;
    QDataStream m_in;
    std::vector<BoxStyle> m_styles;
};

// The reader checks counts against the bytes left, which a sequential device cannot tell.
PreparedDocument readDocument(QIODevice &device) {
    if (!device.isSequential())
        return Reader(device).read();
    QByteArray bytes = device.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return Reader(buffer).read();
}

} // namespace

void PreparedDocument::save(QIODevice &device) const {
    Writer(device).write(m_styles, m_pages);
}

void PreparedDocument::append(QIODevice &device) {
    PreparedDocument read = readDocument(device);
    appendDocument(std::move(read));
}

void PreparedDocument::load(QIODevice &device) {
    PreparedDocument read = readDocument(device);
    *this = std::move(read);
}

} // namespace report
