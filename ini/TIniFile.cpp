#include "ini/FileStamp.h"
#include "ini/IniFiles.h"
#include "ini/IniText.h"
#include "ini/ProfileText.h"
#include "toolkit/Error.h"

#include <QFile>

#include <utility>
#include <vector>

// A profile INI file: every call looks at the file's stamp and parses the file again only when it
// has changed; every write replaces the file at once. Of two sections or keys of the same name the
// first one counts, as with the system's profile functions.

namespace {

using Edit = std::function<bool(ini::ProfileText &)>;

// The one place where the file is written.
void replaceFile(const QString &fileName, const QByteArray &content)
{
    if (const QString reason = ini::writeWholeFile(fileName, content); !reason.isEmpty())
        throw IniWriteRefused(fileName, reason);
}

} // namespace

// The parsed copy of the file and what it was parsed from; during a batch, with the batch's
// changes applied and kept for a replay.
class TIniFile::Copy {
public:
    explicit Copy(const QString &fileName)
        : m_fileName(fileName)
        , m_systemName(QFile::encodeName(fileName))
    {}

    // Outside a batch and a joint read, the file as it is on disk now.
    const ini::ProfileText &text()
    {
        if (!m_inBatch && (!m_readingTogether || std::exchange(m_retake, false)))
            refresh();
        return m_text;
    }

    bool inBatch() const { return m_inBatch; }
    bool readingTogether() const { return m_readingTogether; }

    // Takes the file as it is now for the reads until endReading.
    void beginReading()
    {
        if (!m_inBatch)
            refresh();
        m_readingTogether = true;
    }
    void endReading()
    {
        m_readingTogether = false;
        m_retake = false;
    }

    void begin()
    {
        refresh();
        m_inBatch = true;
        m_changed = false;
        m_edits.clear();
    }

    void apply(Edit edit)
    {
        if (edit(m_text))
            m_changed = true;
        m_edits.push_back(std::move(edit));
    }

    void commit()
    {
        m_inBatch = false;
        // Reads after a write inside a joint read take the file afresh.
        m_retake = m_readingTogether;
        const std::vector<Edit> edits = std::move(m_edits);
        m_edits.clear();
        if (!m_changed)
            return;
        if (!matchesDisk()) {
            // Another program changed the file during the batch: the batch's edits apply to the
            // file as it is now.
            m_text = ini::ProfileText(ini::readStamped(m_fileName).bytes);
            for (const Edit &edit : edits)
                edit(m_text);
        }
        QByteArray content = m_text.content();
        try {
            replaceFile(m_fileName, content);
        } catch (...) {
            forget();
            throw;
        }
        // The copy starts afresh from the bytes written, as if it had read them: the texts the
        // edits made are let go, and the copy is what parsing the file gives. The file's new
        // stamp is not taken here: it could already be another program's file. The next call
        // reads the file once and finds the bytes written.
        m_text = ini::ProfileText(content);
        m_known = std::move(content);
        m_stamp.reset();
        m_absent = false;
    }

private:
    // Whether the file is still the one the copy was parsed from, by its stamp or its bytes.
    bool matchesDisk()
    {
        const std::optional<ini::FileStamp> now = ini::stampOf(m_systemName);
        if (!now)
            return m_absent;
        if (m_stamp && m_stamp->settled && now->sameFile(*m_stamp))
            return true;
        ini::StampedContent read = ini::readStamped(m_fileName);
        if (read.bytes != m_known)
            return false;
        m_stamp = read.stamp;
        return true;
    }

    void refresh()
    {
        const std::optional<ini::FileStamp> now = ini::stampOf(m_systemName);
        if (!now) {
            // No regular file: reads as empty.
            if (!m_absent)
                load({}, std::nullopt);
            m_absent = true;
            return;
        }
        if (m_stamp && m_stamp->settled && now->sameFile(*m_stamp))
            return;
        ini::StampedContent read = ini::readStamped(m_fileName);
        load(std::move(read.bytes), read.stamp);
        m_absent = !read.stamp;
    }

    void load(QByteArray bytes, std::optional<ini::FileStamp> stamp)
    {
        if (bytes != m_known) {
            m_text = ini::ProfileText(bytes);
            m_known = std::move(bytes);
        }
        m_stamp = stamp;
    }

    void forget()
    {
        m_text = ini::ProfileText();
        m_known.clear();
        m_stamp.reset();
        m_absent = false;
    }

    const QString m_fileName;
    const QByteArray m_systemName; // the name as the system's calls take it
    ini::ProfileText m_text;
    QByteArray m_known;                    // the bytes m_text was parsed from
    std::optional<ini::FileStamp> m_stamp; // of the file m_known was read from, when known
    bool m_absent = false;                 // m_known stands for no regular file at all
    bool m_inBatch = false;
    bool m_readingTogether = false;
    bool m_retake = false; // the next read of a joint read looks at the file again
    bool m_changed = false;
    std::vector<Edit> m_edits;
};

TIniFile::TIniFile(QString fileName)
    : m_fileName(std::move(fileName))
    , m_copy(std::make_unique<Copy>(m_fileName))
{}

TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile &&) noexcept = default;
TIniFile &TIniFile::operator=(TIniFile &&) noexcept = default;

TIniFile::Copy &TIniFile::current() const
{
    return *m_copy;
}

QByteArray TIniFile::ReadString(const QByteArray &section, const QByteArray &key,
                                const QByteArray &def) const
{
    return current().text().value(section, key).value_or(def);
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
    return current().text().sections();
}

TStrings TIniFile::ReadSection(const QByteArray &section) const
{
    return current().text().keys(section);
}

TStrings TIniFile::ReadSectionValues(const QByteArray &section) const
{
    return current().text().sectionValues(section);
}

void TIniFile::WriteString(const QByteArray &section, const QByteArray &key,
                           const QByteArray &value)
{
    change([section, key, value](ini::ProfileText &text) {
        text.write(section, key, value);
        return true;
    });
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
    change([section](ini::ProfileText &text) { return text.erase(section); });
}

void TIniFile::change(const std::function<bool(ini::ProfileText &)> &edit)
{
    Batch([this, &edit] { current().apply(edit); });
}

void TIniFile::ReadTogether(const std::function<void()> &reads) const
{
    Copy &copy = current();
    if (copy.readingTogether()) {
        reads();
        return;
    }
    copy.beginReading();
    struct End {
        Copy &copy;
        ~End() { copy.endReading(); }
    } end{copy};
    reads();
}

void TIniFile::Batch(const std::function<void()> &writes)
{
    Copy &copy = current();
    if (copy.inBatch()) {
        writes();
        return;
    }
    copy.begin();
    try {
        writes();
    } catch (...) {
        copy.commit();
        throw;
    }
    copy.commit();
}
