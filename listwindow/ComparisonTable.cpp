// The comparison table and the photo view of the list window.

#include "listwindow/flist.h"

#include "catalogue/Phone.h"
#include "listwindow/BulkUpdate.h"
#include "listwindow/CellText.h"
#include "listwindow/CheckList.h"
#include "listwindow/GridFunc.h"
#include "listwindow/PhotoScreens.h"
#include "listwindow/SelectedStripe.h"
#include "listwindow/parts/ListTexts.h"
#include "listwindow/parts/PhoneIndex.h"
#include "listwindow/parts/PhotoFit.h"
#include "listwindow/parts/ShownValue.h"
#include "toolkit/text/Lines.h"
#include "toolkit/text/Text.h"
#include "toolkit/text/TextHelpers.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QPainter>
#include <QScopedValueRollback>

#include <cmath>

namespace {

constexpr int PhotoRowHeight = 130;
constexpr int PhotoViewColumns = 9;
constexpr int MarkOffset = 3; // a mark's distance from the text area's top-left corner
constexpr int MarkSpace = 16; // what a mark takes from each side of the text area
// A photo's distance from the cell's left (and the table's top) edge, and the margin it leaves at
// the cell's right and bottom edges.
constexpr int PhotoOffset = 3;
constexpr int PhotoViewTextHeight = 19; // a photo-view photo starts below its name
constexpr int DifferenceTextShift = 3;  // a marked text clears the bar at the cell's left edge
const QColor Aqua(0, 255, 255);

// The room a photo has in a cell: the cell less top at the top and PhotoOffset on the other sides.
QRect PhotoRoom(const QRect &cell, int top)
{
    return cell.adjusted(PhotoOffset, top, -PhotoOffset, -PhotoOffset);
}

// A panel whose widgets lie on top of each other, each filling it whether shown or hidden, so
// that the photo view has its size the moment it is shown (a layout would give it later).
class OverlaidPanel : public QWidget {
protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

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

} // namespace

QImage TfmList::YesMark()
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

QImage TfmList::NoMark()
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

QImage TfmList::YesMark(qreal ratio)
{
    if (ratio == 1)
        return YesMark();
    return sharpMark(13, ratio, QColor(0, 255, 0),
                     {QPolygonF(QList<QPointF>{{3.5, 6}, {5.5, 8}, {9.5, 4}})});
}

QImage TfmList::NoMark(qreal ratio)
{
    if (ratio == 1)
        return NoMark();
    return sharpMark(12, ratio, QColor(255, 0, 0),
                     {QPolygonF(QList<QPointF>{{4, 3.5}, {8, 8.5}}),
                      QPolygonF(QList<QPointF>{{8, 3.5}, {4, 8.5}})});
}

const QImage &TfmList::MarkPicture(bool yes, qreal ratio)
{
    static QImage yesPicture, noPicture;
    if (yesPicture.isNull() || yesPicture.devicePixelRatioF() != ratio) {
        yesPicture = YesMark(ratio);
        noPicture = NoMark(ratio);
    }
    return yes ? yesPicture : noPicture;
}

QWidget *TfmList::CreateTableSide()
{
    auto *side = new OverlaidPanel;
    side->setObjectName(QStringLiteral("Panel1"));

    using Option = TStringGrid::Option;
    sgPhone = new TStringGrid(side);
    sgPhone->setObjectName(QStringLiteral("sgPhone"));
    sgPhone->setAccessibleName(QStringLiteral("Таблица сравнения"));
    sgPhone->setDefaultColWidth(100);
    sgPhone->setDefaultRowHeight(16);
    sgPhone->setColCount(2);
    sgPhone->setRowCount(1);
    sgPhone->setFixedCols(1);
    sgPhone->setColWidth(1, 121);
    // sgPhoneDrawCell draws every text: the grid's own would only be painted over.
    sgPhone->setOptions(Option::ColSizing | Option::RowSizing | Option::ColMoving |
                        Option::RowMoving | Option::RangeSelect | Option::Editing |
                        Option::DrawFocusSelected | Option::OwnerDrawsText | Option::ColFitting);

    sgPhoneVid = new TStringGrid(side);
    sgPhoneVid->setObjectName(QStringLiteral("sgPhoneVid"));
    sgPhoneVid->setAccessibleName(QStringLiteral("Фотографии"));
    sgPhoneVid->setColCount(PhotoViewColumns);
    sgPhoneVid->setFixedCols(0);
    sgPhoneVid->setFixedRows(0);
    // The photo covers most of its cell: the current one is marked by the selection colour
    // around it, which a focus frame alone would not show.
    sgPhoneVid->setOptions(Option::ColSizing | Option::RowSizing | Option::RangeSelect |
                           Option::DrawFocusSelected);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    sgPhoneVid->setFont(font);
    // Opaque, so that showing it does not paint the table it covers.
    sgPhoneVid->setAutoFillBackground(true);
    sgPhoneVid->hide();

    return side;
}

// ---- the table's columns ----

void TfmList::PutPhoneColumn(const QByteArray &name, TStringGrid &grid, bool replace)
{
    if (FillPhoneColumn(name, grid, replace))
        ShowDifferences();
}

bool TfmList::FillPhoneColumn(const QByteArray &name, TStringGrid &grid, bool replace)
{
    if (name.isEmpty())
        return false;
    const TPhone *phone = m_phoneIndex->find(name);
    if (!phone)
        return false;
    int target = 1;
    if (!replace) {
        target = grid.colCount();
        grid.setColCount(target + 1);
    }
    grid.setCell(target, 0, phone->ModelName);
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.setCell(target, row, GetParamValue(*phone, grid.cell(0, row)));
    if (grid.colCount() > 1 && grid.rowCount() > 2) {
        grid.setFixedCols(1);
        grid.setFixedRows(2);
    }
    return true;
}

QByteArray TfmList::ChosenModelsText() const
{
    QList<QByteArray> names;
    for (int col = 2; col < sgPhone->colCount(); ++col)
        names.append(sgPhone->cell(col, 0));
    return names.join('\r');
}

void TfmList::AddChosenModels(const QByteArray &text)
{
    // The differences are shown once for the whole list: for each added column they would cost
    // a look at every column, the square of a long list.
    bool added = false;
    for (const QByteArray &name : text::splitLines(text))
        added = FillPhoneColumn(name, *sgPhone, false) || added;
    if (added)
        ShowDifferences();
}

void TfmList::RebuildTable()
{
    const BulkUpdate bulk(sgPhone);
    const QByteArray chosen = ChosenModelsText();
    sgPhone->setRowCount(1);
    sgPhone->setColCount(2);

    const bool onlyTicked = CheckBox1->isChecked();
    QList<QByteArray> fields;
    for (int i = 0; i < clb1->count(); ++i) {
        if (!onlyTicked || clb1->checked(i))
            fields.append(clb1->text(i));
    }
    sgPhone->setRowCount(int(fields.size()) + 1);
    for (int row = 1; row <= fields.size(); ++row) {
        const QByteArray &field = fields[row - 1];
        sgPhone->setCell(0, row, field);
        if (field == listtext::texts().photo)
            sgPhone->setRowHeight(row, PhotoRowHeight);
    }

    AddChosenModels(chosen);
    PutPhoneColumn(sgList->cell(1, sgList->row()), *sgPhone, true);
}

void TfmList::acRemovePhoneExecute()
{
    ChangeComparison(QStringLiteral("удаление аппарата"), [this] {
        if (sgPhone->col() >= 2)
            DeleteColumn(*sgPhone, sgPhone->col());
        ShowDifferences();
    });
}

// ---- the model list and the photo view, each following the other ----

TStringGrid::Coord TfmList::PhotoViewCellOf(int listRow) const
{
    // RebuildPhotoView, the only writer of the photo view, keeps each list row at one place.
    const TStringGrid::Coord placed{(listRow - 1) % PhotoViewColumns,
                                    (listRow - 1) / PhotoViewColumns};
    if (listRow >= 1 && sgPhoneVid->cellNumber(placed.col, placed.row) == listRow)
        return placed;
    return {};
}

void TfmList::sgListSelectCell(int, int row, bool &)
{
    PutPhoneColumn(sgList->cell(1, row), *sgPhone, true);
    if (!ListDrivesPhotoView)
        return;
    const TStringGrid::Coord photo = PhotoViewCellOf(row);
    if (!photo.isValid())
        return;
    const QScopedValueRollback quiet(PhotoViewDrivesList, false);
    sgPhoneVid->setRow(photo.row);
    sgPhoneVid->setCol(photo.col);
}

void TfmList::sgPhoneVidSelectCell(int col, int row, bool &)
{
    if (sgPhoneVid->cell(col, row).isEmpty() || !PhotoViewDrivesList)
        return;
    const QScopedValueRollback quiet(ListDrivesPhotoView, false);
    sgList->setRow(sgPhoneVid->cellNumber(col, row));
}

void TfmList::sgPhoneVidDblClick()
{
    acAddPhoneExecute();
}

void TfmList::acVidChangeExecute()
{
    sgPhoneVid->setVisible(sgPhoneVid->isHidden());
    if (sgPhoneVid->isHidden())
        return;
    // Hidden, the view kept the size it had before and followed the model list at that size;
    // shown, it scrolls from its first row and column to its current photo.
    sgPhoneVid->setLeftCol(0);
    sgPhoneVid->setTopRow(0);
    sgPhoneVid->scrollToCell(sgPhoneVid->col(), sgPhoneVid->row());
    sgPhoneVid->setFocus();
}

void TfmList::RebuildPhotoView()
{
    const BulkUpdate bulk(sgPhoneVid);
    sgPhoneVid->setColCount(PhotoViewColumns);
    sgPhoneVid->setRowCount(sgList->rowCount() / PhotoViewColumns + 1);
    sgPhoneVid->setDefaultColWidth(90);
    sgPhoneVid->setDefaultRowHeight(140);
    // Every cell written once: list rows 1 to n from left to right, nine to a row, the others
    // emptied.
    const int cells = PhotoViewColumns * sgPhoneVid->rowCount();
    for (int listRow = 1; listRow <= cells; ++listRow) {
        const int col = (listRow - 1) % PhotoViewColumns;
        const int row = (listRow - 1) / PhotoViewColumns;
        const bool listed = listRow <= m_listedCount;
        sgPhoneVid->setCell(col, row, listed ? sgList->cell(1, listRow) : QByteArray());
        sgPhoneVid->setCellNumber(col, row, listed ? listRow : 0);
    }
}

// ---- drawing ----

const TJpegPhoto *TfmList::PhotoOf(const QByteArray &modelName) const
{
    const TPhone *phone = m_phoneIndex->find(modelName);
    return phone ? phone->Photo.get() : nullptr;
}

TJpegPhoto::Sized TfmList::SizedPhoto(const TJpegPhoto *photo, const TStringGrid &grid,
                                      const QRect &cell, int top)
{
    if (!photo || photo->isEmpty())
        return {nullptr, {}};
    const QRect drawn = photofit::drawnRect(photo->size(), PhotoRoom(cell, top));
    if (drawn.isEmpty())
        return {nullptr, {}};
    return {photo, photofit::decodedPixels(photo->size(), drawn.size(), grid.devicePixelRatioF())};
}

TJpegPhoto::Sized TfmList::TablePhotoAt(int col, int row) const
{
    if (col < 1 || sgPhone->cellRef(0, row) != listtext::texts().photo)
        return {};
    return SizedPhoto(PhotoOf(sgPhone->cellRef(col, 0)), *sgPhone,
                      QRect(0, 0, sgPhone->colWidth(col), sgPhone->rowHeight(row)), PhotoOffset);
}

TJpegPhoto::Sized TfmList::PhotoViewPhotoAt(int col, int row) const
{
    return SizedPhoto(PhotoOf(sgPhoneVid->cellRef(col, row)), *sgPhoneVid,
                      QRect(0, 0, sgPhoneVid->colWidth(col), sgPhoneVid->rowHeight(row)),
                      PhotoViewTextHeight);
}

bool TfmList::PhotosPending() const
{
    return m_tableScreens->awaitsPhotos() || m_photoViewScreens->awaitsPhotos();
}

void TfmList::DrawPhoto(QPainter &painter, const QByteArray &modelName, const QRect &cell, int top,
                        PhotoScreens &screens) const
{
    const TJpegPhoto *photo = PhotoOf(modelName);
    if (!photo || photo->isEmpty())
        return;
    const QRect drawn = photofit::drawnRect(photo->size(), PhotoRoom(cell, top));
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

qreal TfmList::TablePaintRatio(const QPainter &painter)
{
    if (m_tablePaintRatio == 0)
        m_tablePaintRatio = painter.device()->devicePixelRatioF();
    return m_tablePaintRatio;
}

bool TfmList::IsAquaCell(int col, int row)
{
    // Every other row below the fixed ones, never in the fixed column.
    return row >= 2 && row % 2 == 0 && col >= 1;
}

QColor TfmList::sgPhoneCellColor(int col, int row)
{
    return IsAquaCell(col, row) ? Aqua : QColor();
}

void TfmList::sgPhoneDrawCell(QPainter &painter, int col, int row, const QRect &rect,
                              TStringGrid::CellState state)
{
    const listtext::Texts &words = listtext::texts();
    // The grid has filled the cell, the aqua stripes in aqua (sgPhoneCellColor), and raised a
    // fixed one.
    const bool aqua = IsAquaCell(col, row);
    const bool selectedAqua = aqua && (state.testFlag(TStringGrid::CellStateFlag::Selected) ||
                                       state.testFlag(TStringGrid::CellStateFlag::Focused));
    if (selectedAqua)
        painter.setPen(stripe::selectedTextColour(sgPhone->palette(), Aqua));

    QByteArray value = sgPhone->cellRef(col, row);
    QRect area = rect;
    const auto drawMark = [&](const QByteArray &mark, bool yes) {
        // Most values do not even hold the mark's first sign, which is a quick look.
        if (!value.contains(mark.front()) || !value.contains(mark))
            return false;
        painter.drawImage(area.topLeft() + QPoint(MarkOffset, MarkOffset),
                          MarkPicture(yes, TablePaintRatio(painter)));
        area.adjust(MarkSpace, 0, -MarkSpace, 0);
        return true;
    };
    const bool marked = MarksDifference(col, row);
    const bool yesShown = drawMark(words.yesMark, true);
    const bool noShown = drawMark(words.noMark, false);
    // The removal runs only where there is something to remove: most values hold no mark.
    if (yesShown || noShown) {
        value = ReplaceAll(value, words.yesMark, {});
        value = ReplaceAll(value, words.noMark, {});
    }
    if (marked) {
        if (!yesShown && !noShown)
            area.setLeft(area.left() + DifferenceTextShift);
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
    }
    (marked ? m_boldCellText : m_cellText)->draw(painter, area, value);
    if (selectedAqua)
        stripe::drawSelectionFrame(painter, rect,
                                   stripe::selectionFrameColour(sgPhone->palette(), Aqua));
    if (marked)
        DrawDifferenceBar(painter, rect);

    const QByteArray &model = sgPhone->cellRef(col, 0);
    if (col >= 1 && !model.isEmpty() && sgPhone->cellRef(0, row) == words.photo) {
        painter.setPen(sgPhone->gridLineColor());
        painter.setBrush(Qt::white);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        DrawPhoto(painter, model, rect, PhotoOffset, *m_tableScreens);
    }
}

// The width that sgPhoneDrawCell needs to draw the cell's text on one line.
int TfmList::CellContentWidth(int col, int row) const
{
    const ShownValue value = shownValue(sgPhone->cell(col, row));
    const bool marked = MarksDifference(col, row);
    QFont font = sgPhone->font();
    font.setBold(marked);
    const int marks = (value.yes ? 1 : 0) + (value.no ? 1 : 0);
    const QString text = text::toScreen(value.text);
    if (text.isEmpty() && marks == 0)
        return 0;
    const int shift = marked && marks == 0 ? DifferenceTextShift : 0;
    return shift + 2 * MarkSpace * marks +
           int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

void TfmList::sgPhoneVidDrawCell(QPainter &painter, int col, int row, const QRect &rect)
{
    const QByteArray model = sgPhoneVid->cell(col, row);
    if (!model.isEmpty())
        DrawPhoto(painter, model, rect, PhotoViewTextHeight, *m_photoViewScreens);
    if (IsCompared(model))
        DrawComparedMark(painter, rect);
}

void TfmList::sgPhoneMouseMove(const QPoint &pos)
{
    const TStringGrid::Coord at = sgPhone->mouseToCell(pos);
    if (!at.isValid() || (at.col == HintCol && at.row == HintRow))
        return;
    HintCol = at.col;
    HintRow = at.row;
    sgPhone->cancelHint();
    sgPhone->setHint(text::toScreen(sgPhone->cell(at.col, at.row)));
}

void TfmList::sgPhoneKeyPress(QChar &key)
{
    // Escape still closes the cell editor; nothing typed reaches a cell.
    if (key != QChar(0x1b))
        key = QChar();
}
