#pragma once

// What the chart of the comparison table shows for one of its rows: a bar for every compared
// phone whose value carries a number, in the table's order, the unit those values carry, and the
// phones whose value has no number. Widget-free: the chart pane draws it, tests read it.

#include <QByteArray>
#include <QString>
#include <vector>

struct ChartBar {
    QByteArray model; // the model name
    QByteArray value; // the value as the table holds it, marks included
    double number = 0;
};

// One compared phone's value in the row.
struct ChartValue {
    QByteArray model;
    QByteArray value;
};

struct ChartRow {
    QByteArray field;                      // the row's field name
    QByteArray unit;                       // the word after the numbers; empty when none
    std::vector<ChartBar> bars;            // the phones with a number, in the table's order
    std::vector<ChartValue> withoutNumber; // the phones whose value has no number
};

// The row of field with the values of the compared phones, in the table's order. The number of a
// value is the first number of the text the table shows (its marks taken out); the unit is the
// word that follows the numbers most often, the first such word on a tie.
ChartRow chartRow(const QByteArray &field, const std::vector<ChartValue> &values);

// The rows as a screen reader reads them: per row its field (and unit) on a line of its own,
// then "model: value" for every compared phone, values as the table shows them in words.
QString chartDescription(const std::vector<ChartRow> &rows);
