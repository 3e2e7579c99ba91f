#pragma once

// Splitting text into lines, the one way every reader of the program does it. Lines end at CR LF,
// a lone LF or a lone CR; a break at the very end opens no further line.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <cstring>

namespace text {

// Calls handler(line, eol) for every line of the content, as views into it, the line without its
// break; eol is the break itself, empty for an unfinished last line. The next CR and the next LF
// are each found with memchr and kept until the lines pass them, so every byte is looked at once
// by a vectorised search rather than one by one (a photo's hex line runs to many kilobytes).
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

// The lines of the content, without their breaks.
inline QList<QByteArray> splitLines(QByteArrayView content)
{
    QList<QByteArray> lines;
    forEachLine(content, [&lines](QByteArrayView line, QByteArrayView) {
        lines.append(line.toByteArray());
    });
    return lines;
}

} // namespace text
