// The differences between the compared phones of the comparison table: the values that differ
// marked, the rows where every phone agrees hidden on request.

#include "listwindow/flist.h"

#include "app/Actions.h"
#include "listwindow/ListTexts.h"
#include "listwindow/ShownValue.h"
#include "toolkit/Guard.h"

#include <QAction>
#include <QPainter>

namespace {

// A thin bar at a marked value's left edge; dark enough to read on aqua, white and the
// selection colour alike.
const QColor DifferenceBar(200, 0, 120);
constexpr int DifferenceBarWidth = 2;

} // namespace

void TfmList::CreateDifferenceActions()
{
    acDifferences = NewAction(this, QStringLiteral("acDifferences"), QStringLiteral("Различия"),
                              QStringLiteral("Отметить значения, которыми аппараты различаются"),
                              QKeySequence(Qt::Key_F9));
    acDifferences->setCheckable(true);
    acOnlyDifferences =
        NewAction(this, QStringLiteral("acOnlyDifferences"), QStringLiteral("Только различия"),
                  QStringLiteral("Скрыть строки, в которых аппараты совпадают"),
                  QKeySequence(Qt::SHIFT | Qt::Key_F9));
    acOnlyDifferences->setCheckable(true);
    guard::connect(acDifferences, &QAction::toggled, this, &TfmList::acDifferencesExecute);
    guard::connect(acOnlyDifferences, &QAction::toggled, this, &TfmList::ShowDifferences);
}

void TfmList::acDifferencesExecute()
{
    sgPhone->viewport()->update();
    ScheduleChart();
}

bool TfmList::IsPhotoRow(int row) const
{
    return sgPhone->cellRef(0, row) == listtext::texts().photo;
}

bool TfmList::RowDiffers(int row) const
{
    if (row < 1 || row >= sgPhone->rowCount() || IsPhotoRow(row))
        return false;
    bool first = true;
    ShownValue seen;
    for (int col = 1; col < sgPhone->colCount(); ++col) {
        if (sgPhone->cell(col, 0).isEmpty())
            continue;
        const ShownValue value = shownValue(sgPhone->cell(col, row));
        if (first)
            seen = value;
        else if (value != seen)
            return true;
        first = false;
    }
    return false;
}

bool TfmList::MarksDifference(int col, int row) const
{
    return acDifferences->isChecked() && col >= 1 && !sgPhone->cellRef(col, 0).isEmpty() &&
           RowDiffers(row);
}

void TfmList::ShowDifferences()
{
    // Counting stops at two: a long list of chosen phones is looked at only as far as needed.
    int compared = 0;
    for (int col = 1; col < sgPhone->colCount() && compared < 2; ++col)
        compared += sgPhone->cellRef(col, 0).isEmpty() ? 0 : 1;
    const bool hideAgreeing = acOnlyDifferences->isChecked() && compared >= 2;
    for (int row = 1; row < sgPhone->rowCount(); ++row)
        sgPhone->setRowHidden(row, hideAgreeing && !IsPhotoRow(row) && !RowDiffers(row));
    ShowComparedMarks();
    ScheduleChart();
}

void TfmList::DrawDifferenceBar(QPainter &painter, const QRect &rect) const
{
    painter.fillRect(QRect(rect.left(), rect.top(), DifferenceBarWidth, rect.height()),
                     DifferenceBar);
}
