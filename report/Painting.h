#pragma once

// The one way prepared pages are painted: the preview and the printer go through paintPage, and
// the PDF writer puts the same shapes in the same places.

#include "report/Prepared.h"

#include <QPageLayout>
#include <QString>
#include <functional>

class QIODevice;
class QPainter;

namespace report {

// Paints a page with the painter's coordinates in points from the paper's top left corner.
void paintPage(QPainter &painter, const PreparedDocument &document, int page);

// Paper of the page's size in the orientation its sides give, without margins.
QPageLayout pageLayoutFor(const QSizeF &size);

// Told after every page the PDF writer has put out, with the pages written so far and the
// document's page count; answering false stops the writing.
using PageProgress = std::function<bool(int written, int count)>;

// Writes every page as PDF: photos as their JPEG bytes, fonts embedded as subsets and text
// extractable; a failed write raises AppError. False when progress stopped it, the device then
// holding a part of the document.
bool writePdf(const PreparedDocument &document, QIODevice &device,
              const PageProgress &progress = {});
// The same into a file, which is replaced only once the whole document is written; a write that
// progress stopped leaves the file as it was.
bool writePdf(const PreparedDocument &document, const QString &fileName,
              const PageProgress &progress = {});

} // namespace report
