// The chart pane of the list window: which rows of the comparison table it charts, how it follows
// the table, and what of it the window-layout file keeps.

#include "listwindow/flist.h"

#include "app/base/Actions.h"
#include "ini/IniFiles.h"
#include "listwindow/ComparisonChart.h"
#include "listwindow/ComparisonDrawing.h"
#include "listwindow/parts/ListTexts.h"
#include "toolkit/Forms.h"
#include "toolkit/Guard.h"
#include "toolkit/text/Text.h"

#include <QAction>
#include <QSplitter>
#include <QTimer>

namespace {

// Keys of the window-layout file; files without them open with the pane hidden.
const QByteArray &chartShownKey()
{
    // Built on the first call and kept, so later calls return the same bytes.
    static const QByteArray key = text::cp("график");
    return key;
}
const QByteArray &chartRowCountKey()
{
    static const QByteArray key = text::cp("график_строк");
    return key;
}
QByteArray chartRowKey(int number)
{
    // Numbers start at 1 in the file: SaveChartLayout passes k + 1 and RestoreChartLayout counts
    // from 1.
    static const QByteArray prefix = text::cp("график_строка_");
    return prefix + QByteArray::number(number);
}

// A saved count is trusted only this far: a damaged file cannot make the window read more keys.
constexpr int MostChartedRows = 1000;

} // namespace

// Must run before CreateChartSide, which connects to acChart.
void TfmList::CreateChartAction()
{
    acChart = NewAction(this, QStringLiteral("acChart"), QStringLiteral("График"),
                        QStringLiteral("Показать значения текущей строки на графике"),
                        QKeySequence(Qt::CTRL | Qt::Key_G));
    acChart->setCheckable(true);
}

// Puts the table above the chart in a splitter and returns it for the caller to place. The pane
// starts hidden, in step with the unticked action.
QWidget *TfmList::CreateChartSide(QWidget *table)
{
    auto *split = named<QSplitter>(QStringLiteral("ChartSplitter"), nullptr, Qt::Vertical);
    split->setChildrenCollapsible(false);
    split->addWidget(table);
    m_chart = new ComparisonChart(split);
    m_chart->hide();
    split->addWidget(m_chart);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    m_chartTimer = new QTimer(this);
    m_chartTimer->setSingleShot(true);
    // Single shot with no delay: however often ScheduleChart is called while one event is handled,
    // the chart is rebuilt once, when control returns to the event loop.
    m_chartTimer->setInterval(0);
    guard::connect(m_chartTimer, &QTimer::timeout, this, &TfmList::UpdateChart);
    guard::connect(acChart, &QAction::toggled, this, &TfmList::acChartExecute);
    return split;
}

void TfmList::acChartExecute()
{
    m_chart->setVisible(acChart->isChecked());
    // The table would keep nearly all the height it had: the pane opens with a third of it.
    auto *split = qobject_cast<QSplitter *>(m_chart->parentWidget());
    const int height = split->height();
    // Only a pane lower than a third is resized, so a larger one keeps its height. A height of 301
    // is split into 201 and 100.
    if (m_chart->isVisible() && split->sizes().value(1) < height / 3)
        split->setSizes({height - height / 3, height / 3});
    ScheduleChart();
}

void TfmList::ScheduleChart()
{
    if (acChart->isChecked())
        m_chartTimer->start();
}

// Row 0 holds the model names and is never charted. Within a selection of several rows the hidden
// ones are passed over, but a row selected alone is charted even when hidden. With rows 3 to 6
// selected, 4 hidden and 5 a photo row, the result is 3 and 6.
QList<int> TfmList::ChartedRows() const
{
    const TStringGrid::Range range = sgPhone->selection();
    QList<int> rows;
    for (int row = std::max(range.top, 1); row <= range.bottom && row < sgPhone->rowCount();
         ++row) {
        if (!m_drawing->isPhotoRow(row) &&
            (!sgPhone->isRowHidden(row) || range.top == range.bottom))
            rows.append(row);
    }
    return rows;
}

std::vector<ChartRow> TfmList::CurrentChartRows() const
{
    std::vector<ChartRow> rows;
    for (const int row : ChartedRows()) {
        std::vector<ChartValue> values;
        for (int col = 1; col < sgPhone->colCount(); ++col) {
            // A column without a model name in row 0 holds no phone, so it adds no value.
            if (!sgPhone->cellRef(col, 0).isEmpty())
                values.push_back({sgPhone->cell(col, 0), sgPhone->cell(col, row)});
        }
        rows.push_back(chartRow(sgPhone->cell(0, row), values));
    }
    return rows;
}

void TfmList::UpdateChart()
{
    // Checked again, as the action may have been unticked between ScheduleChart and the timer.
    if (acChart->isChecked())
        m_chart->showRows(CurrentChartRows());
}

// Rows are saved by field name, not by number, so they are found again if the table's order
// changes. They are written even while the pane is hidden.
void TfmList::SaveChartLayout(TIniFile &file) const
{
    file.WriteString(LayoutSection, chartShownKey(), acChart->isChecked() ? "1" : "0");
    const QList<int> rows = ChartedRows();
    file.WriteInteger(LayoutSection, chartRowCountKey(), int(rows.size()));
    for (qsizetype k = 0; k < rows.size(); ++k)
        file.WriteString(LayoutSection, chartRowKey(int(k) + 1), sgPhone->cell(0, rows[k]));
}

// Needs the table's field names in place, since the saved rows are looked up in column 0. Names no
// longer there are skipped.
void TfmList::RestoreChartLayout(const TIniFile &file)
{
    // A count of -5 becomes 0 and 5000 becomes 1000.
    const int count =
        std::clamp(file.ReadInteger(LayoutSection, chartRowCountKey(), 0), 0, MostChartedRows);
    // Starts as an empty range, top beyond bottom, which stays so when no saved field is found and
    // then leaves the selection alone.
    int top = sgPhone->rowCount();
    int bottom = 0;
    for (int k = 1; k <= count; ++k) {
        const QByteArray field = file.ReadString(LayoutSection, chartRowKey(k), {});
        for (int row = 1; row < sgPhone->rowCount(); ++row) {
            if (sgPhone->cellRef(0, row) == field) {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                break;
            }
        }
    }
    // One range spans all the rows found: fields at rows 3 and 7 select 3 to 7, so rows saved with
    // gaps come back with the rows between them.
    if (top <= bottom)
        sgPhone->setSelection({1, top, 1, bottom});
    // If this changes the tick, toggled runs acChartExecute, which shows or hides the pane and
    // schedules the chart for the selection just set.
    acChart->setChecked(file.ReadInteger(LayoutSection, chartShownKey(), 0) != 0);
}
