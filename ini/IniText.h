#pragma once

// Pieces of INI text handling that both INI classes share.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>

namespace ini {

// Calls handler(text, eol) for every line of the content, as views into it. Lines end at CR LF,
// a lone LF or a lone CR; eol is empty for an unfinished last line. The next CR and the next LF
// are each found with memchr and kept until the lines pass them, so every byte is looked at
// once by a vectorised search rather than one by one (photo lines run to many kilobytes).
template <class Handler> void forEachLine(QByteArrayView content, Handler &&handler)
{
    if (content.isEmpty())
        return;
    const char *const end = content.data() + content.size();
    const auto next = [end](const char *from, char c) {
        const void *found = std::memchr(from, c, size_t(end - from));
        return found ? static_cast<const char *>(found) : end;
    };
    const char *start = content.data();
    const char *cr = next(start, '\r');
    const char *lf = next(start, '\n');
    while (start < end) {
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
        const char *eol = std::min(cr, lf);
        if (eol == end) {
            handler(QByteArrayView(start, end), QByteArrayView());
            return;
        }
        const qsizetype eolLength = *eol == '\r' && eol + 1 < end && eol[1] == '\n' ? 2 : 1;
        handler(QByteArrayView(start, eol), QByteArrayView(eol, eolLength));
        start = eol + eolLength;
    }
}

// The line as an in-memory INI section keeps it: the trimmed line, trimmed around its first "=".
QByteArray storedLine(QByteArrayView trimmedLine);

// A trimmed line "[name]" opens a section: gives the trimmed name, or none for other lines.
std::optional<QByteArrayView> sectionNameOf(QByteArrayView trimmedLine);

// Reads a whole file. A missing file or a folder gives an empty text; a file that exists but
// cannot be read raises.
QByteArray readWholeFile(const QString &fileName);

// Replaces the file's content at once: the target changes only when the new text is complete.
// Returns the system's reason when it refuses, an empty text on success.
QString writeWholeFile(const QString &fileName, const QByteArray &content);

} // namespace ini
