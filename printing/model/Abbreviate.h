#pragma once

// How a text of the comparison table is shortened for print: the user's print replacement list
// may exchange the whole text for another, a fixed table then shortens long phrases of the
// catalogue's texts, and the result is cut to MaxPrintedLength characters. Nothing here touches
// the catalogue or the table on screen.

#include "printing/model/FileWatch.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TMemIniFile;

constexpr int MaxPrintedLength = 45;

// The fixed abbreviations in the order they are applied: searched text and replacement, both
// Windows-1251.
const std::vector<std::pair<QByteArray, QByteArray>> &AbbreviationTable();

// The printed form of text (Windows-1251). When text is not empty and list's section "ALL" has
// an entry with text as its key (letter case ignored) and a value that is not empty, the value
// takes the place of text; then every row of AbbreviationTable replaces all occurrences of its
// searched text (ReplaceAll), and the result keeps its first MaxPrintedLength characters.
QByteArray Abbreviate(const QByteArray &text, const TMemIniFile &list);

// The print replacement list, "config_pole.ini" in the program's folder, as it stands when it is
// asked for. The list read last is given while the system's change notices say nothing can have
// touched the file since (FileWatch), or else while the file keeps the identity (device and
// inode), size and times it had then and those were settled when it was read (ini::FileStamp);
// otherwise the file is read again, and parsed again when its bytes changed. A missing file is an
// empty list; one that cannot be read raises AppError.
class PrintReplacementList {
public:
    explicit PrintReplacementList(const QString &appDir);
    ~PrintReplacementList();
    PrintReplacementList(const PrintReplacementList &) = delete;
    PrintReplacementList &operator=(const PrintReplacementList &) = delete;

    static QString FileName() { return QStringLiteral("config_pole.ini"); }

    const TMemIniFile &Current() { return *CurrentShared(); }
    // The same list, kept alive for as long as it is held, also after the file changes.
    std::shared_ptr<const TMemIniFile> CurrentShared();
    // Abbreviate with the current list, as a function that keeps that list: the same function
    // while the list stays the same.
    using Abbreviation = std::function<QByteArray(const QByteArray &text)>;
    std::shared_ptr<const Abbreviation> CurrentAbbreviation();
    // How often the list has been parsed from the file; a parse is what the cache saves.
    int Readings() const { return m_readings; }

private:
    struct Reading;

    QString m_path;
    QByteArray m_systemName; // the path as the system's calls take it
    FileWatch m_watch;
    std::unique_ptr<Reading> m_reading;
    std::shared_ptr<const TMemIniFile> m_list;
    std::shared_ptr<const TMemIniFile> m_abbreviatedList;
    std::shared_ptr<const Abbreviation> m_abbreviation; // with m_abbreviatedList
    int m_readings = 0;
};
