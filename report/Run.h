#pragma once

// One run of a template: what every band prints read from the program, then laid out onto
// prepared pages. The reading calls the program's callbacks and belongs to the thread that runs
// the report; the laying out needs only what was read and may run on any thread.

#include "report/Prepared.h"
#include "report/Template.h"

#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

namespace report {

using ValueCallback = std::function<void(const QByteArray &name, QByteArray &value)>;

// A value given as a raw text and the function that makes the printed text of it. The function
// is called when the run is laid out, which may be later and on another thread: it must read
// only what it holds, and what it holds must not change.
struct LateValue {
    using Finish = std::function<QByteArray(const QByteArray &raw)>;
    QByteArray raw;
    std::shared_ptr<const Finish> finish; // none: raw is the value

    QByteArray text() const { return finish ? (*finish)(raw) : raw; }
};
using LateValueCallback = std::function<void(const QByteArray &name, LateValue &value)>;

// A picture view's picture as it stood when its band was printed.
struct RecordedPicture {
    QRectF geometry; // the view's, on its band
    QImage image;
    QByteArray jpeg;
    QSize size;
    std::shared_ptr<const void> jpegOwner;
};

// A memo's text as printed once: its literal pieces and values in order (Windows-1251).
using RecordedText = std::vector<LateValue>;

// One printing of a band: its memos' texts with the values filled in (in the band's order of
// memos) and the pictures of its views that had one.
struct RecordedBand {
    const Band *band = nullptr;
    std::vector<RecordedText> memoTexts;
    std::vector<RecordedPicture> pictures;
};

struct RecordedPage {
    const Page *page = nullptr;
    QMarginsF margins; // millimetres: the page's, or the printer's where it uses those
    std::vector<RecordedBand> bands;
};

// What a run read, page design by page design. It points into the template, which must outlive
// it unchanged.
struct RecordedRun {
    std::vector<RecordedPage> pages;
};

// Prints every band of the pages in order, asking getValue for the values, without laying
// anything out.
RecordedRun recordPages(const std::vector<std::unique_ptr<Page>> &pages,
                        const LateValueCallback &getValue);
// The prepared pages of a recorded run; safe on any thread, one run per call.
PreparedDocument layOut(const RecordedRun &run);

// Where an image scaled to fit the box, keeping its aspect ratio, stands centred in it.
QRectF fittedImageRect(const QSizeF &image, const QRectF &box);

} // namespace report
