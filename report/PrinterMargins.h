#pragma once

// Where the printer's printable area lies. A template page placed in the printable area takes
// the printer's unprintable borders as its margins; the non-visual engine asks this source for
// them, and the preview library installs one that asks the system's default printer.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <functional>

namespace report {

// Millimetres on each side, for the given paper in the given orientation.
using PrinterMarginsSource = std::function<QMarginsF(const QPageSize &, QPageLayout::Orientation)>;

// What a page gets when no source is installed, or when no printer is known.
constexpr qreal FallbackPrinterMarginMm = 5.0;

// Replaces the source and returns the previous one; an empty source restores the fallback.
PrinterMarginsSource setPrinterMarginsSource(PrinterMarginsSource source);
QMarginsF printerMargins(const QPageSize &paper, QPageLayout::Orientation orientation);

} // namespace report
