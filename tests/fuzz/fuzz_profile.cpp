// The profile INI file on arbitrary file content: every key reads within its limits and as its
// section's lines give it, a write reads back while every other line keeps its place and value,
// and what the object reads after its write is what a fresh object reads from the file. Each
// input makes one write; which one depends on the input.

#include "FuzzSupport.h"
#include "ini/FileStamp.h"
#include "ini/IniFiles.h"
#include "toolkit/text/Text.h"

#include <chrono>

namespace {

// The lines of each sampled section ("key=value", the key has no "="), in file order.
using Snapshot = QList<TStrings>;

// What a read gives back for a value that was written.
QByteArray readForm(const QByteArray &written)
{
    QByteArray value = text::trimmed(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(2047);
}

// Reads the sections' lines, checking them against the sections' keys and the reads of their
// first and last keys (one by one, every key would cost a call each).
Snapshot readChecked(const TIniFile &ini, const TStrings &sections)
{
    Snapshot snapshot;
    for (const QByteArray &section : sections) {
        const TStrings keys = ini.ReadSection(section);
        const TStrings lines = ini.ReadSectionValues(section);
        FUZZ_EXPECT(lines.size() == keys.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArrayView line = lines[i];
            const qsizetype eq = keys[i].size();
            FUZZ_EXPECT(line.size() > eq && line.startsWith(keys[i]) && line[eq] == '=');
            FUZZ_EXPECT(line.size() - eq - 1 <= 2047);
            if (i == 0 || i == lines.size() - 1)
                FUZZ_EXPECT(line.sliced(eq + 1) == ini.ReadString(section, keys[i], {}));
        }
        if (!keys.isEmpty())
            ini.ReadInteger(section, keys.front(), 0); // parses the text as a number: no crash
        snapshot.append(lines);
    }
    return snapshot;
}

Snapshot readLines(const TIniFile &ini, const TStrings &sections)
{
    Snapshot snapshot;
    for (const QByteArray &section : sections)
        snapshot.append(ini.ReadSectionValues(section));
    return snapshot;
}

bool isKeyLine(const QByteArray &line, const QByteArray &key)
{
    return line.size() > key.size() && line[key.size()] == '=' &&
           text::equalsIgnoreCase(QByteArrayView(line).first(key.size()), key);
}

// The snapshot without the lines of the key in its section.
Snapshot without(Snapshot snapshot, const TStrings &sections, const QByteArray &section,
                 const QByteArray &key)
{
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (text::equalsIgnoreCase(sections[i], section))
            snapshot[i].removeIf([&key](const QByteArray &line) { return isKeyLine(line, key); });
    }
    return snapshot;
}

QByteArray oneLine(QByteArray value)
{
    value.replace('\r', ' ').replace('\n', ' ');
    return value;
}

// Reads that run a second ahead of the system's clock: the harness is the only writer of its
// file, so the stamp of a file it wrote a moment ago can be trusted as one written long ago. The
// parsed copy then serves the calls between writes, as it does for a user's files.
qint64 aheadNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch() + seconds(1)).count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ini::setReadClock(aheadNs);
    static const QString name = fuzz::scratch().filePath(QStringLiteral("profile.ini"));
    const QByteArray content = fuzz::bytes(data, size);
    fuzz::writeFile(name, content);
    TIniFile ini(name);

    // Half the inputs write a key of the file, the others a key of a section of their own.
    const TStrings all = ini.ReadSections();
    QByteArray section = "fuzz section";
    QByteArray key = "fuzz key";
    if (!all.isEmpty() && content.size() % 2 == 0) {
        const QByteArray &existing = all[content.size() / 2 % all.size()];
        const TStrings keys = ini.ReadSection(existing);
        if (!keys.isEmpty() && !keys.front().isEmpty()) {
            section = existing;
            key = keys[content.size() / 2 % keys.size()];
        }
    }
    // The first and the last section and the one written to are the ones read: that keeps the
    // cost of an input small and still sees a write that spills into a neighbour.
    TStrings sampled;
    for (const QByteArray &candidate : {all.value(0), all.value(all.size() - 1), section}) {
        if (!candidate.isNull() && !sampled.contains(candidate))
            sampled.append(candidate);
    }

    // The first reads go together against one look at the file, the later ones each on its own.
    Snapshot before;
    ini.ReadTogether([&] { before = readChecked(ini, sampled); });
    const QByteArray value = oneLine(content.right(40));
    ini.WriteString(section, key, value);
    FUZZ_EXPECT(ini.ReadString(section, key, "\x01") == readForm(value));
    const Snapshot after = readLines(ini, sampled);
    FUZZ_EXPECT(without(before, sampled, section, key) == without(after, sampled, section, key));
    // The object's parsed copy reads as the file does when it is parsed anew.
    const TIniFile fresh(name);
    FUZZ_EXPECT(ini.ReadSections() == fresh.ReadSections());
    FUZZ_EXPECT(after == readLines(fresh, sampled));
    return 0;
}
