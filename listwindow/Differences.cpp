// The actions of the differences between the compared phones of the comparison table: the values
// that differ marked (ComparisonDrawing finds and draws them), the rows where every phone agrees
// hidden on request.

#include "listwindow/flist.h"

#include "app/base/Actions.h"
#include "listwindow/ComparisonDrawing.h"
#include "toolkit/Guard.h"

#include <QAction>

// Must run before the table is filled or painted, because ShowDifferences and MarksDifference
// dereference these two actions without a null test.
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

void TfmList::ShowDifferences()
{
    m_drawing->hideAgreeingRows(acOnlyDifferences->isChecked());
    ShowComparedMarks();
    ScheduleChart();
}
