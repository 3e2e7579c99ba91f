#include "catalogue/DataFile.h"

#include "ini/IniFiles.h"
#include "ini/IniText.h"
#include "toolkit/text/Lines.h"
#include "toolkit/text/Text.h"

#include <cstring>

struct DataFile::Names {
    const QByteArray general = text::cp("общие");
    const QByteArray modelKey = text::cp("Название");
    const QByteArray noModel = QByteArrayLiteral("-");
    const QByteArray fileSection = QByteArrayLiteral("File");
    const QByteArray photoKey = QByteArrayLiteral("Foto_1");

    static const Names &get()
    {
        static const Names n;
        return n;
    }
};

namespace {

// The trimmed key of a trimmed line that holds "=", and its trimmed value.
struct KeyValue {
    QByteArrayView key;
    QByteArrayView value;
};

// Splits a trimmed line whose first "=" is at eq; false for a line without one (eq -1).
bool splitKey(QByteArrayView trimmedLine, qsizetype eq, KeyValue &pair)
{
    if (eq < 0)
        return false;
    pair = {text::trimmedView(trimmedLine.first(eq)),
            text::trimmedView(trimmedLine.sliced(eq + 1))};
    return true;
}

// Splits a trimmed line at its first "="; false when it has none.
bool splitKey(QByteArrayView trimmedLine, KeyValue &pair)
{
    return splitKey(trimmedLine, trimmedLine.indexOf('='), pair);
}

} // namespace

void DataFile::read(QByteArrayView content)
{
    m_current = Section::None;
    m_general.clear();
    m_generalBytes = 0;
    m_modelLine = -1;
    m_photoHex = {};
    const qsizetype nul = content.indexOf('\0');
    if (nul >= 0)
        content = content.first(nul);
    m_general.reserve(128);
    const Names &n = Names::get();
    text::forEachLine(content, [this, &n](QByteArrayView line, QByteArrayView) {
        const QByteArrayView trimmedLine = text::trimmedView(line);
        if (!trimmedLine.isEmpty() && !trimmedLine.startsWith(';'))
            takeLine(trimmedLine, n);
    });
}

void DataFile::takeLine(QByteArrayView trimmedLine, const Names &n)
{
    if (const auto name = ini::sectionNameOf(trimmedLine)) {
        // A later section of the same name replaces what an earlier one gave.
        if (text::equalsIgnoreCase(*name, n.general)) {
            m_current = Section::General;
            m_general.clear();
            m_generalBytes = 0;
            m_modelLine = -1;
        } else if (text::equalsIgnoreCase(*name, n.fileSection)) {
            m_current = Section::File;
            m_photoHex = {};
        } else {
            m_current = Section::None;
        }
        return;
    }
    KeyValue pair;
    if (m_current == Section::General)
        takeGeneralLine(trimmedLine, n);
    else if (m_current == Section::File && splitKey(trimmedLine, pair) &&
             text::equalsIgnoreCase(pair.key, n.photoKey))
        m_photoHex = pair.value;
}

void DataFile::takeGeneralLine(QByteArrayView trimmedLine, const Names &n)
{
    const auto *found =
        static_cast<const char *>(std::memchr(trimmedLine.data(), '=', size_t(trimmedLine.size())));
    const qsizetype eq = found ? found - trimmedLine.data() : -1;
    // Most keys are passed over on their length, before anything is trimmed.
    if (eq >= n.modelKey.size() &&
        text::equalsIgnoreCase(text::trimmedView(trimmedLine.first(eq)), n.modelKey))
        m_modelLine = qsizetype(m_general.size());
    // The line is trimmed, so a blank around "=" can only lie right beside it.
    const bool asStored =
        eq < 0 || ((eq == 0 || !text::isBlank(trimmedLine[eq - 1])) &&
                   (eq + 1 == trimmedLine.size() || !text::isBlank(trimmedLine[eq + 1])));
    m_general.push_back({trimmedLine, eq, asStored});
    m_generalBytes += trimmedLine.size();
}

QByteArray DataFile::modelName() const
{
    if (m_modelLine < 0)
        return Names::get().noModel;
    const Line &line = m_general[size_t(m_modelLine)];
    return text::trimmedView(line.text.sliced(line.eq + 1)).toByteArray();
}

void DataFile::appendGeneralLines(ParamLines &lines) const
{
    KeyValue pair;
    for (const Line &line : m_general) {
        if (!line.asStored && splitKey(line.text, line.eq, pair))
            lines.append({pair.key, "=", pair.value});
        else
            lines.append(line.text);
    }
}

catalogue::SharedBytes DataFile::photo(catalogue::BlockMemory &memory) const
{
    if (m_photoHex.size() < 2)
        return {};
    catalogue::BlockMemory::Piece piece = memory.take(m_photoHex.size() / 2);
    const qsizetype decoded = ini::decodeHex(m_photoHex, piece.data);
    memory.keepOfLast(decoded);
    return {std::move(piece.owner), QByteArrayView(piece.data, decoded)};
}
