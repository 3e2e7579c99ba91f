#pragma once

// The PDF writer for prepared pages. It writes what paintPage paints, in the same places:
// photos kept as the JPEG bytes they came as, frames as line paths, and texts as the glyphs Qt
// shapes them into, from subsets of the TrueType fonts embedded in the file.

#include "report/Prepared.h"

#include <QString>

class QIODevice;

namespace report {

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
