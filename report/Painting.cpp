/*
 * Draws one prepared page with a QPainter in three layers: photos, then frames, then texts, so
 * that later layers lie over earlier ones. Boxes refer to their style by index into the document's
 * styles, and both frames and texts use that index to share pens and shaped lines among boxes.
 * Texts are drawn in a finer coordinate system than the rest, which paintTexts sets up and takes
 * back.
 */
#include "report/Painting.h"

#include "report/ShapedLines.h"
#include "report/TextLayout.h"

#include <QLineF>
#include <QPageLayout>
#include <QPainter>

namespace report {
namespace {

// Adds up to four separate lines, one for each side that is set, in page coordinates.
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
        // Square caps lengthen each line by half its width at both ends, which fills the corners
        // where two sides meet.
        painter.setPen(
            QPen(boxStyle.frameColor, boxStyle.frameWidth, Qt::SolidLine, Qt::SquareCap));
        painter.drawLines(lines.data(), int(lines.size()));
    }
}

void paintTexts(QPainter &painter, const PreparedDocument &document, const PreparedPage &page)
{
    // Looked up once per style and indexed like the styles, so a box needs no font lookup of its
    // own.
    std::vector<ShapedLines::OfFont *> shapedLines;
    shapedLines.reserve(document.styles().size());
    for (const BoxStyle &style : document.styles())
        shapedLines.push_back(&ShapedLines::forFont(scaledFont(style.font)));
    painter.save();
    // Lines are shaped with a font enlarged by FontScale. Shrinking the painter by the same factor
    // brings them to their real size, and positions in points are multiplied by FontScale to
    // match.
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
                shapedLines[currentStyle]->of(page.lineText(line).toString());
            // Glyph positions count from the top of the shaped line, so the ascent is taken off
            // the baseline.
            const QPointF origin = line.baseline * FontScale - QPointF(0, shaped.ascent);
            for (const QGlyphRun &run : shaped.runs)
                painter.drawGlyphRun(origin, run);
        }
    }
    painter.restore();
}

} // namespace

QPageLayout pageLayoutFor(const QSizeF &size)
{
    // The paper is described upright and turned by the orientation: 842 by 595 becomes paper of
    // 595 by 842 in landscape. A square page counts as portrait.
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

} // namespace report
