#pragma once

// The one way prepared pages are painted: the preview and the printer go through paintPage, and
// the PDF writer puts the same shapes in the same places.

#include "report/Prepared.h"

#include <QPageLayout>
#include <QString>

class QIODevice;
class QPainter;

namespace report {

// Paints a page with the painter's coordinates in points from the paper's top left corner.
void paintPage(QPainter &painter, const PreparedDocument &document, int page);

// Paper of the page's size in the orientation its sides give, without margins.
QPageLayout pageLayoutFor(const QSizeF &size);

// Writes every page as PDF: photos as their JPEG bytes, fonts embedded as subsets and text
// extractable; a failed write raises AppError.
void writePdf(const PreparedDocument &document, QIODevice &device);
// The same into a file, which is replaced only once the whole document is written.
void writePdf(const PreparedDocument &document, const QString &fileName);

} // namespace report
