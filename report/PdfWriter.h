#pragma once

// The PDF writer for prepared pages. It writes what paintPage paints, in the same places:
// photos kept as the JPEG bytes they came as, frames as line paths, and texts as the glyphs Qt
// shapes them into, from subsets of the TrueType fonts embedded in the file.

#include "report/Prepared.h"

#include <QString>

class QIODevice;

namespace report {

// Writes every page as PDF: photos as their JPEG bytes, fonts embedded as subsets and text
// extractable; a failed write raises AppError.
void writePdf(const PreparedDocument &document, QIODevice &device);
// The same into a file, which is replaced only once the whole document is written.
void writePdf(const PreparedDocument &document, const QString &fileName);

} // namespace report
