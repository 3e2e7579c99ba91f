// The profile INI file on arbitrary file content: every key reads within its limits, a write
// reads back while every other key keeps its value, and what the object reads after its writes is
// what a fresh object reads from the file.

#include "FuzzSupport.h"
#include "ini/IniFiles.h"
#include "toolkit/Text.h"

#include <QMap>
#include <utility>

namespace {

constexpr int MaxSections = 4;
constexpr int MaxKeys = 4;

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

Snapshot readEverything(const TIniFile &ini)
{
    Snapshot values;
    const TStrings sections = ini.ReadSections().mid(0, MaxSections);
    for (const QByteArray &section : sections) {
        const TStrings keys = ini.ReadSection(section).mid(0, MaxKeys);
        const TStrings lines = ini.ReadSectionValues(section);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QByteArray value = ini.ReadString(section, keys[i], {});
            FUZZ_EXPECT(value.size() <= 2047);
            FUZZ_EXPECT(lines.value(i) == keys[i] + '=' + value);
            ini.ReadInteger(section, keys[i], 0);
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

void writeAndCheck(TIniFile &ini, const QByteArray &section, const QByteArray &key,
                   const QByteArray &value)
{
    Snapshot before = readEverything(ini);
    ini.WriteString(section, key, value);
    FUZZ_EXPECT(ini.ReadString(section, key, "\x01") == readForm(value));
    Snapshot after = readEverything(ini);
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
    readEverything(ini);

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
    FUZZ_EXPECT(readEverything(ini) == readEverything(TIniFile(name)));
    return 0;
}
