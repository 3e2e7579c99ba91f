// Writes a prepared document as PDF: each page's content stream of images, frames and texts,
// then the fonts, the resources, the page tree and the catalog.

#include "report/PdfWriter.h"

#include "report/JpegHeader.h"
#include "report/Painting.h"
#include "report/PdfFont.h"
#include "report/PdfObjects.h"
#include "report/ShapedLines.h"
#include "report/TextLayout.h"
#include "report/WorkPool.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/JpegErrors.h"

#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace report {
namespace {

using namespace pdf;

// The image's colours over white paper as rows of RGB bytes.
QByteArray rgbRows(const QImage &image)
{
    QImage rgb(image.size(), QImage::Format_RGB888);
    // The white ground is needed because the result has no transparency: see-through parts of the
    // image come out as paper.
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    // QImage pads its rows to a multiple of four bytes, which PDF does not expect. A picture 5
    // pixels wide has rows of 16 bytes, of which 15 are copied.
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray rows;
    rows.reserve(rowBytes * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        rows.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rowBytes);
    return rows;
}

// Where a face's subset is and how the pages name it.
struct Face {
    std::unique_ptr<EmbeddedFont> font;
    QByteArray name; // in the resources
};

// A glyph a page draws, to be kept in its face's subset.
struct GlyphUse {
    int face;
    quint32 glyph;
};

// A run with a glyph whose characters the face's map did not give when the page was written:
// its characters are found once the earlier pages' findings are known, in page order, so that
// the result is the one of writing the pages one after the other.
struct RunToMap {
    int face;
    QRawFont rawFont;
    QList<quint32> glyphs;
    QString text;
    bool wholeLine;
};

// A glyph the character map does not lead to stands for the characters between those of
// its neighbours, when the run holds the whole line: the characters are in the glyphs'
// order then, ligatures being the usual case.
void findCharacters(EmbeddedFont &font, const QRawFont &rawFont, quint32 glyph,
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

// What the writer settled before a page's content is made: the faces and images of the pages
// so far, numbered in the order of first use.
struct Resources {
    const std::vector<Face> &faces;
    const QHash<QRawFont, int> &faceOfFont;
};

// The shaped lines of a page, in the order its content draws them, and the fonts they use in
// the order of first use.
struct ShapedPage {
    std::vector<ShapedLines::Shaped> lines; // of the lines that are not empty
    std::vector<QRawFont> fonts;
};

// The lines each thread shapes for one PDF, by style: they live as long as the writing, so that
// the threads keep nothing of a document once it is written.
class ShapingThreads {
public:
    using OfStyle = std::vector<std::unique_ptr<ShapedLines::OfFont>>;

    // The calling thread's, with room for every style of the document.
    OfStyle &mine(size_t styles)
    {
        const std::lock_guard lock(m_mutex);
        OfStyle &lines = m_threads[std::this_thread::get_id()];
        lines.resize(styles);
        return lines;
    }

private:
    std::mutex m_mutex;
    std::map<std::thread::id, OfStyle> m_threads;
};

ShapedPage shapePage(const PreparedDocument &document, const PreparedPage &page,
                     ShapingThreads::OfStyle &ofStyle)
{
    ShapedPage shaped;
    for (const TextBox &box : page.boxes) {
        std::unique_ptr<ShapedLines::OfFont> &lines = ofStyle[size_t(box.style)];
        if (!lines)
            lines = std::make_unique<ShapedLines::OfFont>(
                scaledFont(document.styles()[size_t(box.style)].font));
        for (int i = box.firstLine; i < box.firstLine + box.lineCount; ++i) {
            const TextLine &line = page.lines[size_t(i)];
            if (line.length == 0)
                continue;
            const ShapedLines::Shaped &one = lines->of(page.lineText(line).toString());
            for (const QGlyphRun &run : one.runs) {
                if (run.glyphIndexes().isEmpty())
                    continue;
                const QRawFont font = run.rawFont();
                if (std::find(shaped.fonts.begin(), shaped.fonts.end(), font) == shaped.fonts.end())
                    shaped.fonts.push_back(font);
            }
            shaped.lines.push_back(one);
        }
    }
    return shaped;
}

// One page's content stream: images, frames and texts as paintPage draws them. It reads the
// settled resources only, so that pages can be made side by side; what it finds for the faces
// is handed back.
class PageContent {
public:
    PageContent(const PreparedDocument &document, const Resources &resources, qreal height)
        : m_document(document)
        , m_resources(resources)
        , m_height(height)
    {}

    QByteArray make(const PreparedPage &page, const std::vector<int> &images,
                    const ShapedPage &shaped)
    {
        addImages(page, images);
        addFrames(page);
        addTexts(page, shaped);
        m_content += m_paths;
        return std::move(m_content);
    }

    std::vector<GlyphUse> uses;
    std::vector<RunToMap> runsToMap;

private:
    void addImages(const PreparedPage &page, const std::vector<int> &images)
    {
        for (size_t i = 0; i < page.images.size(); ++i) {
            const ImageBox &box = page.images[i];
            if (images[i] < 0 || box.rect.isEmpty())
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
            appendInt(m_content, images[i]);
            m_content += " Do Q\n";
        }
    }

    void addFrames(const PreparedPage &page)
    {
        const std::vector<BoxStyle> &styles = m_document.styles();
        // Grouping by style lets colour, width and cap be set once and all lines of the style be
        // drawn with one stroke.
        std::vector<std::vector<const TextBox *>> boxesByStyle(styles.size());
        for (const TextBox &box : page.boxes)
            boxesByStyle[box.style].push_back(&box);
        for (size_t style = 0; style < styles.size(); ++style) {
            const BoxStyle &boxStyle = styles[style];
            // A style without boxes, width or sides is skipped, so no stroke is written for an
            // empty path.
            if (boxesByStyle[style].empty() || boxStyle.frameWidth <= 0 || !boxStyle.frameSides)
                continue;
            appendColor(m_content, boxStyle.frameColor, " RG ");
            appendNumber(m_content, boxStyle.frameWidth, 3);
            // Cap style 2 is the square cap, the one paintFrames uses, so that the corners of
            // single sides are filled.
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
            // The bottom left corner of the box becomes the lower left one after the flip, so
            // width and height stay positive.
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

    void addTexts(const PreparedPage &page, const ShapedPage &shaped)
    {
        m_content += "BT\n";
        int currentStyle = -1;
        size_t shapedLine = 0;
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
                const ShapedLines::Shaped &lineShape = shaped.lines[shapedLine++];
                const QPointF origin = line.baseline * FontScale - QPointF(0, lineShape.ascent);
                for (const QGlyphRun &run : lineShape.runs)
                    addRun(run, origin, text, lineShape.runs.size() == 1);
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
        const int face = m_resources.faceOfFont.value(rawFont);
        const EmbeddedFont &font = *m_resources.faces[face].font;
        if (!font.isUsable()) {
            addGlyphPaths(rawFont, glyphs, positions, origin);
            return;
        }
        const double size = rawFont.pixelSize() / FontScale;
        if (face != m_currentFace || size != m_currentSize) {
            m_currentFace = face;
            m_currentSize = size;
            m_content += '/' + m_resources.faces[face].name + ' ';
            appendNumber(m_content, size, 3);
            m_content += " Tf\n";
        }
        double pen = (origin.x() + positions[0].x()) / FontScale;
        m_content += "1 0 0 1 ";
        appendNumber(m_content, pen);
        m_content += ' ';
        appendNumber(m_content, m_height - (origin.y() + positions[0].y()) / FontScale);
        m_content += " Tm[(";
        bool allMapped = true;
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
            uses.push_back({face, glyph});
            allMapped = allMapped && font.hasCharacters(glyph);
        }
        if (!allMapped)
            runsToMap.push_back({face, rawFont, glyphs, text, wholeLine});
        m_content += ")]TJ\n";
    }

    // Glyphs of a face that cannot be embedded are filled outlines: they look the same but are
    // not text.
    void addGlyphPaths(const QRawFont &font, const QList<quint32> &glyphs,
                       const QList<QPointF> &positions, const QPointF &origin)
    {
        // The colour is set again for each run, since m_paths is drawn apart from the text
        // operators and cannot rely on what they set.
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

    const PreparedDocument &m_document;
    const Resources &m_resources;
    const qreal m_height;
    QByteArray m_content;
    QByteArray m_paths;
    int m_currentFace = -1;
    double m_currentSize = -1;
    QColor m_textColor; // none yet on this page
};

// A page on its way into the file.
struct PageWork {
    const PreparedPage *page = nullptr;
    bool counts = true; // a page of the document, not the blank one of an empty document
    ShapedPage shaped;
    std::vector<int> images;    // the resource number of each image box, -1 for none
    std::vector<int> newImages; // images first used here, written just before the page
    bool drawsPaths = false;    // uses a face that cannot be embedded
    int content = 0;            // object numbers
    int object = 0;
    QByteArray packedContent;
    std::vector<GlyphUse> uses;
    std::vector<RunToMap> runsToMap;
};

// Writes the pages in groups: each group's lines are shaped on all cores, then its faces and
// images are numbered in page order, its contents made and packed on all cores, and its objects
// written in page order. The file is the same byte for byte as the one of writing one page
// after the other.
class PdfWriter {
public:
    PdfWriter(const PreparedDocument &document, QIODevice &device)
        : m_document(document)
        , m_file(device)
        , m_catalog(m_file.reserve())
        , m_pageTree(m_file.reserve())
        , m_resources(m_file.reserve())
        , m_info(m_file.reserve())
    {}

    // False when progress stopped it.
    bool write(const PageProgress &progress)
    {
        // A PDF file has at least one page: an empty document is a blank sheet of A4.
        PreparedPage blank;
        blank.size = QPageSize(QPageSize::A4).sizePoints();
        std::vector<const PreparedPage *> pages;
        for (const PreparedPage &page : m_document.pages())
            pages.push_back(&page);
        if (pages.empty())
            pages.push_back(&blank);
        for (size_t first = 0; first < pages.size(); first += PagesAGroup) {
            if (!writeGroup(pages, first, std::min(pages.size(), first + PagesAGroup), progress))
                return false;
        }
        writeFonts();
        writeResources();
        writePageTree();
        writeCatalogAndInfo();
        m_file.finish(m_catalog, m_info);
        return true;
    }

private:
    static constexpr size_t PagesAGroup = 64;

    struct PendingImage {
        int object;
        QByteArray dictionary;
        QByteArray data;
    };

    bool writeGroup(const std::vector<const PreparedPage *> &pages, size_t first, size_t end,
                    const PageProgress &progress)
    {
        std::vector<PageWork> work(end - first);
        for (size_t i = 0; i < work.size(); ++i) {
            work[i].page = pages[first + i];
            work[i].counts = !m_document.isEmpty();
        }
        forEachIndex(int(work.size()), [&](int i) {
            work[size_t(i)].shaped = shapePage(m_document, *work[size_t(i)].page,
                                               m_shaping.mine(m_document.styles().size()));
        });
        for (PageWork &page : work)
            numberPage(page);
        const Resources resources{m_faces, m_faceOfFont};
        forEachIndex(int(work.size()), [&](int i) {
            if (!work[size_t(i)].drawsPaths)
                makeContent(work[size_t(i)], resources);
        });
        for (PageWork &page : work) {
            if (page.drawsPaths) // outlines come from the font, which is not shared
                makeContent(page, resources);
            const bool counts = page.counts;
            writePage(page);
            if (progress && counts && !progress(int(m_pages.size()), m_document.pageCount()))
                return false;
        }
        return true;
    }

    // The serial part before a page's content: its images and faces get their numbers in the
    // order of first use, then its content and page objects.
    void numberPage(PageWork &work)
    {
        for (const ImageBox &box : work.page->images)
            work.images.push_back(imageFor(box, work));
        for (const QRawFont &font : work.shaped.fonts) {
            if (!m_faces[size_t(faceFor(font))].font->isUsable())
                work.drawsPaths = true;
        }
        work.content = m_file.reserve();
        work.object = m_file.reserve();
    }

    void makeContent(PageWork &work, const Resources &resources)
    {
        const QRect paper = pageLayoutFor(work.page->size).fullRectPoints();
        PageContent content(m_document, resources, paper.height());
        work.packedContent = deflated(content.make(*work.page, work.images, work.shaped));
        work.uses = std::move(content.uses);
        work.runsToMap = std::move(content.runsToMap);
    }

    void writePage(PageWork &work)
    {
        for (const int image : work.newImages) {
            PendingImage &pending = m_pendingImages[size_t(image)];
            m_file.writeStream(pending.object, pending.dictionary, pending.data);
            pending = PendingImage();
        }
        for (const GlyphUse &use : work.uses)
            m_faces[size_t(use.face)].font->use(use.glyph);
        for (const RunToMap &run : work.runsToMap) {
            EmbeddedFont &font = *m_faces[size_t(run.face)].font;
            for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
                if (!font.hasCharacters(run.glyphs[i]))
                    findCharacters(font, run.rawFont, run.glyphs[i], run.glyphs, i, run.text,
                                   run.wholeLine);
            }
        }
        const QRect paper = pageLayoutFor(work.page->size).fullRectPoints();
        m_file.writeStream(work.content, "/Filter/FlateDecode", work.packedContent);
        QByteArray &out = m_file.beginObject(work.object);
        out += "<</Type/Page/Parent ";
        appendInt(out, m_pageTree);
        out += " 0 R/MediaBox[0 0 ";
        appendInt(out, paper.width());
        out += ' ';
        appendInt(out, paper.height());
        out += "]/Resources ";
        appendInt(out, m_resources);
        out += " 0 R/Contents ";
        appendInt(out, work.content);
        out += " 0 R>>";
        m_file.endObject();
        m_pages.push_back(work.object);
        work = PageWork();
    }

    // The number of the image in the resources, given on first use; -1 when there is nothing
    // to draw.
    int imageFor(const ImageBox &box, PageWork &work)
    {
        if (!box.image.isNull()) {
            if (const auto known = m_bitmapImages.constFind(box.image.cacheKey());
                known != m_bitmapImages.constEnd())
                return *known;
            const int image = addBitmap(box.image, work);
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
            image = addImage(header.width, header.height, *colors + "/Filter/DCTDecode", box.jpeg,
                             work);
        } else if (const QImage decoded = box.picture(); !decoded.isNull()) {
            image = addBitmap(decoded, work);
        }
        m_jpegImages.insert(box.jpeg, image);
        return image;
    }

    int addBitmap(const QImage &image, PageWork &work)
    {
        return addImage(image.width(), image.height(), "/ColorSpace/DeviceRGB/Filter/FlateDecode",
                        deflated(rgbRows(image)), work);
    }

    int addImage(int width, int height, const QByteArray &entries, const QByteArray &data,
                 PageWork &work)
    {
        QByteArray dictionary = "/Type/XObject/Subtype/Image/Width ";
        appendInt(dictionary, width);
        dictionary += "/Height ";
        appendInt(dictionary, height);
        dictionary += "/BitsPerComponent 8" + entries;
        const int object = m_file.reserve();
        work.newImages.push_back(int(m_pendingImages.size()));
        m_pendingImages.push_back({object, dictionary, data});
        m_images.push_back(object);
        return int(m_images.size()) - 1;
    }

    int faceFor(const QRawFont &rawFont)
    {
        // The exact raw font is looked up first, which avoids building the text key for each run.
        if (const auto known = m_faceOfFont.constFind(rawFont); known != m_faceOfFont.constEnd())
            return *known;
        // Size is left out of the key, so one face used at several sizes shares one embedded font
        // and one set of used glyphs.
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
            // The face's index goes in as the number its subset tag is made from, which keeps the
            // tags of two faces apart.
            if (m_faces[i].font->isUsable())
                m_faces[i].font->write(m_file, int(i));
        }
    }

    void writeResources()
    {
        // All pages share this one dictionary, so font and image names must be unique in the whole
        // document and not just on a page.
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

    // The tree is flat: every page hangs directly under the root, in the order of writing.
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
        // The text is a hexadecimal string in UTF-16, and FEFF in front tells the reader so;
        // Cyrillic letters need this form.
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
    std::vector<Face> m_faces;
    QStringList m_faceKeys;
    QHash<QRawFont, int> m_faceOfFont;
    std::vector<int> m_images; // the image objects in resource order
    QHash<QByteArray, int> m_jpegImages;
    QHash<qint64, int> m_bitmapImages;
    std::vector<PendingImage> m_pendingImages; // their data is dropped once written
    ShapingThreads m_shaping;
    std::vector<int> m_pages;
};

// The file being replaced as the device the writer writes into: a document of thousands of pages
// goes to the disk as it is made instead of being held whole. The first failure is kept for the
// message.
class ReplacingDevice final : public QIODevice {
public:
    explicit ReplacingDevice(files::FileReplacement &file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly);
    }

    std::optional<files::Failure> failure;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        failure = m_file.write(QByteArrayView(data, qsizetype(size)));
        return failure ? -1 : size;
    }

private:
    files::FileReplacement &m_file;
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
    files::FileReplacement file(fileName);
    ReplacingDevice device(file);
    const auto failed = [&fileName](const files::Failure &failure) {
        return AppError(QStringLiteral("Не удалось записать файл %1. %2")
                            .arg(QDir::toNativeSeparators(fileName), failure.reason));
    };
    bool written = false;
    try {
        written = writePdf(document, device, progress);
    } catch (const AppError &) {
        if (device.failure)
            throw failed(*device.failure);
        throw;
    }
    if (!written)
        return false;
    if (auto failure = file.commit())
        throw failed(*failure);
    return true;
}

} // namespace report
