/*
 * Turns numbers, colours, glyph codes and compressed data into PDF syntax and gathers numbered
 * objects in a memory buffer that goes to the device in blocks. An object's offset is noted as it
 * begins, and finish() turns the offsets into the cross reference table. Numbers come from
 * reserve() first, one object is open at a time, and finish() comes last.
 */
#include "report/PdfObjects.h"

#include "toolkit/Error.h"

#include <QColor>
#include <QIODevice>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace report::pdf {

QString writeError()
{
    return QStringLiteral("Не удалось записать документ PDF.");
}

void appendNumber(QByteArray &out, double value, int decimals)
{
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Rounding before the split lets the carry reach the whole part: with two decimals 2.999
    // becomes 300 and prints as 3, and -0.001 becomes 0 without a minus sign.
    long long fixed = std::llround(value * double(scale));
    if (fixed < 0) {
        out += '-';
        fixed = -fixed;
    }
    char text[32];
    char *end = std::to_chars(text, text + sizeof text, fixed / scale).ptr;
    long long fraction = fixed % scale;
    if (fraction != 0) {
        *end++ = '.';
        // Stops once the remainder is zero, which drops trailing zeros but keeps leading ones: 150
        // gives 1.5, 105 gives 1.05.
        for (long long digit = scale / 10; fraction != 0; digit /= 10) {
            *end++ = char('0' + fraction / digit);
            fraction %= digit;
        }
    }
    out.append(text, end - text);
}

void appendInt(QByteArray &out, long long value)
{
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr - text);
}

void appendColor(QByteArray &out, const QColor &color, const char *op)
{
    appendNumber(out, color.redF(), 3);
    out += ' ';
    appendNumber(out, color.greenF(), 3);
    out += ' ';
    appendNumber(out, color.blueF(), 3);
    out += op;
}

void appendHex4(QByteArray &out, quint16 value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const char text[4] = {digits[value >> 12], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
                          digits[value & 15]};
    out.append(text, 4);
}

void appendGlyph(QByteArray &out, quint16 glyph)
{
    char text[4];
    int length = 0;
    for (const char byte : {char(glyph >> 8), char(glyph & 0xff)}) {
        // A bare carriage return inside a literal string would be read as a line feed, so it is
        // written as a letter escape. Glyph 0x0D28 needs all four characters: \r\(.
        if (byte == '(' || byte == ')' || byte == '\\' || byte == '\r' || byte == '\n')
            text[length++] = '\\';
        text[length++] = byte == '\r' ? 'r' : byte == '\n' ? 'n' : byte;
    }
    out.append(text, length);
}

QByteArray deflated(QByteArrayView data)
{
    // The fastest level: the text streams are large and compress well even so.
    const QByteArray compressed =
        qCompress(reinterpret_cast<const uchar *>(data.data()), data.size(), 1);
    return compressed.mid(4); // qCompress puts the length in front of the zlib stream
}

PdfFile::PdfFile(QIODevice &device)
    : m_device(device)
{
    m_out.reserve(2 * FlushBytes);
    m_out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

QByteArray &PdfFile::beginObject(int number)
{
    // Numbers start at 1. Flushed plus buffered bytes give the position in the file, not in the
    // buffer.
    m_offsets[number - 1] = m_written + m_out.size();
    appendInt(m_out, number);
    m_out += " 0 obj\n";
    return m_out;
}

void PdfFile::writeStream(int number, QByteArrayView dictionary, QByteArrayView data)
{
    QByteArray &out = beginObject(number);
    out += "<<";
    out += dictionary;
    out += "/Length ";
    appendInt(out, data.size());
    out += ">>\nstream\n";
    out += data;
    out += "\nendstream";
    endObject();
}

void PdfFile::finish(int catalog, int info)
{
    const qint64 xref = m_written + m_out.size();
    m_out += "xref\n0 ";
    appendInt(m_out, qint64(m_offsets.size()) + 1);
    m_out += "\n0000000000 65535 f \n";
    for (const qint64 offset : m_offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        // The format requires entries of exactly 20 bytes, including the space before the newline.
        m_out.append(entry, 20);
    }
    m_out += "trailer\n<</Size ";
    appendInt(m_out, qint64(m_offsets.size()) + 1);
    m_out += "/Root ";
    appendInt(m_out, catalog);
    m_out += " 0 R/Info ";
    appendInt(m_out, info);
    m_out += " 0 R>>\nstartxref\n";
    appendInt(m_out, xref);
    m_out += "\n%%EOF\n";
    flush();
}

void PdfFile::flush()
{
    // A short write counts as a failure too.
    if (m_device.write(m_out) != m_out.size())
        throw AppError(writeError());
    m_written += m_out.size();
    // Unlike clear(), this keeps the reserved memory for the next block.
    m_out.resize(0);
}

} // namespace report::pdf
