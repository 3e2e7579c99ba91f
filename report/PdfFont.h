#pragma once

// The fonts of a PDF file: a TrueType face embedded as a subset of the glyphs its pages draw,
// with a map back to the characters so that the text can be found and copied.

#include "report/PdfObjects.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <map>
#include <vector>

namespace report::pdf {

// A TrueType face used by the document's text: its tables, the glyphs the pages draw and the
// characters they stand for, written at the end as a font file that holds only those glyphs.
class EmbeddedFont {
public:
    // object is the number the font's object is written under.
    EmbeddedFont(const QRawFont &font, int object);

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
    void setCharacters(quint32 glyph, const QString &characters);

    // The font's objects; index makes its subset's name.
    void write(PdfFile &file, int index) const;

private:
    double scaled(int fontUnits) const { return double(fontUnits) * 1000 / m_unitsPerEm; }

    void readWidths();
    void mapGlyphsToCharacters();
    QByteArray subsetName(int index) const;
    QByteArray postScriptName() const;
    void appendWidths(QByteArray &out) const;
    void writeDescriptor(PdfFile &file, int object, int fontFile, const QByteArray &name) const;
    QByteArrayView glyphData(int glyph) const;
    std::vector<int> components(int glyph) const;
    QByteArray subsetFile() const;
    QByteArray toUnicodeMap() const;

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

} // namespace report::pdf
