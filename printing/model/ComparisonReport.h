#pragma once

// The comparison report frReport1: one sheet of up to six phones side by side, their photos in a
// header band and one row of framed cells per characteristic, read from the sheet grid through
// the variables EL_0 (the characteristic's name) and EL_2 to EL_7 (the values of grid columns 2
// to 7). Designed once and never changed afterwards; positions are in report units.
//
//     units across   30      153     248     343     438     533     628     723
//     MasterHeader1  (empty) Picture1 ...                            Picture6     122 high
//     MasterData1    Memo7   Memo2   Memo3   Memo4   Memo5   Memo6   Memo8        15, stretching

#include <QByteArray>
#include <QRectF>

namespace report {
class PictureView;
class Report;
class UserDataset;
} // namespace report

namespace comparison {

constexpr qreal HeaderHeight = 122;
constexpr qreal RowHeight = 15;
constexpr qreal NameLeft = 30;
constexpr qreal NameWidth = 123;
constexpr qreal ValueWidth = 95;
constexpr int ValueColumns = 6;
constexpr qreal PictureTop = 4;
constexpr qreal PictureWidth = 94;
constexpr qreal PictureHeight = 114;
// The record count of frUserDataset1 as designed; every run sets its own.
constexpr int DesignedRangeEndCount = 100;

// Where value column k (0 to 5) of the sheet starts across.
constexpr qreal ValueLeft(int k)
{
    return NameLeft + NameWidth + k * ValueWidth;
}

// The memo names of the value columns, Memo2 to Memo6 and then Memo8.
QByteArray ValueMemoName(int k);

// Lays out the template into an empty frReport1: A4 portrait in the printer's printable area,
// MasterHeader1 with Picture1 to Picture6, MasterData1 over frUserDataset1 with Memo7 and the six
// value memos. The dataset's RangeEndCount becomes DesignedRangeEndCount.
void DesignComparisonReport(report::Report &frReport1, report::UserDataset &frUserDataset1);

} // namespace comparison
