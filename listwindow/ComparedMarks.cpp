// The mark of the phones already compared (the chosen models, columns 2 onward of the table) in
// the model list and the photo view: a tick in a framed box, drawn over the top-right corner of
// the cell's part in view, in the cell's own text colour, so that it reads on any stripe and
// selection; screen readers read ", в сравнении" after the name.

#include "listwindow/flist.h"

#include "toolkit/Text.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int MarkSize = 14;  // the framed box, in pixels
constexpr int MarkMargin = 2; // from the cell's top and right edges
constexpr int NameMargin = 2; // the grid's own margin on either side of a text
const QString ComparedTick = QStringLiteral("\u2713");
const QString ComparedWords = QStringLiteral(", в сравнении");

} // namespace

bool TfmList::IsCompared(const QByteArray &model) const
{
    if (model.isEmpty())
        return false;
    for (int col = 2; col < sgPhone->colCount(); ++col) {
        if (sgPhone->cellRef(col, 0) == model)
            return true;
    }
    return false;
}

void TfmList::DrawComparedMark(QPainter &painter, const QRect &cell) const
{
    const QRect box(cell.right() - MarkMargin - MarkSize + 1, cell.top() + MarkMargin, MarkSize,
                    MarkSize);
    const QColor ink = painter.pen().color();
    painter.fillRect(box, painter.brush());
    painter.setPen(QPen(ink, 1));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(box, Qt::AlignCenter, ComparedTick);
}

void TfmList::sgListDrawCell(QPainter &painter, int col, int row, const QRect &rect)
{
    // The name column is wider than the page shows it: the mark goes at the edge in view.
    if (col == 1 && row >= 1 && IsCompared(sgList->cellRef(col, row)))
        DrawComparedMark(painter,
                         rect.intersected(QRect(QPoint(0, 0), sgList->viewport()->size())));
}

int TfmList::sgListCellWidth(int col, int row) const
{
    const QString shown = text::toScreen(sgList->cell(col, row));
    if (shown.isEmpty())
        return 0;
    const int mark =
        col == 1 && IsCompared(sgList->cellRef(col, row)) ? MarkSize + 2 * MarkMargin : 0;
    return QFontMetrics(sgList->font()).horizontalAdvance(shown) + 2 * NameMargin + mark;
}

QString TfmList::ComparedCellText(const TStringGrid &grid, int col, int row) const
{
    const QString shown = text::toScreen(grid.cell(col, row));
    const bool name = &grid == sgPhoneVid || col == 1;
    return name && IsCompared(grid.cellRef(col, row)) ? shown + ComparedWords : shown;
}

void TfmList::ShowComparedMarks()
{
    sgList->viewport()->update();
    sgPhoneVid->viewport()->update();
}
