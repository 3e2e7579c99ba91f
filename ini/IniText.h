#pragma once

// Pieces of INI text handling that both INI classes share.

#include <QByteArray>
#include <QList>
#include <QString>

namespace ini {

struct Line {
    QByteArray text;
    QByteArray eol; // the line's own ending: CR LF, LF, CR, or empty for an unfinished last line
};

// The lines of a text: they end at CR LF, a lone LF or a lone CR.
QList<Line> splitLines(const QByteArray &content);

// "[name]" (after trimming) opens a section; gives the trimmed name.
bool sectionName(const QByteArray &trimmedLine, QByteArray &name);

// Reads a whole file. A missing file or a folder gives an empty text; a file that exists but
// cannot be read raises.
QByteArray readWholeFile(const QString &fileName);

// Replaces the file's content at once: the target changes only when the new text is complete.
// Returns the system's reason when it refuses, an empty text on success.
QString writeWholeFile(const QString &fileName, const QByteArray &content);

} // namespace ini
