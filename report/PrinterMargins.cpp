#include "report/PrinterMargins.h"

#include <utility>

namespace report {
namespace {

PrinterMarginsSource &installedSource()
{
    static PrinterMarginsSource source;
    return source;
}

} // namespace

PrinterMarginsSource setPrinterMarginsSource(PrinterMarginsSource source)
{
    return std::exchange(installedSource(), std::move(source));
}

QMarginsF printerMargins(const QPageSize &paper, QPageLayout::Orientation orientation)
{
    const PrinterMarginsSource &source = installedSource();
    if (source)
        return source(paper, orientation);
    return QMarginsF(FallbackPrinterMarginMm, FallbackPrinterMarginMm, FallbackPrinterMarginMm,
                     FallbackPrinterMarginMm);
}

} // namespace report
