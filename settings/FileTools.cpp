#include "settings/FileTools.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <sys/stat.h>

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

class FileSearch {
public:
    explicit FileSearch(const QString &mask)
        : m_mask(mask)
    {}

    void search(const QString &folder)
    {
        const QDir dir(folder.isEmpty() ? QDir::rootPath() : folder);
        if (!m_visited.insert(dir.canonicalPath()).second)
            return;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString &name : entries) {
            if (m_mask.matches(name))
                m_found.append(JoinPath(folder, name));
        }
        const QStringList subfolders =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &name : subfolders)
            search(JoinPath(folder, name));
    }

    QStringList found() const { return m_found; }

private:
    NameMask m_mask;
    QStringList m_found;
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

QStringList FindFiles(const QString &folder, const QString &mask)
{
    FileSearch search(mask);
    search.search(folder);
    return search.found();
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
