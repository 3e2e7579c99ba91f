#include "settings/FileTools.h"

#include "catalogue/udmData.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <dirent.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace filetools {

namespace {

// Brackets and every other character stand for themselves, as in the masks of the system's
// file search; only "*" and "?" are wildcards.
QString maskPattern(const QString &mask)
{
    QString pattern;
    for (const QChar c : mask) {
        if (c == u'*')
            pattern += QStringLiteral(".*");
        else if (c == u'?')
            pattern += u'.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression::anchoredPattern(pattern);
}

bool endsWithSeparator(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(QDir::separator());
}

// Characters that end a line of the list, or that the text box turns into a break.
bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0xFDD0: // the text box's frame marks
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

// The name as one line of the list; none when it cannot be one. readable gets the name as a
// person can read it either way.
std::optional<QString> listableName(const QByteArray &bytes, QString &readable)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8(bytes);
    const bool valid = !utf8.hasError();
    readable = valid ? name : text::toScreen(bytes);
    bool oneLine = true;
    for (QChar &c : readable) {
        if (breaksLine(c)) {
            c = QChar(0x23CE);
            oneLine = false;
        }
    }
    if (valid && oneLine)
        return name;
    return std::nullopt;
}

struct Entry {
    QByteArray name;
    bool folder = false;
};

// The folder's entries as the file system gives them, with whether each is a folder, links
// followed.
std::vector<Entry> listFolder(const QString &folder)
{
    std::vector<Entry> entries;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    while (const dirent *found = ::readdir(dir)) {
        Entry entry{QByteArray(found->d_name), found->d_type == DT_DIR};
        if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
            struct stat info {};
            entry.folder =
                ::fstatat(::dirfd(dir), found->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

class FileSearch {
public:
    explicit FileSearch(const QString &mask)
        : m_mask(mask)
    {}

    void search(const QString &folder)
    {
        const QString path = folder.isEmpty() ? QDir::rootPath() : folder;
        if (!m_visited.insert(QDir(path).canonicalPath()).second)
            return;
        const std::vector<Entry> entries = listFolder(path);
        std::vector<QString> subfolders;
        for (const Entry &entry : entries) {
            QString readable;
            const std::optional<QString> name = listableName(entry.name, readable);
            const bool matches = m_mask.matches(readable);
            const bool entered = entry.folder && !entry.name.startsWith('.');
            if (!name) {
                if (matches || entered)
                    m_result.skipped.append(JoinPath(folder, readable) +
                                            (entered ? QStringLiteral("/") : QString()));
                continue;
            }
            if (matches)
                m_result.found.append(JoinPath(folder, *name));
            if (entered)
                subfolders.push_back(*name);
        }
        for (const QString &name : subfolders)
            search(JoinPath(folder, name));
    }

    FoundFiles result() const { return m_result; }

private:
    NameMask m_mask;
    FoundFiles m_result;
    std::set<QString> m_visited;
};

QString fullPath(const QString &fileName)
{
    return fileName.isEmpty() ? fileName
                              : QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

[[noreturn]] void raiseOpenError(const QString &fileName, const QString &reason)
{
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(fileName), reason));
}

QByteArray readWholeFile(const QString &fileName)
{
    if (fileName.isEmpty())
        raiseOpenError(fileName, QStringLiteral("No file name specified"));
    files::ReadResult read = files::readWholeFile(fileName);
    if (read.failure)
        raiseOpenError(fileName, read.failure->reason);
    return std::move(read.content);
}

void writeWholeFile(const QString &fileName, const QByteArray &content)
{
    if (const auto failure = files::replaceFile(fileName, content))
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2")
                           .arg(fullPath(fileName), failure->reason));
}

// Whether anything, even a dangling link, has the name: then the copy of an earlier run stays.
bool nameTaken(const QString &fileName)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(fileName).constData(), &info) == 0;
}

} // namespace

NameMask::NameMask(const QString &mask)
    : m_everyName(mask == QStringLiteral("*.*"))
    , m_pattern(maskPattern(mask), QRegularExpression::CaseInsensitiveOption |
                                       QRegularExpression::DotMatchesEverythingOption)
{}

bool NameMask::matches(const QString &name) const
{
    return m_everyName || m_pattern.match(name).hasMatch();
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QDir::rootPath() + name;
    return endsWithSeparator(folder) ? folder + name : folder + u'/' + name;
}

FoundFiles FindFiles(const QString &folder, const QString &mask)
{
    FileSearch search(mask);
    search.search(folder);
    return search.result();
}

QStringList ListLines(const QString &rawText)
{
    static const QRegularExpression separators(QStringLiteral("[\\x{2028}\\x{2029}]"));
    QStringList lines = rawText.split(separators);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void ReplaceInFile(const QString &fileName, const QByteArray &searched,
                   const QByteArray &replacement)
{
    const QByteArray content = readWholeFile(fileName);
    // Replaced before anything is written: a replacement that would not end leaves the file
    // as it was.
    QByteArray replaced;
    try {
        replaced = ReplaceAll(content, searched, replacement);
    } catch (const AppError &error) {
        throw AppError(
            QStringLiteral("Файл \"%1\" не изменен. %2").arg(fullPath(fileName), error.message()));
    }
    // The previous text is copied before the file is replaced, each step all or nothing, so at
    // every moment the file holds its old or its new text and the copy is absent or complete.
    const QString copy = fileName + QStringLiteral(".tmp");
    if (!nameTaken(copy))
        writeWholeFile(copy, content);
    writeWholeFile(fileName, replaced);
}

} // namespace filetools
