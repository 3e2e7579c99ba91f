// Scrolling and painting a grid of 10,000 rows, each step measured against a floor taken in the
// same run: a bare widget that fills and writes the same visible cells with plain QPainter calls.
// Also filling the grid cell by cell against filling plain vectors with the same texts.

#include "bench/Measure.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr int rowCount = 10001; // a header row and 10,000 models
constexpr int rowHeight = 18;
constexpr int line = 1;
const QSize viewSize(600, 700);
const std::vector<int> colWidths{30, 227, 120, 120};

QByteArray modelName(int row)
{
    return text::cp("Телефон модели ") + QByteArray::number(row * 7919 % 10007);
}

// The same cells as the grid shows from a given top row, drawn with nothing but QPainter.
class Floor : public QWidget {
public:
    Floor()
    {
        for (int row = 0; row < rowCount; ++row)
            m_texts.push_back({QString::number(row), text::toScreen(modelName(row)),
                               QStringLiteral("значение"), QString()});
    }
    int top = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int ascent = fontMetrics().ascent();
        const QPalette &pal = palette();
        const auto paintRow = [&](int row, int y) {
            int x = 0;
            for (size_t col = 0; col < colWidths.size(); ++col) {
                const QRect rect(x, y, colWidths[col], rowHeight);
                painter.fillRect(rect, col == 0 || row == 0 ? pal.color(QPalette::Button)
                                                            : pal.color(QPalette::Base));
                painter.drawText(x + 2, y + 2 + ascent, m_texts[row][col]);
                x += colWidths[col] + line;
            }
        };
        paintRow(0, 0);
        for (int row = top, y = rowHeight + line; row < rowCount && y < height();
             ++row, y += rowHeight + line)
            paintRow(row, y);
    }

private:
    std::vector<std::vector<QString>> m_texts;
};

void fill(TStringGrid &grid)
{
    grid.setColCount(int(colWidths.size()));
    grid.setRowCount(2);
    for (int row = 1; row < rowCount; ++row) {
        if (row > 1)
            grid.setRowCount(grid.rowCount() + 1);
        grid.setCell(0, row, QByteArray::number(row));
        grid.setCell(1, row, modelName(row));
        grid.setCell(2, row, text::cp("значение"));
    }
}

// Runs `step` for every top row in `tops`, `rounds` times, and returns the median per step.
double measure(const std::vector<int> &tops, int rounds, const std::function<void(int)> &step)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (const int top : tops) {
            timer.start();
            step(top);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    return benchtime::median(times);
}

// Painting a screen of the grid may cost at most twice the bare drawing of its cells.
constexpr double targetRatio = 2.0;

bool report(const char *what, double ms, double floorMs)
{
    const bool met = ms <= targetRatio * floorMs;
    std::printf("%-44s %8.3f ms   floor %8.3f ms   ratio %5.2f  %s\n", what, ms, floorMs,
                ms / floorMs, met ? "ok" : "SLOW");
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TStringGrid grid;
    grid.setFrameShape(QFrame::NoFrame);
    grid.setDefaultRowHeight(rowHeight);
    grid.setFixedCols(1);
    grid.setFixedRows(1);
    for (size_t col = 0; col < colWidths.size(); ++col)
        grid.setColWidth(int(col), colWidths[col]);
    grid.setOptions(TStringGrid::Option::RowSelect);

    QElapsedTimer timer;
    std::vector<double> fillTimes, floorFillTimes;
    for (int round = 0; round < 5; ++round) {
        timer.start();
        fill(grid);
        fillTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::vector<std::vector<QByteArray>> plain(colWidths.size());
        timer.start();
        for (int row = 0; row < rowCount; ++row) {
            for (auto &column : plain)
                column.emplace_back();
            plain[0][row] = QByteArray::number(row);
            plain[1][row] = modelName(row);
            plain[2][row] = text::cp("значение");
        }
        floorFillTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    for (size_t col = 0; col < colWidths.size(); ++col)
        grid.setColWidth(int(col), colWidths[col]);

    grid.resize(viewSize + QSize(grid.verticalScrollBar()->sizeHint().width(), 0));
    grid.show();
    QCoreApplication::processEvents();
    const QSize view = grid.viewport()->size();
    Floor floor;
    floor.resize(view);

    QImage image(view, QImage::Format_ARGB32_Premultiplied);
    std::vector<int> tops;
    for (int top = 1; top < rowCount - 40; top += 97)
        tops.push_back(top);

    const auto paintGrid = [&](int top) {
        grid.setTopRow(top);
        grid.viewport()->render(&image);
    };
    const auto paintFloor = [&](int top) {
        floor.top = top;
        floor.render(&image);
    };
    measure(tops, 1, paintGrid); // warm the font caches of both
    measure(tops, 1, paintFloor);
    const double gridScroll = measure(tops, 5, paintGrid);
    const double floorScroll = measure(tops, 5, paintFloor);

    grid.onDrawCell = [](QPainter &, int, int, const QRect &, TStringGrid::CellState) {
    };
    const double gridScrollHandler = measure(tops, 5, paintGrid);
    grid.onDrawCell = nullptr;

    // Row by row, as the arrow key walks a list: the view scrolls by one row per step.
    std::vector<int> walk(400);
    std::iota(walk.begin(), walk.end(), 5000);
    const double gridWalk = measure(walk, 3, [&](int row) {
        grid.setRow(row);
        grid.viewport()->render(&image);
    });
    const double floorWalk = measure(walk, 3, paintFloor);

    std::printf("grid of %d rows x %zu columns, view %dx%d, %d rows in view\n", rowCount,
                colWidths.size(), view.width(), view.height(), grid.visibleRowCount());
    bool met = report("scroll to a far row and paint (median)", gridScroll, floorScroll);
    met &= report("same, with an empty draw-cell handler", gridScrollHandler, floorScroll);
    met &= report("select the next row and paint (median)", gridWalk, floorWalk);
    met &= report("fill 10,000 rows cell by cell (median)", benchtime::median(fillTimes),
                  benchtime::median(floorFillTimes));
    std::printf("target: each at most %.1f x its floor; one frame at 60 Hz is 16.667 ms\n",
                targetRatio);
    return met ? 0 : 1;
}
