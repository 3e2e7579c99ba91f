#pragma once

// The parts of a data file that make a phone, taken from its text in one pass by the rules of
// the in-memory INI file (TMemIniFile) and giving what it would give: the text ends at its
// first NUL byte, lines are kept trimmed and trimmed around their first "=", section and key
// names compare without regard to case, and of several sections or keys of one name the last
// counts. Unlike TMemIniFile it copies nothing but the lines it hands out, so the lines of other
// sections and the photo's long hexadecimal line cost one search for their end. One object can
// read one text after another, keeping its memory: a loader thread needs one.

#include "catalogue/ParamLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

class DataFile {
public:
    DataFile() = default;
    explicit DataFile(QByteArrayView content) { read(content); }

    // Takes the parts of content, forgetting those of an earlier text. Keeps views into content,
    // which must outlive their use.
    void read(QByteArrayView content);

    // The value of "Название" in section "общие", or "-" when there is none.
    QByteArray modelName() const;
    // The number of lines of section "общие" (none when there is no such section).
    qsizetype generalLineCount() const { return qsizetype(m_general.size()); }
    // An upper bound of the bytes appendGeneralLines appends.
    qsizetype generalBytes() const { return m_generalBytes; }
    // Appends the lines of section "общие" in file order, as TMemIniFile stores them.
    void appendGeneralLines(ParamLines &lines) const;
    // The bytes of the hexadecimal value of "Foto_1" in section "File", decoded as
    // ReadBinaryStream decodes it into memory's blocks; empty when there is none.
    catalogue::SharedBytes photo(catalogue::BlockMemory &memory) const;

private:
    struct Names;
    void takeLine(QByteArrayView trimmedLine, const Names &names);
    void takeGeneralLine(QByteArrayView trimmedLine, const Names &names);

    // A trimmed line and the position of its first "=", -1 when it has none, and whether it is
    // stored as it stands: it has no "=" or no blank on either side of it.
    struct Line {
        QByteArrayView text;
        qsizetype eq;
        bool asStored;
    };

    enum class Section { None, General, File };
    Section m_current = Section::None;
    // The lines of the last section "общие" so far, and the index of the last of them whose key
    // is "Название" (-1 for none).
    std::vector<Line> m_general;
    qsizetype m_generalBytes = 0;
    qsizetype m_modelLine = -1;
    // The trimmed value of the last "Foto_1" of the last section "File" so far.
    QByteArrayView m_photoHex;
};
