/*
 * Answers margin queries from one replaceable source, with the same fixed margin on all four
 * sides, whatever the paper or orientation, while none is installed.
 */
#include "report/PrinterMargins.h"

#include "toolkit/text/Slot.h"

namespace report {
namespace {

class FallbackMargins final : public PrinterMarginsSource {
public:
    QMarginsF margins(const QPageSize &, QPageLayout::Orientation) override
    {
        return QMarginsF(FallbackPrinterMarginMm, FallbackPrinterMarginMm, FallbackPrinterMarginMm,
                         FallbackPrinterMarginMm);
    }
};

// Shared by both functions below, so a replacement answers the queries of every caller.
seams::Slot<PrinterMarginsSource, FallbackMargins> marginsSlot;

} // namespace

PrinterMarginsSource *setPrinterMarginsSource(PrinterMarginsSource *replacement)
{
    return marginsSlot.set(replacement);
}

QMarginsF printerMargins(const QPageSize &paper, QPageLayout::Orientation orientation)
{
    return marginsSlot.get().margins(paper, orientation);
}

} // namespace report
