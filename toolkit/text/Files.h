#pragma once

// The one way the program reads and writes whole files.
//
// Reading: readWholeFile takes what a name refers to (a link is followed) only when it is a
// regular file. A pipe, a device or a socket is refused before anything is read, and opening
// never waits: a pipe without a writer or a device that blocks on open cannot hang the program,
// and /dev/zero cannot fill the memory. The content is read into one buffer of the size the
// file has, so a file costs its own size in memory and no more.
//
// Writing: replaceFile writes the new content to a temporary file in the target's folder and
// then renames it over the target (a scratch file exchanges names with the old one, which is then
// removed: on ext4 that spares a wait for the disk). The temporary file has no name while it is
// written (O_TMPFILE, where the system has it): a new target's name is then linked to it once it
// is whole, and threads writing many new files into one folder do not wait for each other. Every
// write, the flush to the disk and the closing are checked, so a full disk is reported (the
// buffered write of Qt 6.4's QSaveFile was not); on any failure the temporary file is removed and
// the target keeps its old bytes. The rename replaces the name itself: a symbolic link, a pipe or a
// device standing at the name is replaced by the new file, never written through. An existing file
// keeps its permission bits; a read-only one is refused, as writing it in place would be.
//
// A write killed before its rename leaves nothing behind where the temporary file had no name;
// a named one (an old file's replacement between its link and its rename, or a system without
// unnamed files) stays. The first replacement of a name in a run removes the regular files beside
// it that carry that name's temporary names (".NAME." and six letters or digits) and have not
// changed for ten minutes: no live write leaves its file unchanged that long.
//
// Failures carry the system's error number and its words, for the callers' own messages.
//
// Tests make any step of a write fail through the StepFaults seam below (its doubles are in
// tests/support/FileFaults.h).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace files {

// The error number of a refused pipe, device or socket; the system has none of its own.
inline constexpr int NotRegularFile = -1;

// Why a read or a write failed.
struct Failure {
    int code = 0;   // errno, or NotRegularFile
    QString reason; // the system's words for it ("No space left on device")
};

Failure failureOf(int code);

struct ReadResult {
    QByteArray content;
    std::optional<Failure> failure;
};

// The whole content of the regular file at path; a folder fails with EISDIR, anything else that
// is not a regular file with NotRegularFile.
ReadResult readWholeFile(const QString &path);

// readWholeFile for a file that must begin with head: its first head.size() bytes are read before
// anything else is allocated, and a file that begins otherwise, or is shorter, is read no further:
// content is then the bytes read, which do not begin with head. A file of many gigabytes that is
// not what the caller wants costs a few bytes.
ReadResult readWholeFileStartingWith(const QString &path, QByteArrayView head);

// A whole file is read in pieces of at most this many bytes.
inline constexpr qsizetype ReadPiece = qsizetype(16) << 20;

// What the caller knows of a name before it is read: a listing of its folder said it is a regular
// file (the look before opening is then spared; the look at the opened file still refuses
// anything else), or nothing.
enum class Known { Nothing, RegularFile };

// What a look at a regular file tells of it: where it lives (device and inode), its size, and its
// modification and change times to the nanosecond.
struct FileStatus {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    friend bool operator==(const FileStatus &, const FileStatus &) = default;
};

// The same read into buffer, whose memory is kept for the next file: a reader of many files of
// similar size allocates once. On failure buffer is empty. With opened, it also gives the status
// of the very file it read, as it was when opened.
std::optional<Failure> readWholeFile(const QString &path, QByteArray &buffer,
                                     Known known = Known::Nothing, FileStatus *opened = nullptr);

// A folder held open, whose files are then read by their names alone: reading thousands of files
// of one folder spares the walk along its path for each of them.
class Folder {
public:
    explicit Folder(const QString &path);
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The descriptor, -1 when the folder could not be opened.
    int descriptor() const { return m_fd; }
    // Why it could not be opened.
    const Failure &failure() const { return m_failure; }

private:
    int m_fd = -1;
    Failure m_failure;
};

// readWholeFile for the file of the folder with the given name (in the system's encoding, as the
// folder's listing gives it). A folder that could not be opened fails as it failed.
std::optional<Failure> readWholeFile(const Folder &folder, const QByteArray &systemName,
                                     QByteArray &buffer, Known known = Known::Nothing);

// The status of the regular file a name (in the system's encoding, QFile::encodeName) refers to;
// none for a missing file, a folder, a pipe or a device.
std::optional<FileStatus> regularFileStatus(const QByteArray &systemName);

// How much a written file is worth: Synced files reach the disk before they replace the old one
// (settings, lists, documents); Scratch files (a photo handed on and read straight back) skip
// that wait.
enum class Durability { Synced, Scratch };

// Replaces the file at path with content, all or nothing (see the opening comment). Nothing on
// success.
std::optional<Failure> replaceFile(const QString &path, QByteArrayView content,
                                   Durability durability = Durability::Synced);

// A replaceFile whose content comes in pieces, for a file too large to hold in memory whole: the
// temporary file is made at once, each piece written as it comes, and commit puts it in place.
// The first failure is kept and returned by every later call; a replacement destroyed without a
// commit, or whose commit failed, removes its temporary file and leaves the target as it was.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path, Durability durability = Durability::Synced);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    std::optional<Failure> write(QByteArrayView piece);
    std::optional<Failure> commit();

private:
    class Temporary;
    std::unique_ptr<Temporary> m_temporary;
    std::optional<Failure> m_failure;
};

// The steps of replaceFile, in their order. Write is taken once per write call (a large content
// is written in pieces of WritePiece bytes); Flush only for Synced files.
enum class Step { Create, Write, Flush, Close, Rename };
inline constexpr qsizetype WritePiece = qsizetype(1) << 20;

// Decides before each step of a write whether it fails. The default lets every step run.
class StepFaults {
public:
    virtual ~StepFaults() = default;
    // The error number the step fails with instead of running, or 0 to run it.
    virtual int failure(Step step, const QString &path) = 0;
};

// Replaces the seam; null puts the default back. Returns the one replaced; the caller keeps
// ownership and restores the previous seam before the replacement dies (the doubles do both).
StepFaults *setStepFaults(StepFaults *replacement);

} // namespace files
