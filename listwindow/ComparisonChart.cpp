/*
 * Turns chart rows into a column of bar charts and notes inside a scroll area, and hands that
 * column out as a picture. showRows replaces the whole content; picture and svg then render the
 * same widget, so copying and saving give what was last shown, including parts scrolled out of
 * view. The bars are entered from the last phone to the first, and the labels are placed by the
 * same reversed count, so the two must be changed together.
 */
#include "listwindow/ComparisonChart.h"

#include "listwindow/ShownValue.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Guard.h"
#include "toolkit/Seams.h"
#include "toolkit/Text.h"

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QBuffer>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Dark on white: it reads on the screen and stays dark in a greyscale print.
const QColor BarColor(31, 78, 121);
constexpr int BarHeight = 22;   // the room of one bar with its gap
constexpr int ChartFrame = 90;  // the title, the axis and the margins of one chart
constexpr int LabelLength = 48; // a longer bar label is cut with an ellipsis
constexpr int LabelGap = 6;     // between a label and its bar
const QColor LabelColor(64, 64, 68);
const QString PngType = QStringLiteral("Рисунок PNG (*.png)");
const QString SvgType = QStringLiteral("Рисунок SVG (*.svg)");

QString rowTitle(const ChartRow &row)
{
    QString title = text::toScreen(row.field);
    if (!row.unit.isEmpty())
        title += QStringLiteral(", ") + text::toScreen(row.unit);
    return title;
}

QString barLabel(const ChartBar &bar)
{
    QString label = text::toScreen(bar.model) + QStringLiteral(" — ") + valueInWords(bar.value);
    // A label of 60 characters keeps its first 47 and gets the ellipsis, 48 in all.
    if (label.size() > LabelLength)
        label = label.left(LabelLength - 1) + u'…';
    return label;
}

QLabel *noteLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString modelList(const std::vector<ChartValue> &values)
{
    QStringList names;
    for (const ChartValue &value : values)
        names << text::toScreen(value.model);
    return names.join(QStringLiteral(", "));
}

// Needs at least one bar, since the smallest and largest are read without a check; chartOf turns
// rows without bars away before.
QValueAxis *valueAxis(const ChartRow &row)
{
    auto *axis = new QValueAxis;
    auto [low, high] = std::minmax_element(
        row.bars.begin(), row.bars.end(),
        [](const ChartBar &a, const ChartBar &b) { return a.number < b.number; });
    // Zero is always in the range, so bar lengths compare as the numbers do: 120 and 300 give 0 to
    // 300, and -5 and 10 give -5 to 10.
    const double min = std::min(0.0, low->number);
    const double max = std::max(0.0, high->number);
    // When every number is 0 the range would be empty; it becomes 0 to 1.
    axis->setRange(min, max > min ? max : min + 1);
    // Widens the range to round ends, so it has to follow setRange.
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%g"));
    if (!row.unit.isEmpty())
        axis->setTitleText(text::toScreen(row.unit));
    return axis;
}

// The bar labels, one plain text item per phone beside its bar. A category axis would measure
// every label as rich text several times over at each layout: a hundred phones would take a
// frame and more; plain items are measured once, by their font.
void addBarLabels(QChart &chart, const ChartRow &row)
{
    std::vector<QGraphicsSimpleTextItem *> labels;
    qreal widest = 0;
    for (const ChartBar &bar : row.bars) {
        // A child item of the chart, which draws it and deletes it.
        auto *label = new QGraphicsSimpleTextItem(barLabel(bar), &chart);
        label->setBrush(LabelColor);
        widest = std::max(widest, label->boundingRect().width());
        labels.push_back(label);
    }
    const QMargins margins = chart.margins();
    // Makes room on the left for the widest label, on top of the margin already set: a width of
    // 119.2 with a margin of 4 gives 120 + 6 + 4 = 130. barChart must therefore set its margins
    // before calling this.
    chart.setMargins(QMargins(int(std::ceil(widest)) + LabelGap + margins.left(), margins.top(),
                              margins.right(), margins.bottom()));
    // Holds its own copy of the pointers, as it runs long after this function has returned.
    auto place = [&chart, labels] {
        const qreal right = chart.plotArea().left() - LabelGap;
        const int last = int(labels.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            const QRectF box = labels[i]->boundingRect();
            // Label i belongs to the bar at last - i: of three phones the first is at place 2, the
            // top one. The mapping goes through the chart's series and axes, which must be
            // attached by then.
            const QPointF at = chart.mapToPosition(QPointF(0, last - i));
            labels[i]->setPos(right - box.width(), at.y() - box.height() / 2);
        }
    };
    // Labels get their places only here, each time a layout changes the plot area. With the chart
    // as context the connection ends along with it.
    QObject::connect(&chart, &QChart::plotAreaChanged, &chart, place);
}

QChart *barChart(const ChartRow &row)
{
    auto *set = new QBarSet(rowTitle(row));
    set->setColor(BarColor);
    set->setBorderColor(BarColor.darker());
    // A horizontal chart draws its first bar at the bottom: the bars go in from the last phone,
    // so that they read down in the table's order.
    QList<qreal> numbers;
    for (auto bar = row.bars.rbegin(); bar != row.bars.rend(); ++bar)
        numbers.append(bar->number);
    set->append(numbers);
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 12, 4));
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setTitle(rowTitle(row));
    chart->legend()->hide();
    chart->addSeries(series);
    // The phones' places along the bars, from the bottom up; the labels beside them name them.
    auto *places = new QValueAxis;
    // Bars sit at 0, 1, 2 and so on, with half a place free on either side: three bars take -0.5
    // to 2.5. This hidden axis also gives addBarLabels its heights.
    places->setRange(-0.5, double(row.bars.size()) - 0.5);
    places->setVisible(false);
    chart->addAxis(places, Qt::AlignLeft);
    series->attachAxis(places);
    QValueAxis *values = valueAxis(row);
    // An axis has to belong to the chart before the series can be attached to it.
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    addBarLabels(*chart, row);
    return chart;
}

bool endsWith(const QString &name, const QString &suffix)
{
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

ComparisonChart::ComparisonChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartPane"));
    setAccessibleName(QStringLiteral("График"));
    // The pane itself takes the focus, while the scroll area and the chart views refuse it, so the
    // copy key arrives in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    acSaveChart = new QAction(QStringLiteral("Сохранить график…"), this);
    acSaveChart->setObjectName(QStringLiteral("acSaveChart"));
    guard::connect(acSaveChart, &QAction::triggered, this, &ComparisonChart::saveChart);
    auto *save = new QToolButton;
    save->setObjectName(QStringLiteral("ChartSaveButton"));
    save->setDefaultAction(acSaveChart);

    m_charts = new QWidget;
    m_charts->setObjectName(QStringLiteral("ChartRows"));
    m_charts->setAutoFillBackground(true);
    m_charts->setBackgroundRole(QPalette::Base);
    m_column = new QVBoxLayout(m_charts);
    m_column->setContentsMargins(4, 4, 4, 4);
    auto *scroll = new QScrollArea;
    // The inner widget follows the width of the scroll area, and chartOf reads that width to size
    // new charts.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_charts);
    scroll->setFocusPolicy(Qt::NoFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(save, 0, Qt::AlignRight);
    column->addWidget(scroll, 1);
}

ComparisonChart::~ComparisonChart() = default;

void ComparisonChart::clearCharts()
{
    // takeAt hands over the layout item, and deleting an item does not delete its widget, so both
    // are deleted. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Returns a widget without a parent; showRows gives it one by adding it to the column. A row
// without bars becomes a note alone.
QWidget *ComparisonChart::chartOf(const ChartRow &row) const
{
    if (row.bars.empty())
        return noteLabel(
            QStringLiteral("«%1»: ни в одном значении нет числа").arg(text::toScreen(row.field)));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *view = new QChartView(barChart(row));
    view->setRenderHint(QPainter::Antialiasing);
    // Grows with the bars, so that many phones scroll instead of shrinking: three bars ask for 90
    // + 3 * 22 = 156 pixels.
    view->setMinimumHeight(ChartFrame + BarHeight * int(row.bars.size()));
    // Laying out a chart measures every label again: it is laid out once, at the size it gets.
    const QMargins margins = m_column->contentsMargins();
    // The width the column will give it: 600 with margins of 4 and 4 leaves 592.
    view->resize(m_charts->width() - margins.left() - margins.right(), view->minimumHeight());
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    column->addWidget(view);
    if (!row.withoutNumber.empty())
        column->addWidget(noteLabel(QStringLiteral("Без числа: ") + modelList(row.withoutNumber)));
    return box;
}

void ComparisonChart::showRows(std::vector<ChartRow> rows)
{
    m_rows = std::move(rows);
    // Goes before anything is added, since every call builds the column anew.
    clearCharts();
    // Shown at once, not when the layout gets to it: a copy right after a change has them all.
    if (m_rows.empty())
        m_column->addWidget(noteLabel(QStringLiteral("Выберите в таблице строку, значения "
                                                     "которой показать на графике")));
    for (const ChartRow &row : m_rows) {
        QWidget *chart = chartOf(row);
        m_column->addWidget(chart);
        chart->show();
    }
    // Takes the height left over, so that a few charts stay at the top and are not stretched.
    m_column->addStretch(1);
    m_column->activate(); // the charts take their room now: a picture taken next shows them whole
    // Also goes into the SVG file as its description.
    setAccessibleDescription(chartDescription(m_rows));
}

QImage ComparisonChart::picture() const
{
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: 800 x 600 at a ratio of 1.5 gives 1200 x 900. With the ratio set on
    // the image, the painter still works in the widget's own coordinates.
    QImage image(m_charts->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    m_charts->render(&painter);
    return image;
}

QByteArray ComparisonChart::svg() const
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(m_charts->size());
    // The view box equals the size, so one unit of the drawing is one pixel of the widget.
    generator.setViewBox(QRect(QPoint(), m_charts->size()));
    generator.setTitle(QStringLiteral("График"));
    generator.setDescription(accessibleDescription());
    QPainter painter(&generator);
    m_charts->render(&painter);
    // The generator writes the document to the buffer when painting ends, so the data may be read
    // only after this.
    painter.end();
    return buffer.data();
}

void ComparisonChart::copyPicture() const
{
    QApplication::clipboard()->setImage(picture());
}

// Asks for a name, makes the content in memory and writes it in one call. A cancelled dialog does
// nothing; a failed write throws with the reason.
void ComparisonChart::saveChart()
{
    seams::FileDialogRequest request;
    request.title = QStringLiteral("Сохранить график");
    // The order counts: filterIndex 1 below means the second entry, SVG.
    request.filters = {{PngType, {QStringLiteral("*.png")}}, {SvgType, {QStringLiteral("*.svg")}}};
    const std::optional<seams::ChosenFile> chosen = seams::dialogs().saveFileName(this, request);
    if (!chosen)
        return;
    QString name = chosen->fileName;
    // A known ending in the name decides the format, whatever filter was chosen: "a.SVG" is saved
    // as SVG under the PNG filter too. Otherwise the filter decides and its ending is added, so
    // "chart.v2" becomes "chart.v2.png".
    bool asSvg = endsWith(name, QStringLiteral(".svg"));
    if (!asSvg && !endsWith(name, QStringLiteral(".png"))) {
        asSvg = chosen->filterIndex == 1;
        name += asSvg ? QStringLiteral(".svg") : QStringLiteral(".png");
    }
    QByteArray content;
    if (asSvg) {
        content = svg();
    } else {
        // Writes straight into content, which therefore has to outlive the buffer.
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        picture().save(&buffer, "PNG");
    }
    if (const std::optional<files::Failure> failure = files::replaceFile(name, content))
        throw AppError(QStringLiteral("Не удалось сохранить график в файл %1.\n%2")
                           .arg(QDir::toNativeSeparators(name), failure->reason));
}

void ComparisonChart::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        guard::run([this] { copyPicture(); });
        // The copy key ends here; any other key goes on to QWidget, which lets the parent have
        // those it does not use.
        return;
    }
    QWidget::keyPressEvent(event);
}
