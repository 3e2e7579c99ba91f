#include "catalogue/DataFile.h"

#include "ini/IniText.h"
#include "toolkit/Lines.h"
#include "toolkit/Text.h"

namespace {

struct Names {
    const QByteArray general = text::cp("общие");
    const QByteArray modelKey = text::cp("Название");
    const QByteArray noModel = QByteArrayLiteral("-");
    const QByteArray fileSection = QByteArrayLiteral("File");
    const QByteArray photoKey = QByteArrayLiteral("Foto_1");
};

const Names &names()
{
    static const Names n;
    return n;
}

// The trimmed key of a trimmed line that holds "=", and its trimmed value.
struct KeyValue {
    QByteArrayView key;
    QByteArrayView value;
};

bool splitKey(QByteArrayView trimmedLine, KeyValue &pair)
{
    const qsizetype eq = trimmedLine.indexOf('=');
    if (eq < 0)
        return false;
    pair = {text::trimmedView(trimmedLine.first(eq)),
            text::trimmedView(trimmedLine.sliced(eq + 1))};
    return true;
}

} // namespace

DataFile::DataFile(QByteArrayView content)
{
    const qsizetype nul = content.indexOf('\0');
    if (nul >= 0)
        content = content.first(nul);
    m_general.reserve(128);
    text::forEachLine(content, [this](QByteArrayView line, QByteArrayView) {
        const QByteArrayView trimmedLine = text::trimmedView(line);
        if (!trimmedLine.isEmpty() && !trimmedLine.startsWith(';'))
            takeLine(trimmedLine);
    });
}

void DataFile::takeLine(QByteArrayView trimmedLine)
{
    const Names &n = names();
    if (const auto name = ini::sectionNameOf(trimmedLine)) {
        // A later section of the same name replaces what an earlier one gave.
        if (text::equalsIgnoreCase(*name, n.general)) {
            m_current = Section::General;
            m_general.clear();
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
        m_general.push_back(trimmedLine);
    else if (m_current == Section::File && splitKey(trimmedLine, pair) &&
             text::equalsIgnoreCase(pair.key, n.photoKey))
        m_photoHex = pair.value;
}

QByteArray DataFile::modelName() const
{
    const Names &n = names();
    for (auto line = m_general.rbegin(); line != m_general.rend(); ++line) {
        // Most keys are passed over on their length, before anything is trimmed.
        const qsizetype eq = line->indexOf('=');
        KeyValue pair;
        if (eq >= n.modelKey.size() && splitKey(*line, pair) &&
            text::equalsIgnoreCase(pair.key, n.modelKey))
            return pair.value.toByteArray();
    }
    return n.noModel;
}

void DataFile::appendGeneralLines(TStrings &lines) const
{
    for (const QByteArrayView line : m_general)
        lines.append(ini::storedLine(line));
}

QByteArray DataFile::photo() const
{
    return ini::decodeHex(m_photoHex);
}
