/*
 * Prints prepared pages through QPainter and connects the preview window and the default printer
 * to the seams that the rest of the program calls. Each page sets its own paper size before it is
 * started and is drawn in points, scaled to the printer's resolution. Printer borders are asked
 * for once per printer, paper and orientation, then remembered.
 */
#include "report/preview/Printing.h"

#include "report/Painting.h"
#include "report/PreviewSeam.h"
#include "report/PrinterMargins.h"
#include "report/preview/PreviewWindow.h"
#include "toolkit/Error.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace report {
namespace {

class PreviewWindowSeam final : public PreviewSeam {
public:
    void showModal(PreparedDocument &document) override
    {
        // exec() returns only when the window is closed, so the window's reference to the document
        // never outlives this call.
        PreviewWindow window(document, QApplication::activeWindow());
        window.exec();
    }
};

class DefaultPrinterMargins final : public PrinterMarginsSource {
public:
    QMarginsF margins(const QPageSize &paper, QPageLayout::Orientation orientation) override
    {
        return defaultPrinterMargins(paper, orientation);
    }
};

QMarginsF fallbackMargins()
{
    return QMarginsF(FallbackPrinterMarginMm, FallbackPrinterMarginMm, FallbackPrinterMarginMm,
                     FallbackPrinterMarginMm);
}

QMarginsF askPrinter(const QPrinterInfo &info, const QPageSize &paper,
                     QPageLayout::Orientation orientation)
{
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(paper);
    printer.setPageOrientation(orientation);
    QPageLayout layout = printer.pageLayout();
    // With the margins at the printer's minimum, the paint rectangle is the largest printable
    // area, and its distance from the paper's edges is the border. If 210 mm wide paper prints
    // from 4 to 205, the left border is 4 and the right 5.
    layout.setMargins(layout.minimumMargins());
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    return QMarginsF(paint.left() - full.left(), paint.top() - full.top(),
                     full.right() - paint.right(), full.bottom() - paint.bottom());
}

} // namespace

void printDocument(const PreparedDocument &document, QPrinter &printer,
                   const PageProgress &progress)
{
    if (document.isEmpty())
        return;
    int from = 1;
    int to = document.pageCount();
    // Printer pages count from 1, and 0 means that no range was set. In a document of 10 pages the
    // range 3 to 99 becomes 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, to);
        to = std::clamp(printer.toPage(), from, to);
    }
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(document.pages()[from - 1].size));
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("Не удалось начать печать."));
    const qreal scale = printer.resolution() / PointsPerInch;
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            // The layout must be set before newPage(), which starts the sheet with it.
            printer.setPageLayout(pageLayoutFor(document.pages()[page - 1].size));
            printer.newPage();
        }
        // Without the reset, each page would be scaled on top of the one before.
        painter.resetTransform();
        painter.scale(scale, scale);
        paintPage(painter, document, page - 1);
        if (progress && !progress(page - from + 1, to - from + 1)) {
            printer.abort();
            return;
        }
    }
    painter.end();
}

QMarginsF defaultPrinterMargins(const QPageSize &paper, QPageLayout::Orientation orientation)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return fallbackMargins();
    // Asking a printer is slow; its borders for a paper do not change while the program runs.
    static QHash<QString, QMarginsF> known;
    // The default printer is looked up on every call, so its name in the key keeps one printer's
    // borders from being given for another.
    const QString key =
        QStringLiteral("%1|%2|%3").arg(info.printerName(), paper.key()).arg(int(orientation));
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    return known.insert(key, askPrinter(info, paper, orientation)).value();
}

void installPreviewWindow()
{
    // Static because the seams keep pointers to these objects after this function returns.
    static PreviewWindowSeam window;
    static DefaultPrinterMargins printer;
    setPreviewSeam(&window);
    setPrinterMarginsSource(&printer);
}

} // namespace report
