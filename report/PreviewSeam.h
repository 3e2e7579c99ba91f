#pragma once

// The report-preview seam: how prepared pages are shown to the user. The program installs the
// preview window (report_preview); a tool or a test installs its own for as long as it lives
// (tests/support/ReportDoubles.h).

#include "report/Prepared.h"

namespace report {

class PreviewSeam {
public:
    virtual ~PreviewSeam() = default;
    // Shows the pages modally and returns when the user closes them. The preview may replace
    // the document's pages (its load button does).
    virtual void showModal(PreparedDocument &document) = 0;
};

// The one place the seam is reached from. Until one is installed, showing raises AppError.
PreviewSeam &previewSeam();
// Installs a seam (null puts back the one that raises) and returns the one it replaces. The
// caller keeps ownership and puts the previous one back before the replacement dies.
PreviewSeam *setPreviewSeam(PreviewSeam *replacement);

} // namespace report
