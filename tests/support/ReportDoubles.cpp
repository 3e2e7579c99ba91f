/*
 * Swaps the report engine's preview and printer margins for doubles that install themselves on
 * construction and put the earlier object back on destruction.
 */
#include "tests/support/ReportDoubles.h"

namespace report {

CapturingPreview::CapturingPreview()
    : m_previous(setPreviewSeam(this))
{}

CapturingPreview::~CapturingPreview()
{
    setPreviewSeam(m_previous);
}

void CapturingPreview::showModal(PreparedDocument &document)
{
    // Stored before whileOpen runs, so the callback already finds the document in shown.
    shown.push_back(document);
    if (whileOpen)
        whileOpen(document);
}

FixedPrinterMargins::FixedPrinterMargins(const QMarginsF &margins)
    : m_margins(margins)
    , m_previous(setPrinterMarginsSource(this))
{}

FixedPrinterMargins::~FixedPrinterMargins()
{
    setPrinterMarginsSource(m_previous);
}

QMarginsF FixedPrinterMargins::margins(const QPageSize &, QPageLayout::Orientation)
{
    return m_margins;
}

} // namespace report
