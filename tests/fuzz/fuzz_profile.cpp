// The profile INI file on arbitrary file content: every key reads within its limits, a write
// reads back while every other key keeps its value, and what the object reads after its writes is
// what a fresh object reads from the file.

#include "FuzzSupport.h"
#include "ini/IniFiles.h"
#include "toolkit/Text.h"

#include <QMap>
#include <utility>

namespace {

// Every call reads the file again, so a snapshot of the whole file costs many reads of it. The
// first and the last section and the one written to, with their first keys, keep the cost of
// an input small and still see a write that spills into a neighbour.
constexpr int MaxKeys = 3;

using Snapshot = QMap<std::pair<QByteArray, QByteArray>, QByteArray>;

// What a read gives back for a value that was written.
QByteArray readForm(const QByteArray &written)
{
    QByteArray value = text::trimmed(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(2047);
}

TStrings sampledSections(const TIniFile &ini, const QByteArray &written)
{
    const TStrings all = ini.ReadSections();
    TStrings sections;
    for (const QByteArray &section : {all.value(0), all.value(all.size() - 1), written}) {
        if (!section.isNull() && !sections.contains(section))
            sections.append(section);
    }
    return sections;
}

Snapshot readSampled(const TIniFile &ini, const TStrings &sections)
{
    Snapshot values;
    for (const QByteArray &section : sections) {
        const TStrings keys = ini.ReadSection(section).mid(0, MaxKeys);
        const TStrings lines = ini.ReadSectionValues(section);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QByteArray value = ini.ReadString(section, keys[i], {});
            FUZZ_EXPECT(value.size() <= 2047);
            FUZZ_EXPECT(lines.value(i) == keys[i] + '=' + value);
            if (i == 0)
                ini.ReadInteger(section, keys[i], 0); // parses the text as a number: no crash
            values.insert({text::upperAll(section), text::upperAll(keys[i])}, value);
        }
    }
    return values;
}

QByteArray oneLine(QByteArray value)
{
    value.replace('\r', ' ').replace('\n', ' ');
    return value;
}

// Writes one key and checks it reads back, and that every other key seen before keeps its value.
void writeAndCheck(TIniFile &ini, const QByteArray &section, const QByteArray &key,
                   const QByteArray &value)
{
    const TStrings sections = sampledSections(ini, section);
    Snapshot before = readSampled(ini, sections);
    ini.WriteString(section, key, value);
    FUZZ_EXPECT(ini.ReadString(section, key, "\x01") == readForm(value));
    Snapshot after = readSampled(ini, sections);
    const std::pair<QByteArray, QByteArray> written{text::upperAll(section), text::upperAll(key)};
    before.remove(written);
    after.remove(written);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        FUZZ_EXPECT(after.value(it.key(), "\x01") == it.value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = fuzz::scratch().filePath(QStringLiteral("profile.ini"));
    const QByteArray content = fuzz::bytes(data, size);
    fuzz::writeFile(name, content);
    TIniFile ini(name);

    const TStrings sections = ini.ReadSections();
    const QByteArray value = oneLine(content.right(40));
    if (!sections.isEmpty()) {
        const QByteArray section = sections[content.size() % sections.size()];
        const TStrings keys = ini.ReadSection(section);
        if (!keys.isEmpty() && !keys.front().isEmpty())
            writeAndCheck(ini, section, keys[content.size() % keys.size()], value);
    }
    writeAndCheck(ini, "fuzz section", "fuzz key", value);
    // The object's parsed copy reads as the file does when it is parsed anew.
    const TStrings sampled = sampledSections(ini, "fuzz section");
    FUZZ_EXPECT(readSampled(ini, sampled) == readSampled(TIniFile(name), sampled));
    return 0;
}
