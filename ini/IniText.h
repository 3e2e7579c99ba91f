#pragma once

// Pieces of INI text handling that both INI classes share.

#include "toolkit/text/Files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace ini {

// The line as an in-memory INI section keeps it: the trimmed line, trimmed around its first "=".
QByteArray storedLine(QByteArrayView trimmedLine);

// A trimmed line "[name]" opens a section: gives the trimmed name, or none for other lines.
std::optional<QByteArrayView> sectionNameOf(QByteArrayView trimmedLine);

// Reads a whole file. A missing file or a folder gives an empty text; a file that exists but
// cannot be read, or a pipe or device in its place, raises.
QByteArray readWholeFile(const QString &fileName);
// The same into buffer, whose memory serves the next file too (files::readWholeFile).
void readWholeFile(const QString &fileName, QByteArray &buffer, files::Known known);
// What those reads make of a failed read: nothing for a missing file or a folder (an empty text),
// AppError "Cannot open file ..." for anything else.
void raiseUnlessAbsent(const QString &fileName, const files::Failure &failure);

// Replaces the file at once (files::replaceFile): the target changes only when the new text is
// complete and on the disk, and a link at the name is replaced, not written through. Returns the
// system's reason when it fails, an empty text on success.
QString writeWholeFile(const QString &fileName, const QByteArray &content);

} // namespace ini
