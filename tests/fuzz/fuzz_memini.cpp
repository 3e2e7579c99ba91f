// The in-memory INI file opened from arbitrary bytes: every read agrees with the stored lines,
// the written text parses back to the same content, and a write reads back.

#include "FuzzSupport.h"
#include "ini/IniFiles.h"
#include "toolkit/text/Text.h"

#include <algorithm>

namespace {

QByteArray lastValueOf(const TStrings &lines, const QByteArray &key, bool &found)
{
    found = false;
    QByteArray value;
    for (const QByteArray &line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && text::equalsIgnoreCase(QByteArrayView(line).first(eq), key)) {
            value = line.mid(eq + 1);
            found = true;
        }
    }
    return value;
}

// Every look-up walks the sections and the lines, so reading every key of every section costs
// time that grows with the square of the file. A few sections and keys spread over the whole
// file, the first and the last among them, find the same faults at a steady cost per input.
constexpr qsizetype Probes = 4;

// Up to Probes indexes from 0 to count - 1, evenly spread, both ends included.
QList<qsizetype> spread(qsizetype count)
{
    QList<qsizetype> indexes;
    const qsizetype taken = std::min(count, Probes);
    for (qsizetype i = 0; i < taken; ++i)
        indexes.append(taken == 1 ? 0 : i * (count - 1) / (taken - 1));
    return indexes;
}

void checkSection(const TMemIniFile &ini, const QByteArray &section)
{
    FUZZ_EXPECT(section == text::trimmed(section));
    const TStrings lines = ini.ReadSectionValues(section);
    for (const QByteArray &line : lines)
        FUZZ_EXPECT(!line.isEmpty() && line == text::trimmed(line) && !line.startsWith(';'));
    for (const qsizetype at : spread(lines.size())) {
        const QByteArray &line = lines[at];
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        bool found = false;
        const QByteArray expected = lastValueOf(lines, key, found);
        FUZZ_EXPECT(found && ini.ReadString(section, key, "\x01") == expected);
        FUZZ_EXPECT(ini.ReadBinaryStream(section, key).size() <= expected.size() / 2);
        ini.ReadInteger(section, key, 0);
    }
}

void checkReads(const TMemIniFile &ini)
{
    const TStrings sections = ini.ReadSections();
    for (const qsizetype at : spread(sections.size()))
        checkSection(ini, sections[at]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = fuzz::bytes(data, size);
    const auto ini = TMemIniFile::fromBytes(content);
    checkReads(*ini);

    const QByteArray written = ini->ToText();
    const auto reparsed = TMemIniFile::fromBytes(written);
    FUZZ_EXPECT(reparsed->ReadSections() == ini->ReadSections());
    FUZZ_EXPECT(reparsed->ToText() == written);

    QByteArray rest = content;
    const QByteArray key = fuzz::takeUntil(rest, '=');
    ini->WriteString("fuzz", key, rest);
    FUZZ_EXPECT(ini->ReadString("fuzz", key, "\x01") == rest);
    return 0;
}
