#pragma once

// The two tools for text files behind the settings window's fourth page: a recursive search for
// names that match a mask, and a replacement of one text by another in a file. No widgets.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace filetools {

// A file-name mask with the wildcards "*" (any run of characters) and "?" (one character),
// matched without regard to case, the same on every platform; every other character stands for
// itself. "*.*" matches every name, also one without a dot.
class NameMask {
public:
    explicit NameMask(const QString &mask);
    bool matches(const QString &name) const;

private:
    bool m_everyName;
    QRegularExpression m_pattern;
};

// The folder and the name with one separator between them; an empty folder is the root folder.
QString JoinPath(const QString &folder, const QString &name);

// Every entry of the folder whose name matches the mask, of any kind ("." and ".." included when
// the mask matches them), each as JoinPath(folder, name), in the file system's order; then the
// same for each subfolder, depth first. Hidden and system folders are not entered, nor a folder
// reached again through a link. A folder that cannot be listed yields nothing.
QStringList FindFiles(const QString &folder, const QString &mask);

// Rewrites one file with every occurrence of searched replaced (ReplaceAll of the catalogue).
// The previous content is first copied to fileName + ".tmp" unless that name is taken already
// (the copy of an earlier run stays); then the new content replaces the file. Both are written
// whole before they replace anything and never through a link, so a failure or a kill at any
// moment leaves the file with its old or its new text. Raises AppError
// "Cannot open file "<path>". <reason>" when the file cannot be read, and
// "Cannot create file "<path>". <reason>" naming the copy or the file that cannot be written.
void ReplaceInFile(const QString &fileName, const QByteArray &searched,
                   const QByteArray &replacement);

} // namespace filetools
