#pragma once

// The test doubles of the report engine's seams, one per seam. Each replaces its seam from
// construction to destruction:
//
//     report::CapturingPreview preview;             // documents are kept, not shown
//     report::FixedPrinterMargins margins({3, 12, 3, 20});
//     …
//     QCOMPARE(preview.shown.size(), size_t(1));

#include "report/PreviewSeam.h"
#include "report/PrinterMargins.h"

#include <functional>
#include <vector>

namespace report {

// Keeps a copy of every document it is asked to show; whileOpen, when set, runs while the
// "window" is open, with the document it shows.
class CapturingPreview final : public PreviewSeam {
public:
    CapturingPreview();
    ~CapturingPreview() override;
    CapturingPreview(const CapturingPreview &) = delete;
    CapturingPreview &operator=(const CapturingPreview &) = delete;

    void showModal(PreparedDocument &document) override;

    std::vector<PreparedDocument> shown;
    std::function<void(PreparedDocument &document)> whileOpen;

private:
    PreviewSeam *m_previous;
};

// Every paper gets the same printer margins, in millimetres.
class FixedPrinterMargins final : public PrinterMarginsSource {
public:
    explicit FixedPrinterMargins(const QMarginsF &margins);
    ~FixedPrinterMargins() override;
    FixedPrinterMargins(const FixedPrinterMargins &) = delete;
    FixedPrinterMargins &operator=(const FixedPrinterMargins &) = delete;

    QMarginsF margins(const QPageSize &paper, QPageLayout::Orientation orientation) override;

private:
    QMarginsF m_margins;
    PrinterMarginsSource *m_previous;
};

} // namespace report
