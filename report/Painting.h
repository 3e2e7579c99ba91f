#pragma once

// The one way prepared pages are painted: the preview and the printer go through paintPage, and
// the PDF writer puts the same shapes in the same places.

#include "report/Prepared.h"

#include <QPageLayout>

class QPainter;

namespace report {

// Paints a page with the painter's coordinates in points from the paper's top left corner.
void paintPage(QPainter &painter, const PreparedDocument &document, int page);

// Paper of the page's size in the orientation its sides give, without margins.
QPageLayout pageLayoutFor(const QSizeF &size);

} // namespace report
