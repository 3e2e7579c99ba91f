#include "report/Painting.h"

#include "report/TextLayout.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"

#include <QBuffer>
#include <QDir>
#include <QGlyphRun>
#include <QHash>
#include <QLineF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace report {
namespace {

void addFrameLines(const TextBox &box, FrameSides sides, std::vector<QLineF> &lines)
{
    const QRectF &r = box.rect;
    if (sides & FrameSide::Left)
        lines.emplace_back(r.topLeft(), r.bottomLeft());
    if (sides & FrameSide::Top)
        lines.emplace_back(r.topLeft(), r.topRight());
    if (sides & FrameSide::Right)
        lines.emplace_back(r.topRight(), r.bottomRight());
    if (sides & FrameSide::Bottom)
        lines.emplace_back(r.bottomLeft(), r.bottomRight());
}

// Frames are drawn style by style, each style's lines in one call.
void paintFrames(QPainter &painter, const PreparedDocument &document, const PreparedPage &page)
{
    std::vector<std::vector<QLineF>> linesByStyle(document.styles().size());
    for (const TextBox &box : page.boxes)
        addFrameLines(box, document.styles()[box.style].frameSides, linesByStyle[box.style]);
    for (size_t style = 0; style < linesByStyle.size(); ++style) {
        const std::vector<QLineF> &lines = linesByStyle[style];
        const BoxStyle &boxStyle = document.styles()[style];
        if (lines.empty() || boxStyle.frameWidth <= 0)
            continue;
        painter.setPen(
            QPen(boxStyle.frameColor, boxStyle.frameWidth, Qt::SolidLine, Qt::SquareCap));
        painter.drawLines(lines.data(), int(lines.size()));
    }
}

// The shaped glyphs of a line of text in a font, made once per text and font and kept: the same
// texts come back on page after page, and shaping them again is the dearest part of painting.
class ShapedLines {
public:
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal ascent = 0;
    };

    const Shaped &of(const QFont &font, const QString &text)
    {
        Key key{font.key(), text};
        if (const auto known = m_shaped.constFind(key); known != m_shaped.constEnd())
            return *known;
        if (m_shaped.size() >= MaxRemembered)
            m_shaped.clear();
        return *m_shaped.insert(std::move(key), shape(font, text));
    }

private:
    static constexpr qsizetype MaxRemembered = 50'000;
    using Key = std::pair<QString, QString>;

    static Shaped shape(const QFont &font, const QString &text)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setNumColumns(int(text.size()));
        layout.endLayout();
        return {layout.glyphRuns(), line.ascent()};
    }

    QHash<Key, Shaped> m_shaped;
};

ShapedLines &shapedLines()
{
    static ShapedLines lines;
    return lines;
}

void paintTexts(QPainter &painter, const PreparedDocument &document, const PreparedPage &page)
{
    std::vector<QFont> fonts;
    fonts.reserve(document.styles().size());
    for (const BoxStyle &style : document.styles())
        fonts.push_back(scaledFont(style.font));
    painter.save();
    painter.scale(1.0 / FontScale, 1.0 / FontScale);
    int currentStyle = -1;
    for (const TextBox &box : page.boxes) {
        if (box.style != currentStyle) {
            currentStyle = box.style;
            painter.setPen(document.styles()[currentStyle].font.color);
        }
        for (int i = box.firstLine; i < box.firstLine + box.lineCount; ++i) {
            const TextLine &line = page.lines[i];
            if (line.length == 0)
                continue;
            const ShapedLines::Shaped &shaped =
                shapedLines().of(fonts[currentStyle], page.lineText(line).toString());
            const QPointF origin = line.baseline * FontScale - QPointF(0, shaped.ascent);
            for (const QGlyphRun &run : shaped.runs)
                painter.drawGlyphRun(origin, run);
        }
    }
    painter.restore();
}

QString pdfWriteError()
{
    return QStringLiteral("Не удалось записать документ PDF.");
}

} // namespace

QPageLayout pageLayoutFor(const QSizeF &size)
{
    const bool landscape = size.width() > size.height();
    const QPageSize paper(landscape ? size.transposed() : size, QPageSize::Point, QString(),
                          QPageSize::FuzzyMatch);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

void paintPage(QPainter &painter, const PreparedDocument &document, int pageIndex)
{
    const PreparedPage &page = document.pages().at(pageIndex);
    painter.save();
    // Frames thinner than a few pixels look uneven on screen unless they are antialiased.
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    for (const ImageBox &image : page.images)
        painter.drawImage(image.rect, image.picture());
    paintFrames(painter, document, page);
    paintTexts(painter, document, page);
    painter.restore();
}

void writePdf(const PreparedDocument &document, QIODevice &device)
{
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Кантелион"));
    if (!document.isEmpty())
        writer.setPageLayout(pageLayoutFor(document.pages().front().size));
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(pdfWriteError());
    const qreal scale = writer.resolution() / PointsPerInch;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutFor(document.pages()[i].size));
            writer.newPage();
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        paintPage(painter, document, i);
    }
    if (!painter.end())
        throw AppError(pdfWriteError());
}

void writePdf(const PreparedDocument &document, const QString &fileName)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    writePdf(document, pdf);
    if (const auto failure = files::replaceFile(fileName, pdf.data()))
        throw AppError(QStringLiteral("Не удалось записать файл %1. %2")
                           .arg(QDir::toNativeSeparators(fileName), failure->reason));
}

} // namespace report
