#include "ini/ProfileText.h"

#include "ini/IniText.h"
#include "toolkit/text/Lines.h"
#include "toolkit/text/Text.h"

#include <algorithm>

namespace ini {
namespace {

constexpr qsizetype MaxValueLength = 2047;
constexpr qsizetype SectionKeysBufferSize = 16384;
constexpr QByteArrayView CrLf = "\r\n";

std::optional<QByteArrayView> sectionOf(QByteArrayView line)
{
    return sectionNameOf(text::trimmedView(line));
}

// The key of a key line; none for empty lines and lines that begin with "[": such a line could
// turn into a section line once a value ending in "]" is written to it. A line that begins with
// ";" is a key line like any other, as for the system's profile functions, so that a key written
// with a leading ";" is found again: read back, and updated where it stands by the next write
// instead of added once more.
std::optional<QByteArrayView> keyOf(QByteArrayView line)
{
    const QByteArrayView trimmedLine = text::trimmedView(line);
    if (trimmedLine.isEmpty() || trimmedLine.startsWith('['))
        return std::nullopt;
    const qsizetype eq = trimmedLine.indexOf('=');
    return eq < 0 ? trimmedLine : text::trimmedView(trimmedLine.first(eq));
}

// A written line that holds a line break, or reads as a section line, changes how the file
// divides into lines and sections: the text is then parsed again as a whole.
bool changesLayout(QByteArrayView line)
{
    return line.contains('\r') || line.contains('\n') || sectionOf(line).has_value();
}

} // namespace

ProfileText::ProfileText(QByteArray content)
    : m_content(std::move(content))
{
    m_blocks.emplace_back();
    text::forEachLine(m_content,
                      [this](QByteArrayView text, QByteArrayView eol) { addLine(text, eol); });
}

void ProfileText::addLine(QByteArrayView text, QByteArrayView eol)
{
    if (const auto name = sectionOf(text)) {
        m_sectionBlocks[CaselessName{*name}].push_back(m_blocks.size());
        m_blocks.emplace_back();
    }
    m_blocks.back().lines.append(Line{text, eol});
}

std::optional<std::size_t> ProfileText::blockOf(const QByteArray &section) const
{
    const auto it = m_sectionBlocks.constFind(CaselessName{section});
    if (it == m_sectionBlocks.cend())
        return std::nullopt;
    return it->front();
}

const ProfileText::Block *ProfileText::find(const QByteArray &section) const
{
    const std::optional<std::size_t> index = blockOf(section);
    return index ? &m_blocks[*index] : nullptr;
}

qsizetype ProfileText::findKey(const Block &block, QByteArrayView key) const
{
    if (!block.keyLines) {
        QHash<CaselessName, qsizetype> &lines = block.keyLines.emplace();
        for (qsizetype i = 1; i < block.lines.size(); ++i) {
            if (const auto name = keyOf(block.lines[i].text); name && !lines.contains({*name}))
                lines.insert({*name}, i);
        }
    }
    return block.keyLines->value(CaselessName{key}, -1);
}

QByteArrayView ProfileText::valueAt(const Block &block, qsizetype line) const
{
    const QByteArrayView text = block.lines[line].text;
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return {};
    QByteArrayView value = text::trimmedView(text.sliced(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.first(std::min(value.size(), MaxValueLength));
}

std::optional<QByteArray> ProfileText::value(const QByteArray &section, const QByteArray &key) const
{
    const Block *block = find(section);
    if (!block)
        return std::nullopt;
    const qsizetype line = findKey(*block, key);
    if (line < 0)
        return std::nullopt;
    return valueAt(*block, line).toByteArray();
}

TStrings ProfileText::sections() const
{
    TStrings names;
    for (std::size_t i = 1; i < m_blocks.size(); ++i) {
        if (!m_blocks[i].lines.isEmpty())
            names.append(sectionOf(m_blocks[i].lines.front().text)->toByteArray());
    }
    return names;
}

template <typename Visit> void ProfileText::forEachKey(const Block &block, Visit visit) const
{
    qsizetype used = 1; // the list's closing terminator
    for (qsizetype i = 1; i < block.lines.size(); ++i) {
        const auto name = keyOf(block.lines[i].text);
        if (!name)
            continue;
        used += name->size() + 1;
        if (used > SectionKeysBufferSize)
            break;
        visit(*name);
    }
}

TStrings ProfileText::keys(const QByteArray &section) const
{
    TStrings result;
    if (const Block *block = find(section))
        forEachKey(*block, [&result](QByteArrayView name) { result.append(name.toByteArray()); });
    return result;
}

TStrings ProfileText::sectionValues(const QByteArray &section) const
{
    TStrings lines;
    const Block *block = find(section);
    if (!block)
        return lines;
    forEachKey(*block, [&](QByteArrayView key) {
        const QByteArrayView value = valueAt(*block, findKey(*block, key));
        QByteArray line;
        line.reserve(key.size() + 1 + value.size());
        lines.append(line.append(key).append('=').append(value));
    });
    return lines;
}

void ProfileText::write(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    const std::optional<std::size_t> index = blockOf(section);
    Block *block = index ? &m_blocks[*index] : &appendSection(section);
    const qsizetype line = findKey(*block, key);
    QByteArray written;
    if (line >= 0) {
        // The line keeps its indent and the key's spelling in the file.
        const QByteArrayView old = block->lines[line].text;
        const QByteArrayView fileKey = *keyOf(old);
        written = old.first(fileKey.data() - old.data()).toByteArray();
        written.append(fileKey).append('=').append(value);
        block->lines[line].text = own(written);
    } else {
        written = key + '=' + value;
        insertKeyLine(*block, written);
    }
    if (changesLayout(written) || changesLayout(section))
        *this = ProfileText(content());
}

ProfileText::Block &ProfileText::appendSection(const QByteArray &section)
{
    if (Line *last = lastLine(); last && last->eol.isEmpty())
        last->eol = CrLf;
    const QByteArrayView header = own('[' + section + ']');
    if (const auto name = sectionOf(header))
        m_sectionBlocks[CaselessName{*name}].push_back(m_blocks.size());
    Block &block = m_blocks.emplace_back();
    block.lines.append(Line{header, CrLf});
    return block;
}

// A new key goes after the last line of its section that is not blank.
void ProfileText::insertKeyLine(Block &block, QByteArray line)
{
    qsizetype at = block.lines.size();
    while (at > 1 && text::trimmedView(block.lines[at - 1].text).isEmpty())
        --at;
    if (block.lines[at - 1].eol.isEmpty())
        block.lines[at - 1].eol = CrLf;
    const QByteArrayView text = own(std::move(line));
    block.lines.insert(at, Line{text, CrLf});
    // The lines after it are blank, so the indexes of the key lines stay as they are.
    if (const auto name = keyOf(text); name && block.keyLines && !block.keyLines->contains({*name}))
        block.keyLines->insert({*name}, at);
}

bool ProfileText::erase(const QByteArray &section)
{
    const auto it = m_sectionBlocks.find(CaselessName{section});
    if (it == m_sectionBlocks.end())
        return false;
    Block &block = m_blocks[it->front()];
    block.lines.clear();
    block.keyLines.reset();
    it->erase(it->begin());
    if (it->empty())
        m_sectionBlocks.erase(it);
    return true;
}

ProfileText::Line *ProfileText::lastLine()
{
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block) {
        if (!block->lines.isEmpty())
            return &block->lines.back();
    }
    return nullptr;
}

QByteArrayView ProfileText::own(QByteArray text)
{
    m_written.push_back(std::move(text));
    return m_written.back();
}

QByteArray ProfileText::content() const
{
    qsizetype size = 0;
    for (const Block &block : m_blocks) {
        for (const Line &line : block.lines)
            size += line.text.size() + line.eol.size();
    }
    QByteArray out;
    out.reserve(size);
    for (const Block &block : m_blocks) {
        for (const Line &line : block.lines)
            out.append(line.text).append(line.eol);
    }
    return out;
}

} // namespace ini
