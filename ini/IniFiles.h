#pragma once

// The two INI facilities: TIniFile goes to the file on every call, TMemIniFile reads the whole
// file once and writes it back only on UpdateFile. Section, key and value texts are Windows-1251
// bytes; file names are the operating system's.

#include "toolkit/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

using TStrings = QList<QByteArray>;

// A write of a TIniFile that the file system refused: the message "Unable to write to <path>",
// and the system's words for why.
class IniWriteRefused : public AppError {
public:
    IniWriteRefused(const QString &fileName, QString reason)
        : AppError(QStringLiteral("Unable to write to %1").arg(fileName))
        , m_reason(std::move(reason))
    {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

namespace ini {
class ProfileText;
}

// Every read sees the file as it is on disk at that moment and every write changes the file at
// once, but the file is parsed only when it has changed: a parsed copy serves the calls for as
// long as the file's identity, size and times stay the same (checked at every call). A call costs
// one look at the file's stamp and the hashing of its names; a changed file is read and parsed
// once; a write, or a batch of them, writes the whole file once.
class TIniFile {
public:
    explicit TIniFile(QString fileName);
    ~TIniFile();
    TIniFile(TIniFile &&) noexcept;
    TIniFile &operator=(TIniFile &&) noexcept;

    const QString &FileName() const { return m_fileName; }

    QByteArray ReadString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &def) const;
    int ReadInteger(const QByteArray &section, const QByteArray &key, int def) const;
    bool ReadBool(const QByteArray &section, const QByteArray &key, bool def) const;
    TStrings ReadSections() const;
    TStrings ReadSection(const QByteArray &section) const;
    TStrings ReadSectionValues(const QByteArray &section) const;

    // Each write changes the file at once; a refused write raises "Unable to write to <path>".
    void WriteString(const QByteArray &section, const QByteArray &key, const QByteArray &value);
    void WriteInteger(const QByteArray &section, const QByteArray &key, int value);
    void WriteBool(const QByteArray &section, const QByteArray &key, bool value);
    void EraseSection(const QByteArray &section);

    // Runs reads against one look at the file: the first read inside takes the file as it is on
    // disk then (its stamp checked once, the file parsed again if it changed) and every read
    // inside sees that same state, as one read of many keys would. Nested calls join the outer
    // one; after a write inside, the next read takes the file afresh.
    void ReadTogether(const std::function<void()> &reads) const;

    // Runs writes with this object's writes and erases gathered, and then replaces the file once
    // with what they leave, also when writes ends by an exception. Reads in between see the
    // gathered changes. Should another program change the file meanwhile, the gathered writes
    // apply to the file as it is then. A refused replacement raises "Unable to write to <path>"
    // and leaves the file as it was. Nested calls join the outer one.
    void Batch(const std::function<void()> &writes);

private:
    class Copy;
    Copy &current() const;
    void change(const std::function<bool(ini::ProfileText &)> &edit);

    QString m_fileName;
    std::unique_ptr<Copy> m_copy;
};

class TMemIniFile {
public:
    // Reads the file; a missing file or a folder gives no sections, an unreadable one raises.
    explicit TMemIniFile(QString fileName);
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile &) = delete;
    TMemIniFile &operator=(const TMemIniFile &) = delete;

    // Parses the given bytes as if they were the file's content.
    static std::unique_ptr<TMemIniFile> fromBytes(const QByteArray &content, QString fileName = {});

    const QString &FileName() const { return m_fileName; }

    QByteArray ReadString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &def) const;
    int ReadInteger(const QByteArray &section, const QByteArray &key, int def) const;
    TStrings ReadSectionValues(const QByteArray &section) const;
    TStrings ReadSections() const;
    QByteArray ReadBinaryStream(const QByteArray &section, const QByteArray &key) const;

    void WriteString(const QByteArray &section, const QByteArray &key, const QByteArray &value);
    void WriteInteger(const QByteArray &section, const QByteArray &key, int value);
    void EraseSection(const QByteArray &section);

    // The whole content as UpdateFile writes it.
    QByteArray ToText() const;
    // Writes the whole content; the target is replaced only once the new file is complete.
    void UpdateFile() const;

private:
    struct Section;
    TMemIniFile();
    void parse(const QByteArray &content);
    const Section *findSection(const QByteArray &name) const;
    Section *findSection(const QByteArray &name);

    QString m_fileName;
    std::vector<Section> m_sections;
};

namespace ini {
// Whole numbers as both INI classes read them: decimal, or hexadecimal after "0x", "0X" or "$".
bool parseInteger(const QByteArray &text, int &value);
// Hexadecimal text to bytes: stops before the first pair that is not two hex digits.
QByteArray decodeHex(QByteArrayView text);
// The same into output, which has room for text.size() / 2 bytes; returns the bytes decoded.
qsizetype decodeHex(QByteArrayView text, char *output);
} // namespace ini
