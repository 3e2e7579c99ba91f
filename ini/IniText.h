#pragma once

// Pieces of INI text handling that both INI classes share.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace ini {

// A trimmed line "[name]" opens a section: gives the trimmed name, or none for other lines.
std::optional<QByteArrayView> sectionNameOf(QByteArrayView trimmedLine);

// Reads a whole file. A missing file or a folder gives an empty text; a file that exists but
// cannot be read raises.
QByteArray readWholeFile(const QString &fileName);

// Replaces the file's content at once: the target changes only when the new text is complete.
// Returns the system's reason when it refuses, an empty text on success.
QString writeWholeFile(const QString &fileName, const QByteArray &content);

} // namespace ini
