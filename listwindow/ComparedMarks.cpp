/*
 * Paints the tick of compared phones, gives its width and the words spoken for it, and decides
 * which names are compared. Nothing is stored per cell: IsCompared reads the top row of the
 * comparison table each time, so after that row changes ShowComparedMarks has to repaint both
 * views.
 */
#include "listwindow/ComparedMarks.h"

#include "listwindow/flist.h"
#include "toolkit/text/Text.h"

#include <QPainter>

namespace {

constexpr int MarkSize = 14;  // the framed box, in pixels
constexpr int MarkMargin = 2; // from the cell's top and right edges
const QString ComparedTick = QStringLiteral("\u2713");
const QString ComparedWords = QStringLiteral(", в сравнении");

} // namespace

void compared::drawMark(QPainter &painter, const QRect &cell)
{
    // right() is the last pixel inside the cell: for 99 the box starts at 99 - 2 - 14 + 1 = 84 and
    // ends at 97, leaving 2 pixels free.
    const QRect box(cell.right() - MarkMargin - MarkSize + 1, cell.top() + MarkMargin, MarkSize,
                    MarkSize);
    const QColor ink = painter.pen().color();
    painter.fillRect(box, painter.brush());
    painter.setPen(QPen(ink, 1));
    // A one-pixel pen draws the right and bottom sides one pixel outside the rectangle, hence the
    // -1.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(box, Qt::AlignCenter, ComparedTick);
}

int compared::markWidth()
{
    return MarkSize + 2 * MarkMargin;
}

QString compared::spokenName(const QString &shown)
{
    return shown + ComparedWords;
}

bool TfmList::IsCompared(const QByteArray &model) const
{
    // Without this an empty cell would match a column that has no model name.
    if (model.isEmpty())
        return false;
    // Names are compared byte by byte, letter case included.
    for (int col = 2; col < sgPhone->colCount(); ++col) {
        if (sgPhone->cellRef(col, 0) == model)
            return true;
    }
    return false;
}

QString TfmList::PhotoViewCellText(int col, int row) const
{
    const QString shown = text::toScreen(sgPhoneVid->cell(col, row));
    return IsCompared(sgPhoneVid->cellRef(col, row)) ? compared::spokenName(shown) : shown;
}

void TfmList::ShowComparedMarks()
{
    sgList->viewport()->update();
    sgPhoneVid->viewport()->update();
}
