#pragma once

// The chart pane of a list window: one bar chart for each charted row of the comparison table,
// stacked, each on its own scale so that different units never share an axis. A bar per phone
// with a number, labelled with the model name and the value as the table shows it; the phones
// without a number are named under their chart, and a row where none has a number says so.
//
// Ctrl+C copies the charts as one picture; "Сохранить график…" writes them as PNG or SVG through
// the file layer. The accessible description lists every value shown ("model: value").

#include "listwindow/ChartRows.h"

#include <QWidget>
#include <vector>

class QAction;
class QChart;
class QKeyEvent;
class QVBoxLayout;

class ComparisonChart : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonChart(QWidget *parent = nullptr);
    ~ComparisonChart() override;

    // Draws the rows in place of what was shown.
    void showRows(std::vector<ChartRow> rows);
    const std::vector<ChartRow> &rows() const { return m_rows; }

    // The charts as they are on the screen, at its resolution.
    QImage picture() const;
    QByteArray svg() const;
    void copyPicture() const;
    // Asks for a file name and writes the charts there, as SVG when the name or the chosen type
    // says so, else as PNG.
    void saveChart();

    QAction *acSaveChart;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *chartOf(const ChartRow &row) const;
    void clearCharts();

    QWidget *m_charts;
    QVBoxLayout *m_column;
    std::vector<ChartRow> m_rows;
};
