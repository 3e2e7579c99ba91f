/*
 * Embeds a TrueType face in a PDF as a subset. The constructor copies the tables, decides whether
 * the face can be embedded and reads widths and characters; use and setCharacters then record what
 * the pages draw, and write emits five linked objects from those marks. Glyphs keep their original
 * numbers throughout, so widths, outlines and the character map share one numbering. write sees
 * only what was marked before it, so it has to come after the last page's text.
 */
#include "report/PdfFont.h"

#include <QtEndian>

#include <algorithm>

namespace report::pdf {
namespace {

// A read past the end gives 0, so a short or missing table yields zeros instead of touching
// foreign memory. The put functions below have no such check: their bytes must already exist.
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

// The sum of big-endian 32-bit words, wrapping on overflow. A tail counts as if padded with zeros:
// 01 02 adds 0x01020000, so padding a table afterwards does not change its sum.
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

// Name 6 of a name table, from a Windows (UTF-16) or a Macintosh (Roman) record.
QString nameOfFace(const QByteArray &table)
{
    constexpr quint16 PostScriptNameId = 6;
    const int count = u16(table, 2);
    const qsizetype strings = u16(table, 4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header, and their string offsets count from the
        // start of the string storage. The first matching record whose string lies inside the
        // table wins.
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

// Writes the header, a directory of 16-byte records and then the tables. The map's order gives the
// ascending tags the directory needs. tables must contain "head", with its checksum field set to
// 0.
QByteArray assembled(const std::map<QByteArray, QByteArray> &tables)
{
    const int count = int(tables.size());
    int power = 1;
    int log2 = 0;
    // The largest power of two not above count feeds the directory's search fields: 9 tables give
    // power 8 and log2 3, hence 128, 3 and 16.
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
        // Tags must be exactly four bytes long; a longer or shorter replacement would shift the
        // directory.
        file.replace(record, 4, tag.left(4));
        put32(file, record + 4, checksum(data));
        put32(file, record + 8, quint32(file.size()));
        put32(file, record + 12, quint32(data.size()));
        record += 16;
        file += data;
        // Keeps the next table's offset, taken from file.size(), a multiple of four.
        while (file.size() % 4 != 0)
            file += '\0';
    }
    // Taken while the field is still 0, so the words of the finished file add up to the constant.
    // The directory's checksum for head stays the one of the zeroed field.
    put32(file, headOffset + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

} // namespace

EmbeddedFont::EmbeddedFont(const QRawFont &font, int object)
    : m_font(font)
    , m_object(object)
{
    // An entry is made even for a table the face lacks, which is what lets the const methods use
    // at().
    for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"})
        m_tables[tag] = font.fontTable(tag);
    const QByteArray &head = m_tables["head"];
    const QByteArray &maxp = m_tables["maxp"];
    m_unitsPerEm = u16(head, 18);
    m_longOffsets = s16(head, 50) == 1;
    m_glyphCount = u16(maxp, 4);
    // The sizes cover the fixed fields read from head and hhea. loca needs one entry more than
    // there are glyphs, since each glyph ends where the next begins: 100 glyphs take 202 bytes
    // with short offsets, 404 with long ones.
    m_usable = head.size() >= 54 && m_unitsPerEm > 0 && m_glyphCount > 0 &&
               m_tables["hhea"].size() >= 36 && !m_tables["glyf"].isEmpty() &&
               m_tables["loca"].size() >= (m_glyphCount + 1) * (m_longOffsets ? 4 : 2);
    // The per-glyph vectors stay empty here, so hasCharacters and write may be called only when
    // isUsable is true.
    if (!m_usable)
        return;
    // Data for the hinting programs, optional in a face and carried over whole. "cvt " needs its
    // space to make four bytes.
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

// A second call for a glyph replaces the first. These characters take precedence over those of the
// face's own map in toUnicodeMap.
void EmbeddedFont::setCharacters(quint32 glyph, const QString &characters)
{
    if (!characters.isEmpty())
        m_extraCharacters.insert(glyph, characters);
}

void EmbeddedFont::write(PdfFile &file, int index) const
{
    const QByteArray name = subsetName(index);
    // Numbers are reserved up front because the objects refer to ones written later.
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
    // The identity mapping makes a character code in the page text the glyph number itself, which
    // is why the subset must not renumber glyphs.
    cid += " 0 R/CIDToGIDMap/Identity/W[";
    appendWidths(cid);
    cid += "]>>";
    file.endObject();

    writeDescriptor(file, descriptor, fontFile, name);
    const QByteArray subset = subsetFile();
    // Length1 is the size of the font file before compression.
    QByteArray dictionary = "/Filter/FlateDecode/Length1 ";
    appendInt(dictionary, subset.size());
    file.writeStream(fontFile, dictionary, deflated(subset));
    file.writeStream(toUnicode, "/Filter/FlateDecode", deflated(toUnicodeMap()));
}

void EmbeddedFont::readWidths()
{
    const QByteArray &hmtx = m_tables["hmtx"];
    // hmtx may hold fewer advances than there are glyphs; the rest repeat the last one. With 3
    // metrics, glyph 7 reads entry 2 at byte 8. The minimum of 1 keeps the index from going
    // negative.
    const int metrics = std::max(1, int(u16(m_tables["hhea"], 34)));
    m_widths.resize(m_glyphCount);
    for (int glyph = 0; glyph < m_glyphCount; ++glyph)
        m_widths[glyph] = scaled(u16(hmtx, 4 * std::min(glyph, metrics - 1)));
}

// Which character each glyph stands for, from Qt's character map of the face: every
// character of the basic plane is looked up once, and a glyph keeps the lowest character
// that leads to it.
void EmbeddedFont::mapGlyphsToCharacters()
{
    m_characters.assign(m_glyphCount, 0);
    std::vector<QChar> characters;
    characters.reserve(0x10000);
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        // Surrogates are left out: they are no characters by themselves, and a pair would give one
        // glyph for two entries, so glyphs[i] would no longer belong to characters[i].
        if (c < 0xD800 || c > 0xDFFF)
            characters.push_back(QChar(c));
    }
    std::vector<quint32> glyphs(characters.size());
    int glyphCount = int(glyphs.size());
    if (!m_font.glyphIndexesForChars(characters.data(), int(characters.size()), glyphs.data(),
                                     &glyphCount))
        return;
    // Going backwards lets the lowest character write last: when space and no-break space share a
    // glyph, it keeps the space. Glyph 0 stands for missing characters and gets none.
    for (int i = glyphCount - 1; i >= 0; --i) {
        if (glyphs[i] != 0 && glyphs[i] < quint32(m_glyphCount))
            m_characters[glyphs[i]] = characters[i].unicode();
    }
}

QByteArray EmbeddedFont::subsetName(int index) const
{
    QByteArray name;
    // Six letters in base 26, lowest digit first: index 0 gives AAAAAA and 27 gives BBAAAA.
    // Different indexes keep subsets of the same face apart; index must not be negative.
    for (int i = 0, n = index; i < 6; ++i, n /= 26)
        name += char('A' + n % 26);
    return name + '+' + postScriptName();
}

// The face's PostScript name from its name table, or one made of its family and style.
QByteArray EmbeddedFont::postScriptName() const
{
    QString found = nameOfFace(m_font.fontTable("name"));
    if (found.isEmpty()) {
        found = m_font.familyName();
        if (const QString style = m_font.styleName(); !style.isEmpty() && style != u"Regular")
            found += u'-' + style;
    }
    QByteArray name;
    for (const QChar c : found) {
        // The name is written bare after a slash in the PDF, where a space or bracket would end
        // it.
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-'))
            name += char(c.unicode());
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

// "first [w w w]" for every run of used glyphs in a row.
void EmbeddedFont::appendWidths(QByteArray &out) const
{
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        if (!m_used[glyph])
            continue;
        appendInt(out, glyph);
        out += '[';
        // The inner loop advances the outer counter and stops on an unused glyph, which the outer
        // step then passes. Used glyphs 0, 5 and 6 give "0[w ]5[w w ]".
        for (; glyph < m_glyphCount && m_used[glyph]; ++glyph) {
            appendNumber(out, m_widths[glyph], 3);
            out += ' ';
        }
        out += ']';
    }
}

// Box, ascent and descent are scaled to thousandths of the font size. CapHeight repeats the
// ascent, and the angle and stem width are fixed values chosen by style and weight.
void EmbeddedFont::writeDescriptor(PdfFile &file, int object, int fontFile,
                                   const QByteArray &name) const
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

// The result points into m_tables and lives no longer than they do. It is empty for a glyph
// without an outline, such as a space, and for offsets outside glyf.
QByteArrayView EmbeddedFont::glyphData(int glyph) const
{
    const QByteArray &loca = m_tables.at("loca");
    const QByteArray &glyf = m_tables.at("glyf");
    // Short offsets are stored halved: entries 50 and 80 mean bytes 100 to 160.
    const qsizetype start = m_longOffsets ? u32(loca, 4 * glyph) : 2 * u16(loca, 2 * glyph);
    const qsizetype end =
        m_longOffsets ? u32(loca, 4 * (glyph + 1)) : 2 * u16(loca, 2 * (glyph + 1));
    if (start >= end || end > glyf.size())
        return {};
    return QByteArrayView(glyf).sliced(start, end - start);
}

// The glyphs a composite glyph is made of.
std::vector<int> EmbeddedFont::components(int glyph) const
{
    const QByteArrayView data = glyphData(glyph);
    std::vector<int> parts;
    // A negative contour count marks a composite glyph; its parts follow the 10-byte glyph header.
    if (data.size() < 10 || qFromBigEndian<qint16>(data.data()) >= 0)
        return parts;
    constexpr quint16 WordArguments = 0x0001, Scale = 0x0008, MoreComponents = 0x0020,
                      XYScale = 0x0040, TwoByTwo = 0x0080;
    qsizetype at = 10;
    // Preset so that the first part is read; after that each part's own flags tell whether another
    // follows.
    quint16 flags = MoreComponents;
    while ((flags & MoreComponents) && at + 4 <= data.size()) {
        flags = qFromBigEndian<quint16>(data.data() + at);
        parts.push_back(qFromBigEndian<quint16>(data.data() + at + 2));
        // Steps over the placement arguments and the optional scaling: a part with word arguments
        // and separate x and y scales takes 4 + 4 + 4 = 12 bytes.
        at += 4 + ((flags & WordArguments) ? 4 : 2);
        at += (flags & Scale) ? 2 : (flags & XYScale) ? 4 : (flags & TwoByTwo) ? 8 : 0;
    }
    return parts;
}

// The font file with the glyph outlines of the used glyphs and their parts only; the other
// glyphs keep their numbers and are empty.
QByteArray EmbeddedFont::subsetFile() const
{
    std::vector<bool> kept = m_used;
    std::vector<int> pending;
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        if (kept[glyph])
            pending.push_back(glyph);
    }
    // Parts can be composites themselves, so they are followed until nothing new turns up. Testing
    // kept before adding a part also ends the walk when glyphs refer to each other.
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
        // Written for dropped glyphs too: their offset equals the next one's, which makes them
        // empty without changing any number. hmtx and maxp therefore still fit.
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
    // loca is rebuilt with four-byte entries whatever the face used, so head has to say so.
    put16(head, 50, 1); // long offsets in loca
    return assembled(tables);
}

// Glyphs with neither set characters nor a mapped one are left out of the map.
QByteArray EmbeddedFont::toUnicodeMap() const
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
    // The format allows at most 100 entries in a block, so 250 entries become blocks of 100, 100
    // and 50.
    constexpr size_t PerBlock = 100;
    for (size_t first = 0; first < entries.size(); first += PerBlock) {
        const size_t last = std::min(entries.size(), first + PerBlock);
        appendInt(map, qint64(last - first));
        map += " beginbfchar\n";
        for (size_t i = first; i < last; ++i) {
            map += '<';
            appendHex4(map, quint16(entries[i].first));
            map += "><";
            // Several UTF-16 units may follow one glyph: glyph 5 standing for "fi" gives
            // <0005><00660069>.
            for (const QChar c : entries[i].second)
                appendHex4(map, c.unicode());
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return map;
}

} // namespace report::pdf
