#pragma once

// Where the printer's printable area lies. A template page placed in the printable area takes
// the printer's unprintable borders as its margins; the non-visual engine asks this seam for
// them, and the preview library installs one that asks the system's default printer.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace report {

// What a page gets when no source is installed, or when no printer is known.
constexpr qreal FallbackPrinterMarginMm = 5.0;

class PrinterMarginsSource {
public:
    virtual ~PrinterMarginsSource() = default;
    // Millimetres on each side, for the given paper in the given orientation.
    virtual QMarginsF margins(const QPageSize &paper, QPageLayout::Orientation orientation) = 0;
};

// Installs a source (null puts back the fallback) and returns the one it replaces. The caller
// keeps ownership and puts the previous one back before the replacement dies.
PrinterMarginsSource *setPrinterMarginsSource(PrinterMarginsSource *replacement);
QMarginsF printerMargins(const QPageSize &paper, QPageLayout::Orientation orientation);

} // namespace report
