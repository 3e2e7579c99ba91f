/*
 * Builds the comparison sheet's template: a header band of photo frames and a data band whose
 * memos pair one name cell with six value cells. Pictures and memos take their positions from the
 * same ValueLeft, which keeps each photo above its column.
 */
#include "printing/model/ComparisonReport.h"

#include "report/Report.h"

namespace comparison {

// Columns 0 to 4 give Memo2 to Memo6 and column 5 gives Memo8, because Memo7 is the name cell.
QByteArray ValueMemoName(int k)
{
    // The sixth value memo was added last in the designer and kept its later number.
    return "Memo" + QByteArray::number(k < ValueColumns - 1 ? k + 2 : 8);
}

void DesignComparisonReport(report::Report &frReport1, report::UserDataset &frUserDataset1)
{
    report::Page &page = frReport1.addPage();
    page.paper = QPageSize(QPageSize::A4);
    page.orientation = QPageLayout::Portrait;
    page.margins = QMarginsF();
    page.usePrinterMargins = true;

    report::Band &header =
        page.addBand(report::BandKind::MasterHeader, "MasterHeader1", HeaderHeight);
    for (int k = 0; k < ValueColumns; ++k)
        header.addPicture("Picture" + QByteArray::number(k + 1),
                          QRectF(ValueLeft(k), PictureTop, PictureWidth, PictureHeight));

    report::Band &data = page.addBand(report::BandKind::MasterData, "MasterData1", RowHeight);
    data.stretch = true;
    data.dataset = &frUserDataset1;
    report::MemoView &name =
        data.addMemo("Memo7", QRectF(NameLeft, 0, NameWidth, RowHeight), "[EL_0]");
    name.font.bold = true;
    name.hyphenate = true;
    // Variables run on without that gap: column 5 is Memo8 but reads EL_7.
    for (int k = 0; k < ValueColumns; ++k)
        data.addMemo(ValueMemoName(k), QRectF(ValueLeft(k), 0, ValueWidth, RowHeight),
                     "[EL_" + QByteArray::number(k + 2) + "]");

    frUserDataset1.RangeEndCount = DesignedRangeEndCount;
}

} // namespace comparison
