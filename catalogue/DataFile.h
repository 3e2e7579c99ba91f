#pragma once

// The parts of a data file that make a phone, taken from its text in one pass by the rules of
// the in-memory INI file (TMemIniFile) and giving what it would give: the text ends at its
// first NUL byte, lines are kept trimmed and trimmed around their first "=", section and key
// names compare without regard to case, and of several sections or keys of one name the last
// counts. Unlike TMemIniFile it copies nothing but the lines it hands out, so the lines of other
// sections and the photo's long hexadecimal line cost one search for their end.

#include "ini/IniFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

class DataFile {
public:
    // Keeps views into content, which must outlive the object.
    explicit DataFile(QByteArrayView content);

    // The value of "Название" in section "общие", or "-" when there is none.
    QByteArray modelName() const;
    // The number of lines of section "общие" (none when there is no such section).
    qsizetype generalLineCount() const { return qsizetype(m_general.size()); }
    // Appends the lines of section "общие" in file order, as TMemIniFile stores them.
    void appendGeneralLines(TStrings &lines) const;
    // The bytes of the hexadecimal value of "Foto_1" in section "File", decoded as
    // ReadBinaryStream decodes it; empty when there is none.
    QByteArray photo() const;

private:
    void takeLine(QByteArrayView trimmedLine);

    enum class Section { None, General, File };
    Section m_current = Section::None;
    // The trimmed lines of the last section "общие" so far.
    std::vector<QByteArrayView> m_general;
    // The trimmed value of the last "Foto_1" of the last section "File" so far.
    QByteArrayView m_photoHex;
};
