#pragma once

// Printing prepared pages, and the program's installation of the preview window.

#include "report/Prepared.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

class QPrinter;

namespace report {

// Prints the pages of the printer's page range (all when it has none), each on paper of its
// own size; a printer that cannot start raises AppError. progress is told after every page with
// the pages printed and the pages of the range; answering false cancels the print job.
void printDocument(const PreparedDocument &document, QPrinter &printer,
                   const PageProgress &progress = {});

// The default printer's unprintable borders in millimetres, the fallback when there is none.
QMarginsF defaultPrinterMargins(const QPageSize &paper, QPageLayout::Orientation orientation);

// Makes the preview window the report-preview seam and the default printer the source of
// printable areas. The program calls this once at start-up.
void installPreviewWindow();

} // namespace report
