// Times the list window's chart pane: the chart of many compared phones built and painted,
// against a 60 Hz frame.
//   bench/chart/bench_chart [--phones N --rows R --runs R]

#include "bench/Measure.h"
#include "listwindow/ComparisonChart.h"
#include "toolkit/text/Text.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double FrameMs = 1000.0 / 60;

int countOption(const QCommandLineParser &parser, const QString &name, int fallback)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Rows as a table of long model names and values with units would give them.
std::vector<ChartRow> sampleRows(int phones, int rows)
{
    std::vector<ChartRow> charted;
    for (int row = 0; row < rows; ++row) {
        std::vector<ChartValue> values;
        values.reserve(size_t(phones));
        for (int phone = 0; phone < phones; ++phone)
            values.push_back({text::cp("Производитель Модель ") + QByteArray::number(phone),
                              QByteArray::number(500 + (phone * 7919 + row * 104729) % 4500) +
                                  text::cp(",5 мАч")});
        charted.push_back(
            chartRow(text::cp("Ёмкость аккумулятора ") + QByteArray::number(row), values));
    }
    return charted;
}

int bench(const QCommandLineParser &parser)
{
    const int phones = countOption(parser, u"phones"_s, 100);
    const int rowCount = countOption(parser, u"rows"_s, 1);
    const int runs = countOption(parser, u"runs"_s, 15);
    ComparisonChart pane;
    pane.resize(1090, 420);
    pane.show();
    QApplication::processEvents();
    const std::vector<ChartRow> rows = sampleRows(phones, rowCount);

    // Building the charts, laying them out and painting the pane, as a change of the table's
    // current row does.
    const benchtime::Timing drawn = benchtime::measure(
        runs, [] {},
        [&] {
            pane.showRows(rows);
            QApplication::sendPostedEvents();
            pane.grab();
        });
    const double ratio = drawn.ms / FrameMs;
    std::printf("chart of %d phones, %d row(s), built and painted: %7.2f ms (cpu %6.2f)   "
                "a 60 Hz frame %6.2f ms   ratio %4.2f (at most 1.00)%s\n",
                phones, rowCount, drawn.ms, drawn.cpuMs, FrameMs, ratio,
                ratio <= 1 ? "" : "   OVER");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the chart pane of the list window."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"phones"_s, u"Compared phones (100)."_s, u"N"_s},
        {u"rows"_s, u"Charted rows (1)."_s, u"R"_s},
        {u"runs"_s, u"Timed runs, of which the median counts (15)."_s, u"R"_s},
    });
    parser.process(app);
    return bench(parser);
}
