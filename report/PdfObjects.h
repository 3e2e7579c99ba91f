#pragma once

// The pieces a PDF file is made of: numbers and strings as PDF writes them, compressed streams,
// and the file's numbered objects with the cross reference table that ends it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

class QColor;
class QIODevice;

namespace report::pdf {

QString writeError();

// A number as PDF wants it: fixed point with at most the given decimals, no exponent.
void appendNumber(QByteArray &out, double value, int decimals = 2);
void appendInt(QByteArray &out, long long value);
// The colour's components and the operator that sets it ("rg", "RG").
void appendColor(QByteArray &out, const QColor &color, const char *op);
void appendHex4(QByteArray &out, quint16 value);
// A glyph number as the two bytes of a literal string, escaped where PDF needs it.
void appendGlyph(QByteArray &out, quint16 glyph);

// The data as a zlib stream for /FlateDecode.
QByteArray deflated(QByteArrayView data);

// The objects of one PDF file, written through a buffer into the device, and the cross
// reference table that ends it. A failed write raises AppError.
class PdfFile {
public:
    explicit PdfFile(QIODevice &device);

    // A new object number, for an object written later.
    int reserve()
    {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }
    // The buffer to write the object's body into, up to endObject.
    QByteArray &beginObject(int number);
    void endObject()
    {
        m_out += "\nendobj\n";
        if (m_out.size() >= FlushBytes)
            flush();
    }
    // A stream object; dictionary holds the entries besides its length.
    void writeStream(int number, QByteArrayView dictionary, QByteArrayView data);
    void finish(int catalog, int info);

private:
    static constexpr qsizetype FlushBytes = 1 << 20;

    void flush();

    QIODevice &m_device;
    QByteArray m_out;
    qint64 m_written = 0;
    std::vector<qint64> m_offsets; // of objects 1, 2, ...
};

} // namespace report::pdf
