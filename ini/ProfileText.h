#pragma once

// The parsed text of a profile INI file: its lines as they stand, grouped by section, with the
// first section of every name and the first key of every name in a section found by hashing.
// A read or a write costs about the length of the names involved, not of the file; the text
// written back is the file's own text with the changed lines only.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include "toolkit/text/Text.h"

#include <deque>
#include <optional>
#include <vector>

using TStrings = QList<QByteArray>;

namespace ini {

// A section or key name as a view into a text that outlives it, compared and hashed without
// regard to letter case.
struct CaselessName {
    QByteArrayView bytes;
    friend bool operator==(CaselessName a, CaselessName b)
    {
        return text::equalsIgnoreCase(a.bytes, b.bytes);
    }
};

inline size_t qHash(CaselessName name, size_t seed = 0)
{
    return text::hashIgnoreCase(name.bytes, seed);
}

class ProfileText {
public:
    ProfileText()
        : ProfileText(QByteArray())
    {}
    explicit ProfileText(QByteArray content);
    ProfileText(const ProfileText &) = delete;
    ProfileText &operator=(const ProfileText &) = delete;
    ProfileText(ProfileText &&) = default;
    ProfileText &operator=(ProfileText &&) = default;

    // Of two sections or keys of the same name the first one counts.
    std::optional<QByteArray> value(const QByteArray &section, const QByteArray &key) const;
    TStrings sections() const;
    // The section's keys in file order, as many as fit in 16384 bytes of names.
    TStrings keys(const QByteArray &section) const;
    TStrings sectionValues(const QByteArray &section) const;

    void write(const QByteArray &section, const QByteArray &key, const QByteArray &value);
    // Removes the first section of that name with its lines; false when there is none.
    bool erase(const QByteArray &section);

    QByteArray content() const;

private:
    struct Line {
        QByteArrayView text;
        QByteArrayView eol;
    };
    // A section line with the lines up to the next one; the first block holds the lines before
    // the first section and has no name.
    struct Block {
        QList<Line> lines;
        // Key name to the index of its first line, made on the first look-up.
        mutable std::optional<QHash<CaselessName, qsizetype>> keyLines;
    };

    void addLine(QByteArrayView text, QByteArrayView eol);
    // The first block of the section, or none.
    std::optional<std::size_t> blockOf(const QByteArray &section) const;
    const Block *find(const QByteArray &section) const;
    qsizetype findKey(const Block &block, QByteArrayView key) const;
    QByteArrayView valueAt(const Block &block, qsizetype line) const;
    // Visits the block's key names in file order, as many as fit in 16384 bytes of names.
    template <typename Visit> void forEachKey(const Block &block, Visit visit) const;
    Block &appendSection(const QByteArray &section);
    void insertKeyLine(Block &block, QByteArray line);
    Line *lastLine();
    QByteArrayView own(QByteArray text);

    QByteArray m_content;
    std::deque<QByteArray> m_written; // grows at the end only, so views into it stay valid
    std::vector<Block> m_blocks;      // an erased section stays as a block without lines
    // Section name to its blocks in file order; an erased one leaves the list.
    QHash<CaselessName, std::vector<std::size_t>> m_sectionBlocks;
};

} // namespace ini
