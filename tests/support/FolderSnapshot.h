#pragma once

// What a folder tree holds, to show that a failed write changed nothing: every entry's path
// below the folder with its bytes, a link's target or a mark for a folder. Hidden entries are
// included, so a stray temporary file shows.

#include "tests/support/FileFaults.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QTest>

namespace testfiles {

using FolderSnapshot = QMap<QString, QByteArray>;

inline FolderSnapshot snapshotOf(const QString &folder)
{
    FolderSnapshot entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = path.mid(folder.size());
        if (info.isSymLink()) {
            entries.insert(name, "-> " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            entries.insert(name, "<folder>");
        } else {
            QFile file(path);
            entries.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
        }
    }
    return entries;
}

// The steps of a whole-file write that waits for the disk, each in turn.
inline const QList<files::Step> &syncedSteps()
{
    using enum files::Step;
    static const QList<files::Step> steps{Create, Write, Flush, Close, Rename};
    return steps;
}

} // namespace testfiles
