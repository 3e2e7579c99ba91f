// The in-memory INI file opened from arbitrary bytes: every read agrees with the stored lines,
// the written text parses back to the same content, and a write reads back.

#include "FuzzSupport.h"
#include "ini/IniFiles.h"
#include "toolkit/Text.h"

namespace {

QByteArray lastValueOf(const TStrings &lines, const QByteArray &key, bool &found)
{
    found = false;
    QByteArray value;
    for (const QByteArray &line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && text::equalsIgnoreCase(line.left(eq), key)) {
            value = line.mid(eq + 1);
            found = true;
        }
    }
    return value;
}

// Checking every key costs time quadratic in the lines; a few keys per section are enough.
constexpr qsizetype CheckedLines = 24;

void checkReads(const TMemIniFile &ini)
{
    for (const QByteArray &section : ini.ReadSections()) {
        FUZZ_EXPECT(section == text::trimmed(section));
        const TStrings lines = ini.ReadSectionValues(section);
        for (const QByteArray &line : lines.mid(0, CheckedLines)) {
            FUZZ_EXPECT(!line.isEmpty() && line == text::trimmed(line) && !line.startsWith(';'));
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
