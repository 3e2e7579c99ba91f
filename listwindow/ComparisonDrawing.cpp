#include "listwindow/ComparisonDrawing.h"

#include "catalogue/Phone.h"
#include "listwindow/CellText.h"
#include "listwindow/PhotoScreens.h"
#include "listwindow/SelectedStripe.h"
#include "listwindow/parts/ListTexts.h"
#include "listwindow/parts/PhoneIndex.h"
#include "listwindow/parts/PhotoFit.h"
#include "listwindow/parts/ShownValue.h"
#include "toolkit/text/Text.h"

#include <QAction>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int MarkOffset = 3; // a mark's distance from the text area's top-left corner
constexpr int MarkSpace = 16; // what a mark takes from each side of the text area
// A photo's distance from the cell's left (and the table's top) edge, and the margin it leaves at
// the cell's right and bottom edges.
constexpr int PhotoOffset = 3;
constexpr int PhotoViewTextHeight = 19; // a photo-view photo starts below its name
constexpr int DifferenceTextShift = 3;  // a marked text clears the bar at the cell's left edge
const QColor Aqua(0, 255, 255);
// A thin bar at a marked value's left edge; dark enough to read on aqua, white and the
// selection colour alike.
const QColor DifferenceBar(200, 0, 120);
constexpr int DifferenceBarWidth = 2;

// The room a photo has in a cell: the cell less top at the top and PhotoOffset on the other sides.
QRect photoRoom(const QRect &cell, int top)
{
    return cell.adjusted(PhotoOffset, top, -PhotoOffset, -PhotoOffset);
}

// The photo in a cell of the given size of the grid, whose top-left corner is at top pixels
// below the cell's top (and PhotoOffset right of its left edge).
TJpegPhoto::Sized sizedPhoto(const TJpegPhoto *photo, const TStringGrid &grid, const QRect &cell,
                             int top)
{
    if (!photo || photo->isEmpty())
        return {nullptr, {}};
    const QRect drawn = photofit::drawnRect(photo->size(), photoRoom(cell, top));
    if (drawn.isEmpty())
        return {nullptr, {}};
    return {photo, photofit::decodedPixels(photo->size(), drawn.size(), grid.devicePixelRatioF())};
}

QImage markCanvas(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size - 1, size - 1);
    return image;
}

// A mark for a screen of another device pixel ratio: the frame of the plain picture, the strokes
// as smooth lines through the middle of its two-pixel strokes.
QImage sharpMark(int size, qreal ratio, const QColor &ink, const QList<QPolygonF> &strokes)
{
    QImage image(QSize(size, size) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect outer(0, 0, size, size);
    painter.fillRect(outer.adjusted(0, 0, 0, 1 - size), Qt::black);
    painter.fillRect(outer.adjusted(0, size - 1, 0, 0), Qt::black);
    painter.fillRect(outer.adjusted(0, 0, 1 - size, 0), Qt::black);
    painter.fillRect(outer.adjusted(size - 1, 0, 0, 0), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    for (const QPolygonF &stroke : strokes)
        painter.drawPolyline(stroke);
    return image;
}

// The yes or no mark for the ratio, made once for each ratio the screen has.
const QImage &markPicture(bool yes, qreal ratio)
{
    static QImage yesPicture, noPicture;
    if (yesPicture.isNull() || yesPicture.devicePixelRatioF() != ratio) {
        yesPicture = ComparisonDrawing::yesMark(ratio);
        noPicture = ComparisonDrawing::noMark(ratio);
    }
    return yes ? yesPicture : noPicture;
}

bool isAquaCell(int col, int row)
{
    // Every other row below the fixed ones, never in the fixed column.
    return row >= 2 && row % 2 == 0 && col >= 1;
}

void drawDifferenceBar(QPainter &painter, const QRect &rect)
{
    painter.fillRect(QRect(rect.left(), rect.top(), DifferenceBarWidth, rect.height()),
                     DifferenceBar);
}

} // namespace

ComparisonDrawing::ComparisonDrawing(TStringGrid &table, TStringGrid &photoView,
                                     const PhoneIndex &phones, const QAction &differences)
    : m_table(table)
    , m_photoView(photoView)
    , m_phones(phones)
    , m_differences(differences)
    , m_cellText(std::make_unique<WrappedText>())
    , m_boldCellText(std::make_unique<WrappedText>())
    , m_tableScreens(std::make_unique<PhotoScreens>(
          table, [this](int col, int row) { return tablePhotoAt(col, row); }))
    , m_photoViewScreens(std::make_unique<PhotoScreens>(
          photoView, [this](int col, int row) { return photoViewPhotoAt(col, row); }))
{}

ComparisonDrawing::~ComparisonDrawing() = default;

// ---- the marks ----

QImage ComparisonDrawing::yesMark()
{
    QImage image = markCanvas(13);
    QPainter painter(&image);
    painter.setPen(QColor(0, 255, 0));
    // A tick two pixels thick: down to the right, then up to the right.
    for (const int dy : {0, 1}) {
        painter.drawLine(3, 5 + dy, 5, 7 + dy);
        painter.drawLine(5, 7 + dy, 9, 3 + dy);
    }
    return image;
}

QImage ComparisonDrawing::noMark()
{
    QImage image = markCanvas(12);
    QPainter painter(&image);
    painter.setPen(QColor(255, 0, 0));
    // Two crossing strokes, two pixels thick.
    for (const int dx : {0, 1}) {
        painter.drawLine(3 + dx, 3, 7 + dx, 8);
        painter.drawLine(7 + dx, 3, 3 + dx, 8);
    }
    return image;
}

QImage ComparisonDrawing::yesMark(qreal ratio)
{
    if (ratio == 1)
        return yesMark();
    return sharpMark(13, ratio, QColor(0, 255, 0),
                     {QPolygonF(QList<QPointF>{{3.5, 6}, {5.5, 8}, {9.5, 4}})});
}

QImage ComparisonDrawing::noMark(qreal ratio)
{
    if (ratio == 1)
        return noMark();
    return sharpMark(12, ratio, QColor(255, 0, 0),
                     {QPolygonF(QList<QPointF>{{4, 3.5}, {8, 8.5}}),
                      QPolygonF(QList<QPointF>{{8, 3.5}, {4, 8.5}})});
}

// ---- the differences ----

bool ComparisonDrawing::isPhotoRow(int row) const
{
    return m_table.cellRef(0, row) == listtext::texts().photo;
}

bool ComparisonDrawing::rowDiffers(int row) const
{
    if (row < 1 || row >= m_table.rowCount() || isPhotoRow(row))
        return false;
    bool first = true;
    ShownValue seen;
    for (int col = 1; col < m_table.colCount(); ++col) {
        if (m_table.cell(col, 0).isEmpty())
            continue;
        const ShownValue value = shownValue(m_table.cell(col, row));
        if (first)
            seen = value;
        else if (value != seen)
            return true;
        first = false;
    }
    return false;
}

bool ComparisonDrawing::marksDifference(int col, int row) const
{
    return m_differences.isChecked() && col >= 1 && !m_table.cellRef(col, 0).isEmpty() &&
           rowDiffers(row);
}

void ComparisonDrawing::hideAgreeingRows(bool hide)
{
    // Counting stops at two: a long list of chosen phones is looked at only as far as needed.
    int compared = 0;
    for (int col = 1; col < m_table.colCount() && compared < 2; ++col)
        compared += m_table.cellRef(col, 0).isEmpty() ? 0 : 1;
    const bool hideAgreeing = hide && compared >= 2;
    for (int row = 1; row < m_table.rowCount(); ++row)
        m_table.setRowHidden(row, hideAgreeing && !isPhotoRow(row) && !rowDiffers(row));
}

// ---- the table ----

QColor ComparisonDrawing::tableCellColor(int col, int row)
{
    return isAquaCell(col, row) ? Aqua : QColor();
}

void ComparisonDrawing::beforeTablePaint()
{
    m_tablePaintRatio = 0;
    m_tableScreens->beforePaint();
}

qreal ComparisonDrawing::tablePaintRatio(const QPainter &painter)
{
    if (m_tablePaintRatio == 0)
        m_tablePaintRatio = painter.device()->devicePixelRatioF();
    return m_tablePaintRatio;
}

void ComparisonDrawing::drawTableCell(QPainter &painter, int col, int row, const QRect &rect,
                                      TStringGrid::CellState state)
{
    // The grid has filled the cell, the aqua stripes in aqua (tableCellColor), and raised a
    // fixed one.
    const bool aqua = isAquaCell(col, row);
    const bool selectedAqua = aqua && (state.testFlag(TStringGrid::CellStateFlag::Selected) ||
                                       state.testFlag(TStringGrid::CellStateFlag::Focused));
    if (selectedAqua)
        painter.setPen(stripe::selectedTextColour(m_table.palette(), Aqua));

    const ShownValue value = shownValue(m_table.cellRef(col, row));
    QRect area = rect;
    const auto drawMark = [&](bool yes) {
        painter.drawImage(area.topLeft() + QPoint(MarkOffset, MarkOffset),
                          markPicture(yes, tablePaintRatio(painter)));
        area.adjust(MarkSpace, 0, -MarkSpace, 0);
    };
    const bool marked = marksDifference(col, row);
    if (value.yes)
        drawMark(true);
    if (value.no)
        drawMark(false);
    if (marked) {
        if (!value.yes && !value.no)
            area.setLeft(area.left() + DifferenceTextShift);
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
    }
    (marked ? m_boldCellText : m_cellText)->draw(painter, area, value.text);
    if (selectedAqua)
        stripe::drawSelectionFrame(painter, rect,
                                   stripe::selectionFrameColour(m_table.palette(), Aqua));
    if (marked)
        drawDifferenceBar(painter, rect);

    const QByteArray &model = m_table.cellRef(col, 0);
    if (col >= 1 && !model.isEmpty() && isPhotoRow(row)) {
        painter.setPen(m_table.gridLineColor());
        painter.setBrush(Qt::white);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        drawPhoto(painter, model, rect, PhotoOffset, *m_tableScreens);
    }
}

int ComparisonDrawing::tableCellWidth(int col, int row) const
{
    const ShownValue value = shownValue(m_table.cell(col, row));
    const bool marked = marksDifference(col, row);
    QFont font = m_table.font();
    font.setBold(marked);
    const int marks = (value.yes ? 1 : 0) + (value.no ? 1 : 0);
    const QString text = text::toScreen(value.text);
    if (text.isEmpty() && marks == 0)
        return 0;
    const int shift = marked && marks == 0 ? DifferenceTextShift : 0;
    return shift + 2 * MarkSpace * marks +
           int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// ---- the photos ----

const TJpegPhoto *ComparisonDrawing::photoOf(const QByteArray &modelName) const
{
    const TPhone *phone = m_phones.find(modelName);
    return phone ? phone->Photo.get() : nullptr;
}

TJpegPhoto::Sized ComparisonDrawing::tablePhotoAt(int col, int row) const
{
    if (col < 1 || !isPhotoRow(row))
        return {};
    return sizedPhoto(photoOf(m_table.cellRef(col, 0)), m_table,
                      QRect(0, 0, m_table.colWidth(col), m_table.rowHeight(row)), PhotoOffset);
}

TJpegPhoto::Sized ComparisonDrawing::photoViewPhotoAt(int col, int row) const
{
    return sizedPhoto(photoOf(m_photoView.cellRef(col, row)), m_photoView,
                      QRect(0, 0, m_photoView.colWidth(col), m_photoView.rowHeight(row)),
                      PhotoViewTextHeight);
}

bool ComparisonDrawing::photosPending() const
{
    return m_tableScreens->awaitsPhotos() || m_photoViewScreens->awaitsPhotos();
}

void ComparisonDrawing::beforePhotoViewPaint()
{
    m_photoViewScreens->beforePaint();
}

void ComparisonDrawing::drawPhotoViewPhoto(QPainter &painter, int col, int row, const QRect &rect)
{
    const QByteArray &model = m_photoView.cellRef(col, row);
    if (!model.isEmpty())
        drawPhoto(painter, model, rect, PhotoViewTextHeight, *m_photoViewScreens);
}

void ComparisonDrawing::drawPhoto(QPainter &painter, const QByteArray &modelName, const QRect &cell,
                                  int top, PhotoScreens &screens) const
{
    const TJpegPhoto *photo = photoOf(modelName);
    if (!photo || photo->isEmpty())
        return;
    const QRect drawn = photofit::drawnRect(photo->size(), photoRoom(cell, top));
    if (drawn.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QImage image = screens.imageToDraw(
        {photo, photofit::decodedPixels(photo->size(), drawn.size(), ratio)}, drawn);
    if (image.isNull())
        return;
    // Decoded in the screen's pixel format, so that a photo at its natural size is only copied.
    if (image.size() == drawn.size()) {
        painter.drawImage(drawn.topLeft(), image);
        return;
    }
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(drawn), image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
