#pragma once

// The report-preview seam: how prepared pages are shown to the user. The program installs the
// preview window (report_preview); tests install a double that keeps what it is given.

#include "report/Prepared.h"

#include <memory>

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
// Installs a seam and returns the one it replaces.
std::unique_ptr<PreviewSeam> setPreviewSeam(std::unique_ptr<PreviewSeam> seam);

// A test double: keeps a copy of every document it is asked to show.
class CapturingPreview final : public PreviewSeam {
public:
    void showModal(PreparedDocument &document) override { shown.push_back(document); }

    std::vector<PreparedDocument> shown;
};

} // namespace report
