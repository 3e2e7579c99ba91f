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

// What a search found: the paths it lists, one a line, and those it had to leave out, each
// written so that it can be read: a name that holds a line break (which would make one path two
// lines of the list, and the second a file of the working folder) or that is not valid UTF-8
// (which no line of the list could name so that it opens: a Windows-1251 name, for one, shown
// here read as Windows-1251), with every line break shown as "⏎". A folder left out is not
// searched; its entry ends in "/".
struct FoundFiles {
    QStringList found;
    QStringList skipped;
};

// Every entry of the folder whose name matches the mask, of any kind ("." and ".." included when
// the mask matches them), each as JoinPath(folder, name), in the file system's order; then the
// same for each subfolder, depth first. Hidden and system folders are not entered, nor a folder
// reached again through a link. A folder that cannot be listed yields nothing. Names that cannot
// be one line of the list go to skipped instead, when they match or would be entered.
FoundFiles FindFiles(const QString &folder, const QString &mask);

// The lines of the file list as the user sees them: a line ends at a paragraph or a line
// separator, and the text is taken as it stands (a no-break space stays one).
QStringList ListLines(const QString &rawText);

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
