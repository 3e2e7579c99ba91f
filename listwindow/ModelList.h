#pragma once

// The model list of a list window, sgList: the phones that pass the filter, sorted by name in the
// user's locale collation (letter case ignored) and numbered, in a grid of two columns (the row
// numbers in column 0, the model names in column 1) under a blank header row, keeping at least
// one data row, empty when no phone passes. It finds the models a search asks for and marks the
// compared ones (ComparedMarks.h).

#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class PhoneFilter;
class QPainter;
class QRect;
class TPhone;
class TStringGrid;

class ModelList {
public:
    // Whether a model is one of the compared ones, which its row marks.
    using IsCompared = std::function<bool(const QByteArray &model)>;

    // phones: the catalogue, which lives longer than the list and never changes.
    ModelList(TStringGrid &grid, const std::vector<std::unique_ptr<TPhone>> &phones,
              IsCompared isCompared);

    // Lists the phones that pass the filter. The rows that stay are written over rather than
    // dropped and made again: a rebuild with the same filter changes no cell.
    void show(const PhoneFilter &filter);
    // The phones listed by the last show.
    int listedCount() const { return m_listedCount; }
    // The model name of a row; empty for the header and the empty row.
    QByteArray model(int row) const;
    // The row of the first model at or below row `from` whose name contains `wanted` when only
    // the Latin letters a to z of both are raised (every other character matches exactly); the
    // header never matches. 0 when none does.
    int find(const QByteArray &wanted, int from) const;

    // The number column keeps its 30 pixels while they hold the largest row number and grows
    // beyond them only as far as that number needs, in the grid's font.
    void fitNumberColumn();

    // Draws a compared model's mark over the grid's own painting of its name.
    void drawCell(QPainter &painter, int col, int row, const QRect &rect) const;
    // What fitting a column takes for a cell: its text, and a compared name's mark.
    int cellWidth(int col, int row) const;
    // The text a screen reader reads of a cell, a compared name's mark in words.
    QString cellText(int col, int row) const;

private:
    // The collation keys of the catalogue's model names, by position in the catalogue, made at
    // the first build: the catalogue never changes, and making them is most of the cost of
    // sorting.
    const std::vector<QCollatorSortKey> &sortKeys();
    bool isComparedName(int col, int row) const;

    TStringGrid &m_grid;
    const std::vector<std::unique_ptr<TPhone>> &m_phones;
    IsCompared m_isCompared;
    std::vector<QCollatorSortKey> m_sortKeys;
    int m_listedCount = 0;
};
