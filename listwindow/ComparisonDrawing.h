#pragma once

// How the comparison table and the photo view look, and the differences between the compared
// phones that the table shows.
//
// The table: every other row below the fixed ones aqua in the phone columns, a value's yes and no
// marks drawn as pictures in front of its text (ShownValue.h), the rest broken into lines between
// words, the photo row's photos; while the differences action is checked, a value of a row where
// the compared phones do not all show the same is drawn bold with a thin bar at its left edge.
// The photo view: each model's photo under its name. Photos are decoded ahead of the painting
// and drawn once decoded (PhotoScreens.h); a paint never waits for one.
//
// The grids' own handlers call it; it reads the grids and the phones and writes no cell.

#include "catalogue/Photo.h"
#include "toolkit/TStringGrid.h"

#include <QImage>
#include <memory>

class PhoneIndex;
class PhotoScreens;
class QAction;
class QPainter;
class WrappedText;

class ComparisonDrawing {
public:
    // differences: while checked, the values that differ are marked.
    ComparisonDrawing(TStringGrid &table, TStringGrid &photoView, const PhoneIndex &phones,
                      const QAction &differences);
    ~ComparisonDrawing();
    ComparisonDrawing(const ComparisonDrawing &) = delete;
    ComparisonDrawing &operator=(const ComparisonDrawing &) = delete;

    // The "yes" and "no" marks: 13 × 13 pixels, a green tick on white, and 12 × 12, a red cross
    // on white, each in a one-pixel black frame.
    static QImage yesMark();
    static QImage noMark();
    // The same pictures for a screen of the given device pixel ratio: the same size in
    // device-independent pixels, drawn at the screen's resolution.
    static QImage yesMark(qreal ratio);
    static QImage noMark(qreal ratio);

    // Whether the field of the table's row is the photo row's, "Фото".
    bool isPhotoRow(int row) const;
    // Whether the compared phones (the columns from 1 on that hold a model) do not all show the
    // same value in the row; never for the photo row or the model names.
    bool rowDiffers(int row) const;
    // True for a value cell of a row that differs while the differences action is checked.
    bool marksDifference(int col, int row) const;
    // Hides the rows where the compared phones agree when hide is true and two or more phones are
    // compared, and shows every other row; the photo row always stays.
    void hideAgreeingRows(bool hide);

    // The table's fill for a cell: aqua for its stripes, else none (the grid's own).
    static QColor tableCellColor(int col, int row);
    // Before the table paints: the photos in view start decoding.
    void beforeTablePaint();
    // Draws a table cell over the grid's own filling.
    void drawTableCell(QPainter &painter, int col, int row, const QRect &rect,
                       TStringGrid::CellState state);
    // The width drawTableCell needs to draw the cell's text on one line.
    int tableCellWidth(int col, int row) const;

    // Before the photo view paints: the photos in view start decoding.
    void beforePhotoViewPaint();
    // Draws the photo of a photo-view cell's model under its name.
    void drawPhotoViewPhoto(QPainter &painter, int col, int row, const QRect &rect);

    // Whether a photo in view of the table or the photo view waits for its decoding to be drawn.
    bool photosPending() const;

private:
    const TJpegPhoto *photoOf(const QByteArray &modelName) const;
    // The photo a table cell (those of the photo row, under a model) or a photo-view cell
    // shows, with the pixels it is decoded at for the cell as it is now.
    TJpegPhoto::Sized tablePhotoAt(int col, int row) const;
    TJpegPhoto::Sized photoViewPhotoAt(int col, int row) const;
    // Draws the photo of the model in its room of the cell: the cell less top at the top and
    // the photo offset on the other sides, scaled down to fit when it is larger.
    void drawPhoto(QPainter &painter, const QByteArray &modelName, const QRect &cell, int top,
                   PhotoScreens &screens) const;
    // The device pixel ratio the table is being painted at, asked of the device once a paint
    // (asking a widget costs a look for its screen).
    qreal tablePaintRatio(const QPainter &painter);

    TStringGrid &m_table;
    TStringGrid &m_photoView;
    const PhoneIndex &m_phones;
    const QAction &m_differences;
    std::unique_ptr<WrappedText> m_cellText;
    std::unique_ptr<WrappedText> m_boldCellText; // for the marked values, bold
    qreal m_tablePaintRatio = 0;                 // 0 until asked in a paint
    std::unique_ptr<PhotoScreens> m_tableScreens;
    std::unique_ptr<PhotoScreens> m_photoViewScreens;
};
