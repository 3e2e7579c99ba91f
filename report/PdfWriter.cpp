// The PDF writer for prepared pages. It writes what paintPage paints, in the same places:
// photos kept as the JPEG bytes they came as, frames as line paths, and texts as the glyphs Qt
// shapes them into, from subsets of the TrueType fonts embedded in the file, with a map back to
// the characters so that the text can be found and copied.

#include "report/Painting.h"

#include "report/ShapedLines.h"
#include "report/TextLayout.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/JpegErrors.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <map>
#include <optional>
#include <vector>

namespace report {
namespace {

QString pdfWriteError()
{
    return QStringLiteral("Не удалось записать документ PDF.");
}

// A number as PDF wants it: fixed point with at most the given decimals, no exponent.
void appendNumber(QByteArray &out, double value, int decimals = 2)
{
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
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

// A glyph number as the two bytes of a literal string, escaped where PDF needs it.
void appendGlyph(QByteArray &out, quint16 glyph)
{
    char text[4];
    int length = 0;
    for (const char byte : {char(glyph >> 8), char(glyph & 0xff)}) {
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

// The objects of one PDF file, written through a buffer into the device, and the cross
// reference table that ends it.
class PdfFile {
public:
    explicit PdfFile(QIODevice &device)
        : m_device(device)
    {
        m_out.reserve(2 * FlushBytes);
        m_out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }

    // A new object number, for an object written later.
    int reserve()
    {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }
    QByteArray &beginObject(int number)
    {
        m_offsets[number - 1] = m_written + m_out.size();
        appendInt(m_out, number);
        m_out += " 0 obj\n";
        return m_out;
    }
    void endObject()
    {
        m_out += "\nendobj\n";
        if (m_out.size() >= FlushBytes)
            flush();
    }
    // A stream object; dictionary holds the entries besides its length.
    void writeStream(int number, QByteArrayView dictionary, QByteArrayView data)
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
    void finish(int catalog, int info)
    {
        const qint64 xref = m_written + m_out.size();
        m_out += "xref\n0 ";
        appendInt(m_out, qint64(m_offsets.size()) + 1);
        m_out += "\n0000000000 65535 f \n";
        for (const qint64 offset : m_offsets) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                          static_cast<long long>(offset));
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

private:
    static constexpr qsizetype FlushBytes = 1 << 20;

    void flush()
    {
        if (m_device.write(m_out) != m_out.size())
            throw AppError(pdfWriteError());
        m_written += m_out.size();
        m_out.resize(0);
    }

    QIODevice &m_device;
    QByteArray m_out;
    qint64 m_written = 0;
    std::vector<qint64> m_offsets; // of objects 1, 2, ...
};

quint16 u16(const QByteArray &table, qsizetype at)
{
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}
qint16 s16(const QByteArray &table, qsizetype at)
{
    return qint16(u16(table, at));
}
quint32 u32(const QByteArray &table, qsizetype at)
{
    return at + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + at) : 0;
}
void put16(QByteArray &table, qsizetype at, quint16 value)
{
    qToBigEndian(value, table.data() + at);
}
void put32(QByteArray &table, qsizetype at, quint32 value)
{
    qToBigEndian(value, table.data() + at);
}

quint32 checksum(QByteArrayView data)
{
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 4 <= data.size(); i += 4)
        sum += qFromBigEndian<quint32>(data.data() + i);
    quint32 last = 0;
    for (int shift = 24; i < data.size(); ++i, shift -= 8)
        last |= quint32(uchar(data[i])) << shift;
    return sum + last;
}

// A TrueType face used by the document's text: its tables, the glyphs the pages draw and the
// characters they stand for, written at the end as a font file that holds only those glyphs.
class EmbeddedFont {
public:
    EmbeddedFont(const QRawFont &font, int object)
        : m_font(font)
        , m_object(object)
    {
        for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"})
            m_tables[tag] = font.fontTable(tag);
        const QByteArray &head = m_tables["head"];
        const QByteArray &maxp = m_tables["maxp"];
        m_unitsPerEm = u16(head, 18);
        m_longOffsets = s16(head, 50) == 1;
        m_glyphCount = u16(maxp, 4);
        m_usable = head.size() >= 54 && m_unitsPerEm > 0 && m_glyphCount > 0 &&
                   m_tables["hhea"].size() >= 36 && !m_tables["glyf"].isEmpty() &&
                   m_tables["loca"].size() >= (m_glyphCount + 1) * (m_longOffsets ? 4 : 2);
        if (!m_usable)
            return;
        for (const char *tag : {"cvt ", "fpgm", "prep"}) {
            const QByteArray table = font.fontTable(tag);
            if (!table.isEmpty())
                m_tables[tag] = table;
        }
        readWidths();
        m_used.assign(m_glyphCount, false);
        m_used[0] = true; // the glyph for missing characters is always kept
        mapGlyphsToCharacters();
    }

    // False for a face that is not TrueType outlines: its glyphs are drawn as paths instead.
    bool isUsable() const { return m_usable; }
    int object() const { return m_object; }
    // The glyph's advance in thousandths of the font size.
    double width(quint32 glyph) const { return glyph < m_widths.size() ? m_widths[glyph] : 0; }

    void use(quint32 glyph)
    {
        if (glyph < m_used.size())
            m_used[glyph] = true;
    }
    bool hasCharacters(quint32 glyph) const
    {
        return glyph >= quint32(m_glyphCount) || m_characters[glyph] != 0 ||
               m_extraCharacters.contains(glyph);
    }
    // For a glyph the font's character map does not lead to, such as a ligature.
    void setCharacters(quint32 glyph, const QString &characters)
    {
        if (!characters.isEmpty())
            m_extraCharacters.insert(glyph, characters);
    }

    void write(PdfFile &file, int index) const
    {
        const QByteArray name = subsetName(index);
        const int cidFont = file.reserve();
        const int descriptor = file.reserve();
        const int fontFile = file.reserve();
        const int toUnicode = file.reserve();

        QByteArray &type0 = file.beginObject(m_object);
        type0 +=
            "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
        appendInt(type0, cidFont);
        type0 += " 0 R]/ToUnicode ";
        appendInt(type0, toUnicode);
        type0 += " 0 R>>";
        file.endObject();

        QByteArray &cid = file.beginObject(cidFont);
        cid += "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
               "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
               "/FontDescriptor ";
        appendInt(cid, descriptor);
        cid += " 0 R/CIDToGIDMap/Identity/W[";
        appendWidths(cid);
        cid += "]>>";
        file.endObject();

        writeDescriptor(file, descriptor, fontFile, name);
        const QByteArray subset = subsetFile();
        QByteArray dictionary = "/Filter/FlateDecode/Length1 ";
        appendInt(dictionary, subset.size());
        file.writeStream(fontFile, dictionary, deflated(subset));
        file.writeStream(toUnicode, "/Filter/FlateDecode", deflated(toUnicodeMap()));
    }

private:
    double scaled(int fontUnits) const { return double(fontUnits) * 1000 / m_unitsPerEm; }

    void readWidths()
    {
        const QByteArray &hmtx = m_tables["hmtx"];
        const int metrics = std::max(1, int(u16(m_tables["hhea"], 34)));
        m_widths.resize(m_glyphCount);
        for (int glyph = 0; glyph < m_glyphCount; ++glyph)
            m_widths[glyph] = scaled(u16(hmtx, 4 * std::min(glyph, metrics - 1)));
    }

    // Which character each glyph stands for, from Qt's character map of the face: every
    // character of the basic plane is looked up once, and a glyph keeps the lowest character
    // that leads to it.
    void mapGlyphsToCharacters()
    {
        m_characters.assign(m_glyphCount, 0);
        std::vector<QChar> characters;
        characters.reserve(0x10000);
        for (char32_t c = 0x20; c < 0x10000; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                characters.push_back(QChar(c));
        }
        std::vector<quint32> glyphs(characters.size());
        int glyphCount = int(glyphs.size());
        if (!m_font.glyphIndexesForChars(characters.data(), int(characters.size()), glyphs.data(),
                                         &glyphCount))
            return;
        for (int i = glyphCount - 1; i >= 0; --i) {
            if (glyphs[i] != 0 && glyphs[i] < quint32(m_glyphCount))
                m_characters[glyphs[i]] = characters[i].unicode();
        }
    }

    QByteArray subsetName(int index) const
    {
        QByteArray name;
        for (int i = 0, n = index; i < 6; ++i, n /= 26)
            name += char('A' + n % 26);
        return name + '+' + postScriptName();
    }

    // The face's PostScript name from its name table, or one made of its family and style.
    QByteArray postScriptName() const
    {
        QString found = nameOfFace(m_font.fontTable("name"));
        if (found.isEmpty()) {
            found = m_font.familyName();
            if (const QString style = m_font.styleName(); !style.isEmpty() && style != u"Regular")
                found += u'-' + style;
        }
        QByteArray name;
        for (const QChar c : found) {
            if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-'))
                name += char(c.unicode());
        }
        return name.isEmpty() ? QByteArray("Font") : name;
    }

    // Name 6 of a name table, from a Windows (UTF-16) or a Macintosh (Roman) record.
    static QString nameOfFace(const QByteArray &table)
    {
        constexpr quint16 PostScriptNameId = 6;
        const int count = u16(table, 2);
        const qsizetype strings = u16(table, 4);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 6 + 12 * qsizetype(i);
            const quint16 platform = u16(table, record);
            if (u16(table, record + 6) != PostScriptNameId || (platform != 1 && platform != 3))
                continue;
            const qsizetype length = u16(table, record + 8);
            const qsizetype at = strings + u16(table, record + 10);
            if (at + length > table.size())
                continue;
            if (platform == 1)
                return QString::fromLatin1(table.constData() + at, length);
            QString name;
            for (qsizetype c = 0; c + 1 < length; c += 2)
                name += QChar(u16(table, at + c));
            return name;
        }
        return {};
    }

    // "first [w w w]" for every run of used glyphs in a row.
    void appendWidths(QByteArray &out) const
    {
        for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
            if (!m_used[glyph])
                continue;
            appendInt(out, glyph);
            out += '[';
            for (; glyph < m_glyphCount && m_used[glyph]; ++glyph) {
                appendNumber(out, m_widths[glyph], 3);
                out += ' ';
            }
            out += ']';
        }
    }

    void writeDescriptor(PdfFile &file, int object, int fontFile, const QByteArray &name) const
    {
        const QByteArray &head = m_tables.at("head");
        const QByteArray &hhea = m_tables.at("hhea");
        const bool italic = m_font.style() != QFont::StyleNormal;
        QByteArray &out = file.beginObject(object);
        out += "<</Type/FontDescriptor/FontName/" + name + "/Flags ";
        appendInt(out, italic ? 32 + 64 : 32);
        out += "/FontBBox[";
        for (const int at : {36, 38, 40, 42}) {
            appendNumber(out, scaled(s16(head, at)), 0);
            out += ' ';
        }
        out += "]/ItalicAngle ";
        appendInt(out, italic ? -12 : 0);
        out += "/Ascent ";
        appendNumber(out, scaled(s16(hhea, 4)), 0);
        out += "/Descent ";
        appendNumber(out, scaled(s16(hhea, 6)), 0);
        out += "/CapHeight ";
        appendNumber(out, scaled(s16(hhea, 4)), 0);
        out += "/StemV ";
        appendInt(out, m_font.weight() >= QFont::Bold ? 120 : 80);
        out += "/FontFile2 ";
        appendInt(out, fontFile);
        out += " 0 R>>";
        file.endObject();
    }

    QByteArrayView glyphData(int glyph) const
    {
        const QByteArray &loca = m_tables.at("loca");
        const QByteArray &glyf = m_tables.at("glyf");
        const qsizetype start = m_longOffsets ? u32(loca, 4 * glyph) : 2 * u16(loca, 2 * glyph);
        const qsizetype end =
            m_longOffsets ? u32(loca, 4 * (glyph + 1)) : 2 * u16(loca, 2 * (glyph + 1));
        if (start >= end || end > glyf.size())
            return {};
        return QByteArrayView(glyf).sliced(start, end - start);
    }

    // The glyphs a composite glyph is made of.
    std::vector<int> components(int glyph) const
    {
        const QByteArrayView data = glyphData(glyph);
        std::vector<int> parts;
        if (data.size() < 10 || qFromBigEndian<qint16>(data.data()) >= 0)
            return parts;
        constexpr quint16 WordArguments = 0x0001, Scale = 0x0008, MoreComponents = 0x0020,
                          XYScale = 0x0040, TwoByTwo = 0x0080;
        qsizetype at = 10;
        quint16 flags = MoreComponents;
        while ((flags & MoreComponents) && at + 4 <= data.size()) {
            flags = qFromBigEndian<quint16>(data.data() + at);
            parts.push_back(qFromBigEndian<quint16>(data.data() + at + 2));
            at += 4 + ((flags & WordArguments) ? 4 : 2);
            at += (flags & Scale) ? 2 : (flags & XYScale) ? 4 : (flags & TwoByTwo) ? 8 : 0;
        }
        return parts;
    }

    // The font file with the glyph outlines of the used glyphs and their parts only; the other
    // glyphs keep their numbers and are empty.
    QByteArray subsetFile() const
    {
        std::vector<bool> kept = m_used;
        std::vector<int> pending;
        for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
            if (kept[glyph])
                pending.push_back(glyph);
        }
        while (!pending.empty()) {
            const int glyph = pending.back();
            pending.pop_back();
            for (const int part : components(glyph)) {
                if (part < m_glyphCount && !kept[part]) {
                    kept[part] = true;
                    pending.push_back(part);
                }
            }
        }
        QByteArray glyf;
        QByteArray loca(4 * (m_glyphCount + 1), '\0');
        for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
            put32(loca, 4 * glyph, quint32(glyf.size()));
            if (kept[glyph]) {
                glyf += glyphData(glyph);
                while (glyf.size() % 4 != 0)
                    glyf += '\0';
            }
        }
        put32(loca, 4 * m_glyphCount, quint32(glyf.size()));

        std::map<QByteArray, QByteArray> tables = m_tables;
        tables["glyf"] = glyf;
        tables["loca"] = loca;
        QByteArray &head = tables["head"];
        put32(head, 8, 0);  // the whole file's checksum goes here at the end
        put16(head, 50, 1); // long offsets in loca
        return assembled(tables);
    }

    static QByteArray assembled(const std::map<QByteArray, QByteArray> &tables)
    {
        const int count = int(tables.size());
        int power = 1;
        int log2 = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log2;
        }
        QByteArray file(12 + 16 * count, '\0');
        put32(file, 0, 0x00010000);
        put16(file, 4, quint16(count));
        put16(file, 6, quint16(16 * power));
        put16(file, 8, quint16(log2));
        put16(file, 10, quint16(16 * count - 16 * power));
        qsizetype record = 12;
        qsizetype headOffset = 0;
        for (const auto &[tag, data] : tables) {
            if (tag == "head")
                headOffset = file.size();
            file.replace(record, 4, tag.left(4));
            put32(file, record + 4, checksum(data));
            put32(file, record + 8, quint32(file.size()));
            put32(file, record + 12, quint32(data.size()));
            record += 16;
            file += data;
            while (file.size() % 4 != 0)
                file += '\0';
        }
        put32(file, headOffset + 8, 0xB1B0AFBA - checksum(file));
        return file;
    }

    QByteArray toUnicodeMap() const
    {
        std::vector<std::pair<int, QString>> entries;
        for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
            if (!m_used[glyph])
                continue;
            if (const auto extra = m_extraCharacters.constFind(quint32(glyph));
                extra != m_extraCharacters.constEnd())
                entries.emplace_back(glyph, *extra);
            else if (m_characters[glyph] != 0)
                entries.emplace_back(glyph, QString(QChar(m_characters[glyph])));
        }
        QByteArray map = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                         "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
        constexpr size_t PerBlock = 100;
        for (size_t first = 0; first < entries.size(); first += PerBlock) {
            const size_t last = std::min(entries.size(), first + PerBlock);
            appendInt(map, qint64(last - first));
            map += " beginbfchar\n";
            for (size_t i = first; i < last; ++i) {
                map += '<';
                appendHex4(map, quint16(entries[i].first));
                map += "><";
                for (const QChar c : entries[i].second)
                    appendHex4(map, c.unicode());
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
        return map;
    }

    QRawFont m_font;
    int m_object;
    std::map<QByteArray, QByteArray> m_tables;
    int m_unitsPerEm = 0;
    bool m_longOffsets = false;
    int m_glyphCount = 0;
    bool m_usable = false;
    std::vector<double> m_widths;
    std::vector<bool> m_used;
    std::vector<char16_t> m_characters;
    QHash<quint32, QString> m_extraCharacters;
};

struct JpegHeader {
    int width = 0;
    int height = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    int components = 0;
    bool adobe = false;
};

// Plain data only: nothing here has a destructor that the jump could skip.
struct JpegHeaderReader {
    jpeg_decompress_struct info;
    jpeg::JumpingErrors errors;
};

bool readJpegHeader(const QByteArray &bytes, JpegHeader &header)
{
    JpegHeaderReader reader{};
    reader.info.err = jpeg::jumpingErrors(reader.errors);
    if (setjmp(reader.errors.jump)) {
        jpeg_destroy_decompress(&reader.info);
        return false;
    }
    jpeg_create_decompress(&reader.info);
    jpeg_mem_src(&reader.info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    const bool read = jpeg_read_header(&reader.info, TRUE) == JPEG_HEADER_OK;
    if (read) {
        header.width = int(reader.info.image_width);
        header.height = int(reader.info.image_height);
        header.colorSpace = reader.info.jpeg_color_space;
        header.components = reader.info.num_components;
        header.adobe = reader.info.saw_Adobe_marker;
    }
    jpeg_destroy_decompress(&reader.info);
    return read;
}

// The colour space entries of a JPEG image that PDF viewers decode as it is, or nothing.
std::optional<QByteArray> jpegColorEntries(const JpegHeader &header)
{
    if (header.width <= 0 || header.height <= 0)
        return std::nullopt;
    if (header.components == 1)
        return QByteArray("/ColorSpace/DeviceGray");
    if (header.components == 3)
        return QByteArray("/ColorSpace/DeviceRGB");
    if (header.components == 4)
        // Adobe's CMYK JPEGs hold the inks inverted.
        return QByteArray(header.adobe ? "/ColorSpace/DeviceCMYK/Decode[1 0 1 0 1 0 1 0]"
                                       : "/ColorSpace/DeviceCMYK");
    return std::nullopt;
}

// The image's colours over white paper as rows of RGB bytes.
QByteArray rgbRows(const QImage &image)
{
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray rows;
    rows.reserve(rowBytes * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        rows.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rowBytes);
    return rows;
}

class PdfWriter {
public:
    PdfWriter(const PreparedDocument &document, QIODevice &device)
        : m_document(document)
        , m_file(device)
        , m_catalog(m_file.reserve())
        , m_pageTree(m_file.reserve())
        , m_resources(m_file.reserve())
        , m_info(m_file.reserve())
    {
        for (const BoxStyle &style : document.styles()) {
            m_shapedLines.push_back(&ShapedLines::forFont(scaledFont(style.font)));
        }
    }

    bool write(const PageProgress &progress)
    {
        const int count = m_document.pageCount();
        int written = 0;
        for (const PreparedPage &page : m_document.pages()) {
            writePage(page);
            if (progress && !progress(++written, count))
                return false;
        }
        if (m_document.isEmpty()) {
            // A PDF file has at least one page: an empty document is a blank sheet of A4.
            PreparedPage blank;
            blank.size = QPageSize(QPageSize::A4).sizePoints();
            writePage(blank);
        }
        writeFonts();
        writeResources();
        writePageTree();
        writeCatalogAndInfo();
        m_file.finish(m_catalog, m_info);
        return true;
    }

private:
    struct Face {
        std::unique_ptr<EmbeddedFont> font;
        QByteArray name; // in the resources
    };

    void writePage(const PreparedPage &page)
    {
        const QRect paper = pageLayoutFor(page.size).fullRectPoints();
        m_height = paper.height();
        m_content.resize(0); // keeps the room for the next page
        m_paths.resize(0);
        addImages(page);
        addFrames(page);
        addTexts(page);
        m_content += m_paths;

        const int content = m_file.reserve();
        const int object = m_file.reserve();
        m_file.writeStream(content, "/Filter/FlateDecode", deflated(m_content));
        QByteArray &out = m_file.beginObject(object);
        out += "<</Type/Page/Parent ";
        appendInt(out, m_pageTree);
        out += " 0 R/MediaBox[0 0 ";
        appendInt(out, paper.width());
        out += ' ';
        appendInt(out, paper.height());
        out += "]/Resources ";
        appendInt(out, m_resources);
        out += " 0 R/Contents ";
        appendInt(out, content);
        out += " 0 R>>";
        m_file.endObject();
        m_pages.push_back(object);
    }

    void addImages(const PreparedPage &page)
    {
        for (const ImageBox &box : page.images) {
            const int image = imageFor(box);
            if (image < 0 || box.rect.isEmpty())
                continue;
            m_content += "q ";
            appendNumber(m_content, box.rect.width());
            m_content += " 0 0 ";
            appendNumber(m_content, box.rect.height());
            m_content += ' ';
            appendNumber(m_content, box.rect.left());
            m_content += ' ';
            appendNumber(m_content, m_height - box.rect.bottom());
            m_content += " cm/I";
            appendInt(m_content, image);
            m_content += " Do Q\n";
        }
    }

    // The number of the image in the resources, written on first use; -1 when there is nothing
    // to draw.
    int imageFor(const ImageBox &box)
    {
        if (!box.image.isNull()) {
            if (const auto known = m_bitmapImages.constFind(box.image.cacheKey());
                known != m_bitmapImages.constEnd())
                return *known;
            const int image = addBitmap(box.image);
            m_bitmapImages.insert(box.image.cacheKey(), image);
            return image;
        }
        if (box.jpeg.isEmpty())
            return -1;
        if (const auto known = m_jpegImages.constFind(box.jpeg); known != m_jpegImages.constEnd())
            return *known;
        JpegHeader header;
        std::optional<QByteArray> colors;
        if (readJpegHeader(box.jpeg, header))
            colors = jpegColorEntries(header);
        int image = -1;
        if (colors) {
            image = addImage(header.width, header.height, *colors + "/Filter/DCTDecode", box.jpeg);
        } else if (const QImage decoded = box.picture(); !decoded.isNull()) {
            image = addBitmap(decoded);
        }
        m_jpegImages.insert(box.jpeg, image);
        return image;
    }

    int addBitmap(const QImage &image)
    {
        return addImage(image.width(), image.height(), "/ColorSpace/DeviceRGB/Filter/FlateDecode",
                        deflated(rgbRows(image)));
    }

    int addImage(int width, int height, const QByteArray &entries, QByteArrayView data)
    {
        QByteArray dictionary = "/Type/XObject/Subtype/Image/Width ";
        appendInt(dictionary, width);
        dictionary += "/Height ";
        appendInt(dictionary, height);
        dictionary += "/BitsPerComponent 8" + entries;
        const int object = m_file.reserve();
        m_file.writeStream(object, dictionary, data);
        m_images.push_back(object);
        return int(m_images.size()) - 1;
    }

    void addFrames(const PreparedPage &page)
    {
        const std::vector<BoxStyle> &styles = m_document.styles();
        std::vector<std::vector<const TextBox *>> boxesByStyle(styles.size());
        for (const TextBox &box : page.boxes)
            boxesByStyle[box.style].push_back(&box);
        for (size_t style = 0; style < styles.size(); ++style) {
            const BoxStyle &boxStyle = styles[style];
            if (boxesByStyle[style].empty() || boxStyle.frameWidth <= 0 || !boxStyle.frameSides)
                continue;
            appendColor(m_content, boxStyle.frameColor, " RG ");
            appendNumber(m_content, boxStyle.frameWidth, 3);
            m_content += " w 2 J\n";
            for (const TextBox *box : boxesByStyle[style])
                addFrameLines(box->rect, boxStyle.frameSides);
            m_content += "S\n";
        }
    }

    void addFrameLines(const QRectF &r, FrameSides sides)
    {
        // A whole frame is a rectangle: its mitred corners fill the same squares as the
        // square caps of four lines.
        if (sides == AllFrameSides) {
            appendPoint(r.bottomLeft());
            m_content += ' ';
            appendNumber(m_content, r.width());
            m_content += ' ';
            appendNumber(m_content, r.height());
            m_content += " re\n";
            return;
        }
        if (sides & FrameSide::Left)
            addLine(r.topLeft(), r.bottomLeft());
        if (sides & FrameSide::Top)
            addLine(r.topLeft(), r.topRight());
        if (sides & FrameSide::Right)
            addLine(r.topRight(), r.bottomRight());
        if (sides & FrameSide::Bottom)
            addLine(r.bottomLeft(), r.bottomRight());
    }

    void addLine(const QPointF &from, const QPointF &to)
    {
        appendPoint(from);
        m_content += " m ";
        appendPoint(to);
        m_content += " l\n";
    }

    void appendPoint(const QPointF &point)
    {
        appendNumber(m_content, point.x());
        m_content += ' ';
        appendNumber(m_content, m_height - point.y());
    }

    void addTexts(const PreparedPage &page)
    {
        m_content += "BT\n";
        m_textColor = QColor(); // none yet on this page
        m_currentFace = -1;
        m_currentSize = -1;
        int currentStyle = -1;
        for (const TextBox &box : page.boxes) {
            if (box.style != currentStyle) {
                currentStyle = box.style;
                const QColor &color = m_document.styles()[currentStyle].font.color;
                if (color != m_textColor) {
                    m_textColor = color;
                    appendColor(m_content, m_textColor, " rg\n");
                }
            }
            for (int i = box.firstLine; i < box.firstLine + box.lineCount; ++i) {
                const TextLine &line = page.lines[i];
                if (line.length == 0)
                    continue;
                const QString text = page.lineText(line).toString();
                const ShapedLines::Shaped &shaped = m_shapedLines[currentStyle]->of(text);
                const QPointF origin = line.baseline * FontScale - QPointF(0, shaped.ascent);
                for (const QGlyphRun &run : shaped.runs)
                    addRun(run, origin, text, shaped.runs.size() == 1);
            }
        }
        m_content += "ET\n";
    }

    // Glyph positions are in the font's pixels, FontScale to a point, from the origin.
    void addRun(const QGlyphRun &run, const QPointF &origin, const QString &text, bool wholeLine)
    {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty())
            return;
        const QRawFont rawFont = run.rawFont();
        const int face = faceFor(rawFont);
        EmbeddedFont &font = *m_faces[face].font;
        if (!font.isUsable()) {
            addGlyphPaths(rawFont, glyphs, positions, origin);
            return;
        }
        const double size = rawFont.pixelSize() / FontScale;
        if (face != m_currentFace || size != m_currentSize) {
            m_currentFace = face;
            m_currentSize = size;
            m_content += '/' + m_faces[face].name + ' ';
            appendNumber(m_content, size, 3);
            m_content += " Tf\n";
        }
        double pen = (origin.x() + positions[0].x()) / FontScale;
        m_content += "1 0 0 1 ";
        appendNumber(m_content, pen);
        m_content += ' ';
        appendNumber(m_content, m_height - (origin.y() + positions[0].y()) / FontScale);
        m_content += " Tm[(";
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const quint32 glyph = glyphs[i];
            const double target = (origin.x() + positions[i].x()) / FontScale;
            const double shift = std::round((pen - target) * 1000 / size * 10) / 10;
            if (std::abs(shift) >= 1) {
                m_content += ')';
                appendNumber(m_content, shift, 1);
                m_content += '(';
                pen -= shift * size / 1000;
            }
            appendGlyph(m_content, quint16(glyph));
            pen += font.width(glyph) * size / 1000;
            font.use(glyph);
            if (!font.hasCharacters(glyph))
                findCharacters(font, rawFont, glyph, glyphs, i, text, wholeLine);
        }
        m_content += ")]TJ\n";
    }

    // A glyph the character map does not lead to stands for the characters between those of
    // its neighbours, when the run holds the whole line: the characters are in the glyphs'
    // order then, ligatures being the usual case.
    static void findCharacters(EmbeddedFont &font, const QRawFont &rawFont, quint32 glyph,
                               const QList<quint32> &glyphs, qsizetype index, const QString &text,
                               bool wholeLine)
    {
        if (!wholeLine)
            return;
        const QList<quint32> mapped = rawFont.glyphIndexesForString(text);
        qsizetype character = 0;
        for (qsizetype i = 0; i < index && character < mapped.size(); ++i) {
            if (glyphs[i] == mapped[character] || font.hasCharacters(glyphs[i]))
                ++character;
        }
        qsizetype end = character + 1;
        const quint32 next = index + 1 < glyphs.size() ? glyphs[index + 1] : quint32(-1);
        while (end < mapped.size() && mapped[end] != next)
            ++end;
        font.setCharacters(glyph, text.mid(character, end - character));
    }

    // Glyphs of a face that cannot be embedded are filled outlines: they look the same but are
    // not text.
    void addGlyphPaths(const QRawFont &font, const QList<quint32> &glyphs,
                       const QList<QPointF> &positions, const QPointF &origin)
    {
        appendColor(m_paths, m_textColor, " rg\n");
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPainterPath path = font.pathForGlyph(glyphs[i]);
            const QPointF at = origin + positions[i];
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element element = path.elementAt(e);
                const auto point = [&](const QPainterPath::Element &p) {
                    appendNumber(m_paths, (at.x() + p.x) / FontScale);
                    m_paths += ' ';
                    appendNumber(m_paths, m_height - (at.y() + p.y) / FontScale);
                    m_paths += ' ';
                };
                point(element);
                if (element.isMoveTo()) {
                    m_paths += "m\n";
                } else if (element.isLineTo()) {
                    m_paths += "l\n";
                } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                    point(path.elementAt(++e));
                    point(path.elementAt(++e));
                    m_paths += "c\n";
                }
            }
            if (!path.isEmpty())
                m_paths += "f\n";
        }
    }

    int faceFor(const QRawFont &rawFont)
    {
        if (const auto known = m_faceOfFont.constFind(rawFont); known != m_faceOfFont.constEnd())
            return *known;
        const QString key = rawFont.familyName() + u'\n' + rawFont.styleName() + u'\n' +
                            QString::number(rawFont.weight()) + u'\n' +
                            QString::number(int(rawFont.style()));
        int face = int(m_faceKeys.indexOf(key));
        if (face < 0) {
            face = int(m_faces.size());
            m_faceKeys.append(key);
            Face added{std::make_unique<EmbeddedFont>(rawFont, m_file.reserve()), "F"};
            added.name += QByteArray::number(face);
            m_faces.push_back(std::move(added));
        }
        m_faceOfFont.insert(rawFont, face);
        return face;
    }

    void writeFonts()
    {
        for (size_t i = 0; i < m_faces.size(); ++i) {
            if (m_faces[i].font->isUsable())
                m_faces[i].font->write(m_file, int(i));
        }
    }

    void writeResources()
    {
        QByteArray &out = m_file.beginObject(m_resources);
        out += "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<";
        for (const Face &face : m_faces) {
            if (!face.font->isUsable())
                continue;
            out += '/' + face.name + ' ';
            appendInt(out, face.font->object());
            out += " 0 R";
        }
        out += ">>/XObject<<";
        for (size_t i = 0; i < m_images.size(); ++i) {
            out += "/I";
            appendInt(out, qint64(i));
            out += ' ';
            appendInt(out, m_images[i]);
            out += " 0 R";
        }
        out += ">>>>";
        m_file.endObject();
    }

    void writePageTree()
    {
        QByteArray &out = m_file.beginObject(m_pageTree);
        out += "<</Type/Pages/Count ";
        appendInt(out, qint64(m_pages.size()));
        out += "/Kids[";
        for (const int page : m_pages) {
            appendInt(out, page);
            out += " 0 R ";
        }
        out += "]>>";
        m_file.endObject();
    }

    void writeCatalogAndInfo()
    {
        QByteArray &catalog = m_file.beginObject(m_catalog);
        catalog += "<</Type/Catalog/Pages ";
        appendInt(catalog, m_pageTree);
        catalog += " 0 R>>";
        m_file.endObject();
        QByteArray &info = m_file.beginObject(m_info);
        info += "<</Creator<FEFF";
        for (const QChar c : QStringLiteral("Кантелион"))
            appendHex4(info, c.unicode());
        info += ">>>";
        m_file.endObject();
    }

    const PreparedDocument &m_document;
    PdfFile m_file;
    const int m_catalog;
    const int m_pageTree;
    const int m_resources;
    const int m_info;
    std::vector<ShapedLines::OfFont *> m_shapedLines; // of the styles
    std::vector<Face> m_faces;
    QStringList m_faceKeys;
    QHash<QRawFont, int> m_faceOfFont;
    std::vector<int> m_images; // the image objects in resource order
    QHash<QByteArray, int> m_jpegImages;
    QHash<qint64, int> m_bitmapImages;
    std::vector<int> m_pages;

    // The page being written.
    qreal m_height = 0;
    QByteArray m_content;
    QByteArray m_paths;
    int m_currentFace = -1;
    double m_currentSize = -1;
    QColor m_textColor;
};

} // namespace

bool writePdf(const PreparedDocument &document, QIODevice &device, const PageProgress &progress)
{
    if (!device.isWritable())
        throw AppError(pdfWriteError());
    return PdfWriter(document, device).write(progress);
}

bool writePdf(const PreparedDocument &document, const QString &fileName,
              const PageProgress &progress)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    if (!writePdf(document, pdf, progress))
        return false;
    if (const auto failure = files::replaceFile(fileName, pdf.data()))
        throw AppError(QStringLiteral("Не удалось записать файл %1. %2")
                           .arg(QDir::toNativeSeparators(fileName), failure->reason));
    return true;
}

} // namespace report
