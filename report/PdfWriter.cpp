// Writes a prepared document as PDF: each page's content stream of images, frames and texts,
// then the fonts, the resources, the page tree and the catalog.

#include "report/PdfWriter.h"

#include "report/JpegHeader.h"
#include "report/Painting.h"
#include "report/PdfFont.h"
#include "report/PdfObjects.h"
#include "report/ShapedLines.h"
#include "report/TextLayout.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace report {
namespace {

using namespace pdf;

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
        throw AppError(pdf::writeError());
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
