#pragma once

// Pieces of INI text handling that both INI classes share.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace ini {

// Calls handler(text, eol) for every line of the content, as views into it. Lines end at CR LF,
// a lone LF or a lone CR; eol is empty for an unfinished last line.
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

// A trimmed line "[name]" opens a section: gives the trimmed name, or none for other lines.
std::optional<QByteArrayView> sectionNameOf(QByteArrayView trimmedLine);

// Reads a whole file. A missing file or a folder gives an empty text; a file that exists but
// cannot be read, or a pipe or device in its place, raises.
QByteArray readWholeFile(const QString &fileName);

// Replaces the file at once (files::replaceFile): the target changes only when the new text is
// complete and on the disk, and a link at the name is replaced, not written through. Returns the
// system's reason when it fails, an empty text on success.
QString writeWholeFile(const QString &fileName, const QByteArray &content);

} // namespace ini
