/*
 * Keeps an INI text as a list of sections, each with its stored lines, and answers reads and
 * writes from that list. Parsing fills the list once, from the named file or from given bytes.
 * findSection and findLastKey then serve the readers and WriteString alike, so a value just
 * written is the one read next. Changes stay in memory until UpdateFile turns the list back into
 * text and writes it out. Comment lines, blank lines and lines above the first section are not
 * kept, so a save drops them.
 */
#include "ini/IniFiles.h"
#include "ini/IniText.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Lines.h"
#include "toolkit/text/Text.h"

#include <algorithm>

// An INI file read whole into memory. Every section line opens a new section, so a name may
// appear more than once; look-ups use the last section of a name and the last line of a key.

struct TMemIniFile::Section {
    QByteArray name;
    TStrings lines;
};

namespace {

// Walks from the end so that the last of several equal keys wins. The key is what stands before
// the first '=': in "a=b=c" it is "a". A line without '=' never matches. Returns -1 when no line
// has the key.
qsizetype findLastKey(const TStrings &lines, const QByteArray &key)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArrayView line = lines[i];
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && text::equalsIgnoreCase(line.first(eq), key))
            return i;
    }
    return -1;
}

} // namespace

// Defaulted here, after Section is defined, because creating and destroying the list of sections
// needs the complete type.
TMemIniFile::TMemIniFile() = default;
TMemIniFile::~TMemIniFile() = default;

TMemIniFile::TMemIniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
    parse(ini::readWholeFile(m_fileName));
}

// Reads nothing from disk: fileName is only the place where UpdateFile will write.
std::unique_ptr<TMemIniFile> TMemIniFile::fromBytes(const QByteArray &content, QString fileName)
{
    std::unique_ptr<TMemIniFile> file(new TMemIniFile);
    file->m_fileName = std::move(fileName);
    file->parse(content);
    return file;
}

void TMemIniFile::parse(const QByteArray &content)
{
    // The text ends at the first zero byte; without one the whole content is parsed.
    const qsizetype nul = content.indexOf('\0');
    // Null until the first section line, which is why lines above it are dropped. It is set anew
    // after each push_back, since a growing list may move its sections.
    Section *current = nullptr;
    text::forEachLine(QByteArrayView(content).first(nul < 0 ? content.size() : nul),
                      [&](QByteArrayView line, QByteArrayView) {
                          const QByteArrayView trimmedLine = text::trimmedView(line);
                          if (trimmedLine.isEmpty() || trimmedLine.startsWith(';'))
                              return;
                          if (const auto name = ini::sectionNameOf(trimmedLine)) {
                              m_sections.push_back(Section{name->toByteArray(), {}});
                              current = &m_sections.back();
                          } else if (current) {
                              current->lines.append(ini::storedLine(trimmedLine));
                          }
                      });
}

const TMemIniFile::Section *TMemIniFile::findSection(const QByteArray &name) const
{
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
        if (text::equalsIgnoreCase(it->name, name))
            return &*it;
    }
    return nullptr;
}

// The cast only takes back the const added here: this overload runs on a non-const object.
TMemIniFile::Section *TMemIniFile::findSection(const QByteArray &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

QByteArray TMemIniFile::ReadString(const QByteArray &section, const QByteArray &key,
                                   const QByteArray &def) const
{
    const Section *found = findSection(section);
    if (!found)
        return def;
    const qsizetype line = findLastKey(found->lines, key);
    if (line < 0)
        return def;
    const QByteArray &stored = found->lines[line];
    // Cuts at the first '=', as findLastKey does: "a=b=c" gives "b=c", and "a=" gives an empty
    // value, not def.
    return stored.mid(stored.indexOf('=') + 1);
}

int TMemIniFile::ReadInteger(const QByteArray &section, const QByteArray &key, int def) const
{
    // A missing section or key and a text that parseInteger rejects end alike, in def.
    int value = def;
    return ini::parseInteger(ReadString(section, key, {}), value) ? value : def;
}

TStrings TMemIniFile::ReadSectionValues(const QByteArray &section) const
{
    const Section *found = findSection(section);
    return found ? found->lines : TStrings{};
}

TStrings TMemIniFile::ReadSections() const
{
    TStrings names;
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

QByteArray TMemIniFile::ReadBinaryStream(const QByteArray &section, const QByteArray &key) const
{
    return ini::decodeHex(ReadString(section, key, {}));
}

// Replaces the very line that ReadString would use, so earlier duplicates of the key stay as they
// are. The line takes the spelling of key given here. A missing section or key is added at the
// end.
void TMemIniFile::WriteString(const QByteArray &section, const QByteArray &key,
                              const QByteArray &value)
{
    Section *target = findSection(section);
    if (!target) {
        m_sections.push_back(Section{section, {}});
        target = &m_sections.back();
    }
    const QByteArray line = key + '=' + value;
    const qsizetype existing = findLastKey(target->lines, key);
    if (existing < 0)
        target->lines.append(line);
    else
        target->lines[existing] = line;
}

void TMemIniFile::WriteInteger(const QByteArray &section, const QByteArray &key, int value)
{
    WriteString(section, key, QByteArray::number(value));
}

void TMemIniFile::EraseSection(const QByteArray &section)
{
    // Every section of the name goes: with only the last one removed, an earlier one would turn up
    // in look-ups.
    std::erase_if(m_sections,
                  [&](const Section &s) { return text::equalsIgnoreCase(s.name, section); });
}

QByteArray TMemIniFile::ToText() const
{
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        // The 6 bytes are '[', "]\r\n" and the empty line after the section; each line adds 2 for
        // its ending. Section "ab" with the line "k=1" takes 8 + 5 = 13.
        size += section.name.size() + 6;
        for (const QByteArray &line : section.lines)
            size += line.size() + 2;
    }
    QByteArray content;
    content.reserve(size);
    for (const Section &section : m_sections) {
        content.append('[').append(section.name).append("]\r\n");
        for (const QByteArray &line : section.lines)
            content.append(line).append("\r\n");
        content.append("\r\n");
    }
    return content;
}

void TMemIniFile::UpdateFile() const
{
    // An empty reason means success. On failure the sections in memory are unchanged, so the call
    // can be repeated.
    const QString reason = ini::writeWholeFile(m_fileName, ToText());
    if (!reason.isEmpty())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(m_fileName, reason));
}
