#pragma once

// A report template: pages made of bands, bands made of memo and picture views. Positions and
// sizes are in report units; one unit is 25.4 × 1.022 / 93 mm across and 25.4 × 1.015 / 93 mm
// down.

#include "report/PictureLimits.h"

#include <QByteArray>
#include <QColor>
#include <QFlags>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace report {

constexpr qreal PointsPerInch = 72.0;
constexpr qreal PointsPerMm = PointsPerInch / 25.4;
constexpr qreal PointsPerUnitX = PointsPerInch * 1.022 / 93.0;
constexpr qreal PointsPerUnitY = PointsPerInch * 1.015 / 93.0;

constexpr qreal unitsToPointsX(qreal units)
{
    return units * PointsPerUnitX;
}
constexpr qreal unitsToPointsY(qreal units)
{
    return units * PointsPerUnitY;
}
constexpr qreal mmToPoints(qreal mm)
{
    return mm * PointsPerMm;
}

struct Font {
    QString family = QStringLiteral("Arial");
    qreal pointSize = 8;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    bool operator==(const Font &) const = default;
};

enum class FrameSide { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(FrameSides, FrameSide)
constexpr FrameSides AllFrameSides{0xf};

struct Frame {
    FrameSides sides = AllFrameSides;
    qreal width = 1; // report units across
    QColor color = Qt::black;
};

// Anything of a template that has a name: bands and views.
class ReportObject {
public:
    explicit ReportObject(QByteArray name)
        : m_name(std::move(name))
    {}
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject &) = delete;
    ReportObject &operator=(const ReportObject &) = delete;

    const QByteArray &name() const { return m_name; }

private:
    QByteArray m_name;
};

// An object placed on a band; its geometry is relative to the band's top left corner.
class View : public ReportObject {
public:
    View(QByteArray name, const QRectF &bounds)
        : ReportObject(std::move(name))
        , geometry(bounds)
    {}

    QRectF geometry;
};

// A framed text cell. Its text is Windows-1251; a bracketed name such as "[EL_0]" is replaced by
// the value the report's value callback gives for that name when the cell is printed.
class MemoView final : public View {
public:
    // The distance between the frame and the text, in report units across and down.
    static constexpr qreal InnerMarginX = 2;
    static constexpr qreal InnerMarginY = 1;

    MemoView(QByteArray name, const QRectF &bounds, QByteArray cellText)
        : View(std::move(name), bounds)
        , text(std::move(cellText))
    {}

    QByteArray text;
    Font font;
    Frame frame;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    // The cell grows with its text, and a stretching band extends it to the band's height.
    bool stretch = true;
    // A word too long for its line is broken by syllables with a hyphen.
    bool hyphenate = false;
};

// A picture scaled to fit the view keeping its aspect ratio, centred, without a frame.
class PictureView final : public View {
public:
    using View::View;

    // A picture beyond what a prepared page holds (PictureLimits.h) is no picture: the page
    // prints with the view empty.
    void setImage(const QImage &image)
    {
        m_image = fitsPreparedPage(image.size(), 0) ? image : QImage();
        m_jpeg.clear();
        m_jpegOwner.reset();
        m_size = m_image.size();
    }
    // A JPEG file's picture of the given size, decoded only when a page that shows it is
    // painted; prepared pages keep and write the bytes, not pixels. An empty size is no picture.
    // Bytes in memory that they do not own (QByteArray::fromRawData) need the owner that keeps
    // them: the view and the pages printed from it share them, without a copy.
    void setJpeg(const QByteArray &jpeg, const QSize &size, std::shared_ptr<const void> owner = {})
    {
        m_image = QImage();
        m_jpeg = fitsPreparedPage(size, jpeg.size()) ? jpeg : QByteArray();
        m_size = m_jpeg.isEmpty() ? QSize() : size;
        m_jpegOwner = m_jpeg.isEmpty() ? nullptr : std::move(owner);
    }
    void clearImage() { setImage(QImage()); }
    bool hasPicture() const { return !m_size.isEmpty(); }
    // The picture's size in pixels, whichever way it was given.
    QSize pictureSize() const { return m_size; }
    const QImage &image() const { return m_image; }
    const QByteArray &jpeg() const { return m_jpeg; }
    const std::shared_ptr<const void> &jpegOwner() const { return m_jpegOwner; }

private:
    QImage m_image;
    QByteArray m_jpeg;
    std::shared_ptr<const void> m_jpegOwner;
    QSize m_size;
};

// A counted data source driven by the run: the first record is number 0 and the range ends when
// the record number reaches RangeEndCount.
class UserDataset {
public:
    int RangeEndCount = 0;
    std::function<void()> OnFirst;
    std::function<void()> OnNext;

    void first();
    void next();
    bool atEnd() const { return m_recordNumber >= RangeEndCount; }
    int recordNumber() const { return m_recordNumber; }

private:
    int m_recordNumber = 0;
};

enum class BandKind {
    // Printed once, where the page's bands reach it; never repeated on a continuation page.
    MasterHeader,
    // Printed once per record of its dataset (once when it has none).
    MasterData,
};

class Band final : public ReportObject {
public:
    Band(BandKind bandKind, QByteArray name, qreal bandHeight)
        : ReportObject(std::move(name))
        , kind(bandKind)
        , height(bandHeight)
    {}

    MemoView &addMemo(QByteArray name, const QRectF &geometry, QByteArray text);
    PictureView &addPicture(QByteArray name, const QRectF &geometry);
    const std::vector<std::unique_ptr<View>> &views() const { return m_views; }

    BandKind kind;
    qreal height; // report units down; the least height when the band stretches
    // The band grows to its tallest stretching cell, and every stretching cell grows with it.
    bool stretch = false;
    UserDataset *dataset = nullptr; // not owned

private:
    std::vector<std::unique_ptr<View>> m_views;
};

class Page {
public:
    Band &addBand(BandKind kind, QByteArray name, qreal height);
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }

    QSizeF paperSizePoints() const;

    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // millimetres
    // The content goes into the printer's printable area: the printer's unprintable borders
    // take the place of the margins. Horizontal positions then count from the paper's left edge.
    bool usePrinterMargins = false;

private:
    std::vector<std::unique_ptr<Band>> m_bands;
};

} // namespace report

Q_DECLARE_OPERATORS_FOR_FLAGS(report::FrameSides)
