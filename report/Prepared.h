#pragma once

// Prepared pages: what a run of a template leaves behind, ready to be painted, saved to a stream
// and joined with other prepared documents. Geometry is in points (1/72 inch) from the paper's
// top left corner; texts are screen text, already broken into lines.

#include "report/Template.h"

#include <QByteArrayView>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace report {

// Told after every page written (to a file, a stream or a printer), with the pages written so
// far and the pages to write; answering false stops the writing.
using PageProgress = std::function<bool(int written, int count)>;

// How a text box looks: shared by many boxes through its index in the document's style table.
struct BoxStyle {
    Font font;
    FrameSides frameSides;
    qreal frameWidth = 0; // points
    QColor frameColor = Qt::black;

    bool operator==(const BoxStyle &) const = default;
};

// One laid-out line: its characters are text[start, start + length) of its page.
struct TextLine {
    QPointF baseline; // where the line's first character sits on the baseline
    int start = 0;
    int length = 0;
};

// A framed text cell; its lines are lines[firstLine, firstLine + lineCount) of its page.
struct TextBox {
    QRectF rect;
    int style = 0;
    int firstLine = 0;
    int lineCount = 0;
};

// An image drawn into rect, which already keeps the image's aspect ratio. A picture that came
// from a JPEG file keeps the file's bytes, and a page read back from a stream holds only them:
// the pixels are decoded when the page is painted and not kept. Bytes that lie in memory kept by
// another (a catalogue's photo, a stream joined in memory) are not copied: jpeg then does not own
// them, and jpegOwner keeps that memory for as long as the box, or a copy of it, lives.
struct ImageBox {
    QRectF rect;
    QImage image;
    QByteArray jpeg;
    QSize jpegSize; // the pixels the JPEG bytes hold
    std::shared_ptr<const void> jpegOwner = {};

    // The pixels: the image, or those decoded from the JPEG bytes (null when they do not decode).
    QImage picture() const;
};

struct PreparedPage {
    QSizeF size; // points

    // Painted in this order: images, then the boxes' frames, then their lines.
    std::vector<ImageBox> images;
    std::vector<TextBox> boxes;
    std::vector<TextLine> lines;
    QString text;

    QStringView lineText(const TextLine &line) const
    {
        return QStringView(text).mid(line.start, line.length);
    }
    // Adds a box whose lines are the ones given, each with its baseline.
    void addTextBox(const QRectF &rect, int style, const std::vector<QPointF> &baselines,
                    const std::vector<QString> &lineTexts);
};

// JPEG bytes in memory that their owner keeps (ImageBox::jpegOwner).
struct SharedJpeg {
    QByteArray bytes;
    std::shared_ptr<const void> owner;
};

// A document packed to be kept in memory, as a sheet store's slot: the saved form, except that a
// picture whose bytes have an owner of their own is not copied into it but shared beside it. Only
// appendAll reads it; saved bytes alone (no shared pictures) are one too.
struct PackedDocument {
    PackedDocument() = default;
    PackedDocument(QByteArray savedBytes)
        : saved(std::move(savedBytes))
    {}

    QByteArray saved;
    std::vector<SharedJpeg> sharedPictures;
};

// A found text: characters [start, start + length) of one line of one page.
struct TextMatch {
    int page = -1;
    int line = -1;
    int start = 0;
    int length = 0;

    bool isValid() const { return page >= 0; }
    bool operator==(const TextMatch &) const = default;
};

class PreparedDocument {
public:
    const std::vector<PreparedPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    const std::vector<BoxStyle> &styles() const { return m_styles; }

    // The index of an equal style, added when the table has none.
    int styleIndex(const BoxStyle &style);
    PreparedPage &addPage(const QSizeF &size);
    void clear();

    // Writes every page in the document's own versioned form; a failed write raises AppError.
    // False when progress stopped it before anything was written.
    bool save(QIODevice &device, const PageProgress &progress = {}) const;
    // Reads one saved document from the device's current position and adds its pages after the
    // pages already here. A damaged or foreign stream raises AppError and changes nothing.
    void append(QIODevice &device);
    // The document packed to be kept in memory; its pictures that have an owner stay shared.
    PackedDocument packed() const;
    // Reads the packed documents and adds their pages in the order given, as append does one by
    // one, reading them on all cores; added(k) is called once the k-th has been added. A damaged
    // one raises AppError and adds nothing. The pictures are not copied: they keep sharing the
    // packed bytes, or the memory of the pictures shared beside them.
    void appendAll(const std::vector<PackedDocument> &saved,
                   const std::function<void(int)> &added = {});
    // As append, but the read pages take the place of the present ones.
    void load(QIODevice &device);
    // The bytes every saved document begins with.
    static QByteArrayView savedStart();

    // The first match of the text (case ignored) after the given one, or from the first page
    // when none is given; an invalid match when there is none.
    TextMatch find(const QString &text, const TextMatch &after = {}) const;
    // Where a match is drawn on its page, in points.
    QRectF matchRect(const TextMatch &match) const;

private:
    void appendDocument(PreparedDocument &&other);

    std::vector<BoxStyle> m_styles;
    std::vector<PreparedPage> m_pages;
};

} // namespace report
