#pragma once

// What tells one state of a file from another without reading it: the file's identity (device
// and inode), its size and its modification and change times to the nanosecond. A file is read
// together with the stamp of the very file that was opened.

#include "toolkit/text/Files.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ini {

struct FileStamp {
    files::FileStatus status;
    // False when the change time lies so close to the moment the file was read that a later
    // change could carry the very same times (the system stamps files from a clock that advances
    // in ticks). Every change of a file, its times set by a program included, sets the change
    // time to the clock's present, so a change time from well before the reading settles it;
    // a modification time can be anything a program set, even one in the future.
    bool settled = false;

    bool sameFile(const FileStamp &other) const { return status == other.status; }
};

// The stamp of a regular file; none for a missing file, a folder, a pipe or a device. The file
// name is in the system's encoding (QFile::encodeName).
std::optional<FileStamp> stampOf(const QByteArray &systemName);

struct StampedContent {
    QByteArray bytes;
    std::optional<FileStamp> stamp;        // none when there was no regular file to read
    std::optional<files::Failure> failure; // why not
};

// Reads a regular file whole, without blocking on what is not one; anything else, or a file that
// cannot be read, reads as empty, with the reason.
StampedContent readStamped(const QString &fileName);

// The clock that dates each read, in nanoseconds since 1970 (the system's real-time clock by
// default). A fuzzer that writes a file and reads it back thousands of times a second sets one
// running ahead, so that the stamps it reads count as settled, as those of a file written a while
// before; nothing else may then change its files behind its back. Returns the one replaced; null
// puts the default back.
using ReadClock = qint64 (*)();
ReadClock setReadClock(ReadClock replacement);

} // namespace ini
