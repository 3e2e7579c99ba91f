// The comparison table and the photo view of the list window.

#include "listwindow/flist.h"

#include "catalogue/Phone.h"
#include "listwindow/BulkUpdate.h"
#include "listwindow/CheckList.h"
#include "listwindow/ComparedMarks.h"
#include "listwindow/ComparisonDrawing.h"
#include "listwindow/GridFunc.h"
#include "listwindow/ModelList.h"
#include "listwindow/parts/ListTexts.h"
#include "listwindow/parts/PhoneIndex.h"
#include "toolkit/text/Lines.h"
#include "toolkit/text/Text.h"

#include <QCheckBox>
#include <QScopedValueRollback>

namespace {

constexpr int PhotoRowHeight = 130;
constexpr int PhotoViewColumns = 9;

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

} // namespace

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
        const bool listed = listRow <= m_modelList->listedCount();
        sgPhoneVid->setCell(col, row, listed ? sgList->cell(1, listRow) : QByteArray());
        sgPhoneVid->setCellNumber(col, row, listed ? listRow : 0);
    }
}

// ---- drawing ----

void TfmList::sgPhoneDrawCell(QPainter &painter, int col, int row, const QRect &rect,
                              TStringGrid::CellState state)
{
    m_drawing->drawTableCell(painter, col, row, rect, state);
}

void TfmList::sgPhoneVidDrawCell(QPainter &painter, int col, int row, const QRect &rect)
{
    m_drawing->drawPhotoViewPhoto(painter, col, row, rect);
    if (IsCompared(sgPhoneVid->cellRef(col, row)))
        compared::drawMark(painter, rect);
}

bool TfmList::PhotosPending() const
{
    return m_drawing->photosPending();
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
