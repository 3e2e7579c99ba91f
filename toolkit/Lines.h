#pragma once

// Splitting text into lines, the one way every reader of the program does it. Lines end at CR LF,
// a lone LF or a lone CR; a break at the very end opens no further line.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace text {

// Calls handler(line, eol) for every line of the content, as views into it, the line without its
// break; eol is the break itself, empty for an unfinished last line.
template <class Handler> void forEachLine(QByteArrayView content, Handler &&handler)
{
    qsizetype start = 0;
    const qsizetype size = content.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = content[i];
        if (c != '\r' && c != '\n')
            continue;
        const qsizetype eolLength = c == '\r' && i + 1 < size && content[i + 1] == '\n' ? 2 : 1;
        handler(content.sliced(start, i - start), content.sliced(i, eolLength));
        i += eolLength - 1;
        start = i + 1;
    }
    if (start < size)
        handler(content.sliced(start), QByteArrayView());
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
