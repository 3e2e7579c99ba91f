#include "ini/IniFiles.h"
#include "ini/IniText.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Lines.h"
#include "toolkit/Text.h"

#include <algorithm>
#include <deque>
#include <optional>

// A profile INI file: every call reads the file anew, every write rewrites it at once. Of two
// sections or keys of the same name the first one counts, as with the system's profile functions.

namespace {

constexpr qsizetype MaxValueLength = 2047;
constexpr qsizetype SectionKeysBufferSize = 16384;

// The file's lines as views: into the content read from the file, or into texts written since.
class Profile {
public:
    // A file that cannot be read (missing, a pipe, a device) reads as empty.
    explicit Profile(const QString &fileName)
        : m_content(files::readWholeFile(fileName).content)
    {
        text::forEachLine(m_content, [this](QByteArrayView text, QByteArrayView eol) {
            m_lines.append(Line{text, eol});
        });
    }

    // Index of the first section line of that name, or -1.
    qsizetype findSection(const QByteArray &section) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const auto name = sectionAt(i);
            if (name && text::equalsIgnoreCase(*name, section))
                return i;
        }
        return -1;
    }

    TStrings sections() const
    {
        TStrings names;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (const auto name = sectionAt(i))
                names.append(name->toByteArray());
        }
        return names;
    }

    // Index just past the last line of the section that starts at header.
    qsizetype sectionEnd(qsizetype header) const
    {
        for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
            if (sectionAt(i))
                return i;
        }
        return m_lines.size();
    }

    // The key of a key line; none for empty lines, comments and lines that begin with "[":
    // such a line could turn into a section line once a value ending in "]" is written to it.
    static std::optional<QByteArrayView> keyOf(QByteArrayView line)
    {
        const QByteArrayView trimmedLine = text::trimmedView(line);
        if (trimmedLine.isEmpty() || trimmedLine.startsWith(';') || trimmedLine.startsWith('['))
            return std::nullopt;
        const qsizetype eq = trimmedLine.indexOf('=');
        return eq < 0 ? trimmedLine : text::trimmedView(trimmedLine.first(eq));
    }

    qsizetype findKey(qsizetype header, const QByteArray &key) const
    {
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const auto name = keyOf(m_lines[i].text);
            if (name && text::equalsIgnoreCase(*name, key))
                return i;
        }
        return -1;
    }

    QByteArray valueAt(qsizetype index) const
    {
        const QByteArrayView line = m_lines[index].text;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return {};
        QByteArrayView value = text::trimmedView(line.sliced(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.sliced(1, value.size() - 2);
        return value.first(std::min(value.size(), MaxValueLength)).toByteArray();
    }

    TStrings keys(qsizetype header) const
    {
        TStrings result;
        qsizetype used = 1; // the list's closing terminator
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const auto name = keyOf(m_lines[i].text);
            if (!name)
                continue;
            used += name->size() + 1;
            if (used > SectionKeysBufferSize)
                break;
            result.append(name->toByteArray());
        }
        return result;
    }

    // Index after the last non-blank line of the section, where a new key goes.
    qsizetype insertionPoint(qsizetype header) const
    {
        qsizetype at = sectionEnd(header);
        while (at > header + 1 && text::trimmedView(m_lines[at - 1].text).isEmpty())
            --at;
        return at;
    }

    void setLine(qsizetype index, QByteArray textLine)
    {
        m_lines[index].text = own(std::move(textLine));
    }

    void insertLine(qsizetype index, QByteArray textLine)
    {
        if (index > 0 && m_lines[index - 1].eol.isEmpty())
            m_lines[index - 1].eol = CrLf;
        m_lines.insert(index, Line{own(std::move(textLine)), CrLf});
    }

    void removeLines(qsizetype from, qsizetype to) { m_lines.remove(from, to - from); }

    qsizetype lineCount() const { return m_lines.size(); }
    QByteArrayView lineText(qsizetype index) const { return m_lines[index].text; }

    QByteArray content() const
    {
        QByteArray out;
        for (const Line &line : m_lines)
            out.append(line.text).append(line.eol);
        return out;
    }

private:
    static constexpr QByteArrayView CrLf = "\r\n";

    struct Line {
        QByteArrayView text;
        QByteArrayView eol;
    };

    std::optional<QByteArrayView> sectionAt(qsizetype index) const
    {
        return ini::sectionNameOf(text::trimmedView(m_lines[index].text));
    }

    // Keeps a written text for as long as the lines refer to it.
    QByteArrayView own(QByteArray textLine)
    {
        m_written.push_back(std::move(textLine));
        return m_written.back();
    }

    QByteArray m_content;
    std::deque<QByteArray> m_written; // grows at the end only, so views into it stay valid
    QList<Line> m_lines;
};

[[noreturn]] void refuseWrite(const QString &fileName)
{
    throw AppError(QStringLiteral("Unable to write to %1").arg(fileName));
}

void save(const QString &fileName, const Profile &profile)
{
    if (!ini::writeWholeFile(fileName, profile.content()).isEmpty())
        refuseWrite(fileName);
}

} // namespace

TIniFile::TIniFile(QString fileName)
    : m_fileName(std::move(fileName))
{}

QByteArray TIniFile::ReadString(const QByteArray &section, const QByteArray &key,
                                const QByteArray &def) const
{
    const Profile profile(m_fileName);
    const qsizetype header = profile.findSection(section);
    if (header < 0)
        return def;
    const qsizetype line = profile.findKey(header, key);
    return line < 0 ? def : profile.valueAt(line);
}

int TIniFile::ReadInteger(const QByteArray &section, const QByteArray &key, int def) const
{
    int value = def;
    return ini::parseInteger(ReadString(section, key, {}), value) ? value : def;
}

bool TIniFile::ReadBool(const QByteArray &section, const QByteArray &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

TStrings TIniFile::ReadSections() const
{
    const Profile profile(m_fileName);
    return profile.sections();
}

TStrings TIniFile::ReadSection(const QByteArray &section) const
{
    const Profile profile(m_fileName);
    const qsizetype header = profile.findSection(section);
    return header < 0 ? TStrings{} : profile.keys(header);
}

TStrings TIniFile::ReadSectionValues(const QByteArray &section) const
{
    const Profile profile(m_fileName);
    const qsizetype header = profile.findSection(section);
    if (header < 0)
        return {};
    TStrings lines;
    for (const QByteArray &key : profile.keys(header))
        lines.append(key + '=' + profile.valueAt(profile.findKey(header, key)));
    return lines;
}

void TIniFile::WriteString(const QByteArray &section, const QByteArray &key,
                           const QByteArray &value)
{
    Profile profile(m_fileName);
    qsizetype header = profile.findSection(section);
    if (header < 0) {
        header = profile.lineCount();
        profile.insertLine(header, '[' + section + ']');
    }
    const qsizetype line = profile.findKey(header, key);
    if (line >= 0) {
        // The line keeps its indent and the key's spelling in the file.
        const QByteArrayView old = profile.lineText(line);
        const QByteArrayView fileKey = *Profile::keyOf(old);
        QByteArray updated = old.first(fileKey.data() - old.data()).toByteArray();
        updated.append(fileKey).append('=').append(value);
        profile.setLine(line, std::move(updated));
    } else {
        profile.insertLine(profile.insertionPoint(header), key + '=' + value);
    }
    save(m_fileName, profile);
}

void TIniFile::WriteInteger(const QByteArray &section, const QByteArray &key, int value)
{
    WriteString(section, key, QByteArray::number(value));
}

void TIniFile::WriteBool(const QByteArray &section, const QByteArray &key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(const QByteArray &section)
{
    Profile profile(m_fileName);
    const qsizetype header = profile.findSection(section);
    if (header < 0)
        return;
    profile.removeLines(header, profile.sectionEnd(header));
    save(m_fileName, profile);
}
