#include "toolkit/text/Files.h"

#include "toolkit/text/Slot.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace files {
namespace {

class NoFaults : public StepFaults {
public:
    int failure(Step, const QString &) override { return 0; }
};

seams::Slot<StepFaults, NoFaults> faultSlot;

StepFaults &stepFaults()
{
    return faultSlot.get();
}

// Owns a descriptor; closing it early reports the error of close.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

Failure lastFailure()
{
    return failureOf(errno);
}

// Reads until the end of the file into content, which has the size the file said it has. The
// buffer grows only when the file holds more than that (it grew meanwhile, or reports no size).
std::optional<Failure> readToEnd(int fd, QByteArray &content, qsizetype offset = 0)
{
    for (;;) {
        char probe[4096];
        const bool full = offset == content.size();
        char *into = full ? probe : content.data() + offset;
        const size_t room =
            full ? sizeof probe : size_t(std::min(content.size() - offset, ReadPiece));
        const ssize_t got = ::read(fd, into, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return lastFailure();
        if (got == 0)
            break;
        if (full)
            content.append(probe, got);
        offset += got;
    }
    content.truncate(offset);
    return std::nullopt;
}

// Fills bytes from the file, or as much of it as the file holds; bytes is cut to what was read.
std::optional<Failure> readFully(int fd, QByteArray &bytes)
{
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + offset, size_t(bytes.size() - offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return lastFailure();
        if (got == 0)
            break;
        offset += got;
    }
    bytes.truncate(offset);
    return std::nullopt;
}

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStatus statusFrom(const struct stat &info)
{
    FileStatus status;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.size = info.st_size;
    status.modifiedNs = nanoseconds(info.st_mtim);
    status.changedNs = nanoseconds(info.st_ctim);
    return status;
}

// readWholeFile into buffer, which is left in any state on failure. A relative name is taken in
// the folder of descriptor `at` (AT_FDCWD: the current one).
std::optional<Failure> readInto(int at, const QByteArray &name, QByteArray &buffer, Known known,
                                FileStatus *opened, QByteArrayView head = {})
{
    struct stat info {};
    // Checked before opening as well, unless a listing just said so: opening some devices has
    // effects of its own.
    if (known != Known::RegularFile) {
        if (::fstatat(at, name.constData(), &info, 0) != 0)
            return lastFailure();
        if (S_ISDIR(info.st_mode))
            return failureOf(EISDIR);
        if (!S_ISREG(info.st_mode))
            return failureOf(NotRegularFile);
    }
    Descriptor file(::openat(at, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return lastFailure();
    // The name may have been replaced since the listing or the first look.
    if (::fstat(file.get(), &info) != 0)
        return lastFailure();
    if (!S_ISREG(info.st_mode))
        return failureOf(S_ISDIR(info.st_mode) ? EISDIR : NotRegularFile);
    if (opened)
        *opened = statusFrom(info);
    const auto size = qsizetype(info.st_size);
    qsizetype offset = 0;
    if (!head.isEmpty()) {
        QByteArray start(head.size(), Qt::Uninitialized);
        if (auto failure = readFully(file.get(), start))
            return failure;
        if (start != head) {
            buffer = start;
            return std::nullopt;
        }
        offset = head.size();
    }
    // A new buffer is allocated at the file's size exactly, without room to grow.
    if (buffer.capacity() < size || !buffer.isDetached())
        buffer = QByteArray(size, Qt::Uninitialized);
    else
        buffer.resize(size);
    if (offset > 0)
        std::memcpy(buffer.data(), head.data(), size_t(offset));
    return readToEnd(file.get(), buffer, offset);
}

constexpr char TemporaryLetters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int TemporarySuffixLength = 6;

// The start of the temporary names of a target's writes: the target's name hidden behind a dot
// and followed by a dot, in the target's folder.
QByteArray temporaryStemFor(const QByteArray &target)
{
    constexpr qsizetype MaxBaseLength = 200; // leaves room below the system's 255-byte names
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray stem = target.first(slash + 1);
    stem += '.';
    stem += target.sliced(slash + 1).first(std::min(target.size() - slash - 1, MaxBaseLength));
    stem += '.';
    return stem;
}

// A name beside the target that no other file has: the target's name hidden behind a dot,
// followed by random letters, so that it matches no mask the target's name matches.
QByteArray temporaryNameFor(const QByteArray &target)
{
    QByteArray name = temporaryStemFor(target);
    for (int i = 0; i < TemporarySuffixLength; ++i)
        name +=
            TemporaryLetters[QRandomGenerator::global()->bounded(int(sizeof TemporaryLetters - 1))];
    return name;
}

// A write changes its temporary file at least this often (it is made, then written piece by
// piece): one left unchanged for longer belongs to a write that was killed before its rename.
constexpr qint64 StaleTemporaryNs = qint64(10) * 60 * 1'000'000'000;

bool isTemporaryName(QByteArrayView name, QByteArrayView stem)
{
    if (name.size() != stem.size() + TemporarySuffixLength || !name.startsWith(stem))
        return false;
    const QByteArrayView suffix = name.sliced(stem.size());
    return std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return std::find(std::begin(TemporaryLetters), std::end(TemporaryLetters) - 1, c) !=
               std::end(TemporaryLetters) - 1;
    });
}

// The names in a folder that are temporary names of one target (its hidden stem followed by
// the suffix), from a listing of the folder's hidden names taken less than StaleTemporaryNs
// ago. A temporary file made after the listing is not stale before the listing is renewed, so
// every stale one is found, while writing thousands of files into one folder lists it once
// rather than once for each file.
std::vector<QByteArray> temporaryNamesIn(const QByteArray &folder, QByteArrayView hiddenStem,
                                         qint64 now)
{
    struct Listing {
        qint64 takenNs = 0;
        std::vector<QByteArray> hidden;
    };
    static std::mutex listingsMutex;
    static std::map<QByteArray, Listing> listings;
    const std::lock_guard lock(listingsMutex);
    Listing &listing = listings[folder];
    if (listing.takenNs == 0 || now - listing.takenNs >= StaleTemporaryNs) {
        listing = Listing{now, {}};
        DIR *dir = ::opendir(folder.constData());
        while (const dirent *entry = dir ? ::readdir(dir) : nullptr) {
            if (entry->d_name[0] == '.')
                listing.hidden.emplace_back(entry->d_name);
        }
        if (dir)
            ::closedir(dir);
    }
    std::vector<QByteArray> names;
    for (const QByteArray &name : listing.hidden) {
        if (isTemporaryName(name, hiddenStem))
            names.push_back(name);
    }
    return names;
}

// Removes the regular files beside the target that carry its temporary names and that no write
// has touched for StaleTemporaryNs, once for each target in the program's run that has any.
void removeStaleTemporaries(const QByteArray &target)
{
    const QByteArray stem = temporaryStemFor(target);
    const qsizetype slash = stem.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : stem.first(std::max<qsizetype>(slash, 1));
    const QByteArrayView hiddenStem = QByteArrayView(stem).sliced(slash + 1);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::vector<QByteArray> names = temporaryNamesIn(folder, hiddenStem, nanoseconds(now));
    if (names.empty())
        return;
    static std::mutex sweptMutex;
    static std::set<QByteArray> swept;
    {
        const std::lock_guard lock(sweptMutex);
        if (!swept.insert(target).second)
            return;
    }
    for (const QByteArray &name : names) {
        const QByteArray path = folder + '/' + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (nanoseconds(now) - nanoseconds(info.st_mtim) > StaleTemporaryNs)
            ::unlink(path.constData());
    }
}

// Whether an open file can be given a name: through /proc, which may be missing.
bool unnamedFilesLinkable()
{
    static const bool linkable = ::access("/proc/self/fd", F_OK) == 0;
    return linkable;
}

} // namespace

// The temporary file, made by open and put in place by commit; removed unless it was.
//
// The new content goes into a file without a name in the target's folder (O_TMPFILE), which is
// then linked at the target's name: where no file has that name yet, that one change of the
// folder is all. Neither the making of the file nor a look at the name beforehand holds the
// folder, and every change of a folder waits for the ones before it, so many threads writing new
// files into one folder write them side by side. Where the name is taken, the new file is linked
// under a temporary name and moved into place as a named temporary file is. Where the system
// makes no unnamed files, a named temporary file from the start.
class FileReplacement::Temporary {
public:
    Temporary(QString path, Durability durability)
        : m_path(std::move(path))
        , m_target(QFile::encodeName(m_path))
        , m_durability(durability)
    {}
    ~Temporary()
    {
        if (!m_temporary.isEmpty())
            ::unlink(m_temporary.constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    std::optional<Failure> open()
    {
        removeStaleTemporaries(m_target);
        if (const int injected = stepFaults().failure(Step::Create, m_path))
            return failureOf(injected);
        if (unnamedFilesLinkable()) {
            m_file.reset(openUnnamed());
            if (m_file.get() >= 0) {
                m_unnamed = true;
                return std::nullopt;
            }
        }
        return openNamed();
    }

    std::optional<Failure> write(QByteArrayView content)
    {
        for (qsizetype done = 0; done < content.size();) {
            const qsizetype piece = std::min(content.size() - done, WritePiece);
            if (const int injected = stepFaults().failure(Step::Write, m_path))
                return failureOf(injected);
            const ssize_t written = ::write(m_file.get(), content.data() + done, size_t(piece));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return lastFailure();
            if (written == 0)
                return failureOf(ENOSPC);
            done += written;
        }
        return std::nullopt;
    }

    std::optional<Failure> commit()
    {
        if (m_durability == Durability::Synced) {
            if (auto failure = step(Step::Flush, [&] { return ::fsync(m_file.get()) == 0; }))
                return failure;
        }
        if (m_unnamed)
            return nameUnnamed();
        if (auto failure = step(Step::Close, [&] { return m_file.close(); }))
            return failure;
        if (auto failure = step(Step::Rename, [&] { return moveIntoPlace(); }))
            return failure;
        return std::nullopt;
    }

private:
    int openUnnamed() const
    {
        const qsizetype slash = m_target.lastIndexOf('/');
        const QByteArray folder =
            slash < 0 ? QByteArray(".") : m_target.first(std::max<qsizetype>(slash, 1));
        return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    }

    // A named temporary file beside the target, once the target is known to be replaceable.
    std::optional<Failure> openNamed()
    {
        std::optional<mode_t> mode;
        if (auto failure = checkOld(mode))
            return failure;
        if (auto failure = create(m_file))
            return failure;
        if (mode)
            ::fchmod(m_file.get(), *mode);
        return std::nullopt;
    }

    // Gives the whole unnamed file the target's name. The descriptor stays open until the file
    // has a name (closing it would free the file), so both steps are asked first and the close
    // follows the link; should the close fail, the new name goes again.
    std::optional<Failure> nameUnnamed()
    {
        if (const int injected = stepFaults().failure(Step::Close, m_path))
            return failureOf(injected);
        if (const int injected = stepFaults().failure(Step::Rename, m_path))
            return failureOf(injected);
        const QByteArray opened = "/proc/self/fd/" + QByteArray::number(m_file.get());
        if (::linkat(AT_FDCWD, opened.constData(), AT_FDCWD, m_target.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            if (m_file.close())
                return std::nullopt;
            const Failure failure = lastFailure();
            ::unlink(m_target.constData());
            return failure;
        }
        if (errno != EEXIST)
            return lastFailure();
        std::optional<mode_t> mode;
        if (auto failure = checkOld(mode))
            return failure;
        if (mode)
            ::fchmod(m_file.get(), *mode);
        if (auto failure = linkTemporary(opened))
            return failure;
        if (!m_file.close() || !moveIntoPlace())
            return lastFailure();
        return std::nullopt;
    }

    // Refuses a folder at the name and a read-only file (root may replace anything; everyone
    // else keeps the refusal writing it in place would give). A regular file's permission bits are
    // kept for the new one in mode.
    std::optional<Failure> checkOld(std::optional<mode_t> &mode) const
    {
        struct stat old {};
        if (::lstat(m_target.constData(), &old) != 0)
            return std::nullopt;
        if (S_ISDIR(old.st_mode))
            return failureOf(EISDIR);
        if (S_ISREG(old.st_mode) && ::access(m_target.constData(), W_OK) != 0)
            return lastFailure();
        if (S_ISREG(old.st_mode))
            mode = old.st_mode & 07777;
        return std::nullopt;
    }

    // Gives the unnamed file a temporary name beside the target.
    std::optional<Failure> linkTemporary(const QByteArray &opened)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = temporaryNameFor(m_target);
            if (::linkat(AT_FDCWD, opened.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                m_temporary = std::move(name);
                return std::nullopt;
            }
            if (errno != EEXIST)
                return lastFailure();
        }
        return failureOf(EEXIST);
    }

    // Puts the new file at the name. ext4 writes a file out at once when it is renamed over
    // another (its guard against empty files after a crash), which made every scratch write wait
    // for the disk; exchanging the two names does not, and the old file, now under the temporary
    // name, is removed as the temporary file would be. Where the name is free, or the file system
    // cannot exchange, a rename.
    bool moveIntoPlace()
    {
        if (m_durability == Durability::Scratch &&
            ::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, m_target.constData(),
                        RENAME_EXCHANGE) == 0)
            return true;
        if (::rename(m_temporary.constData(), m_target.constData()) != 0)
            return false;
        m_temporary.clear();
        return true;
    }

    template <class Action> std::optional<Failure> step(Step which, Action &&action)
    {
        if (const int injected = stepFaults().failure(which, m_path))
            return failureOf(injected);
        if (!action())
            return lastFailure();
        return std::nullopt;
    }

    std::optional<Failure> create(Descriptor &file)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = temporaryNameFor(m_target);
            const int fd = ::open(name.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_temporary = std::move(name);
                file.reset(fd);
                return std::nullopt;
            }
            if (errno != EEXIST)
                return lastFailure();
        }
        return failureOf(EEXIST);
    }

    QString m_path;
    QByteArray m_target;
    Durability m_durability;
    QByteArray m_temporary; // the temporary file's name while it exists
    Descriptor m_file{-1};
    bool m_unnamed = false; // the new file has no name until commit links it
};

FileReplacement::FileReplacement(const QString &path, Durability durability)
    : m_temporary(std::make_unique<Temporary>(path, durability))
{
    if (path.isEmpty())
        m_failure = failureOf(ENOENT);
    else
        m_failure = m_temporary->open();
}

FileReplacement::~FileReplacement() = default;

std::optional<Failure> FileReplacement::write(QByteArrayView piece)
{
    if (!m_failure)
        m_failure = m_temporary->write(piece);
    return m_failure;
}

std::optional<Failure> FileReplacement::commit()
{
    if (!m_failure)
        m_failure = m_temporary->commit();
    return m_failure;
}

Failure failureOf(int code)
{
    if (code == NotRegularFile)
        return Failure{code, QStringLiteral("Not a regular file")};
    return Failure{code, qt_error_string(code)};
}

ReadResult readWholeFileStartingWith(const QString &path, QByteArrayView head)
{
    ReadResult result;
    result.failure =
        readInto(AT_FDCWD, QFile::encodeName(path), result.content, Known::Nothing, nullptr, head);
    if (result.failure)
        result.content.clear();
    return result;
}

ReadResult readWholeFile(const QString &path)
{
    ReadResult result;
    result.failure = readWholeFile(path, result.content);
    return result;
}

std::optional<Failure> readWholeFile(const QString &path, QByteArray &buffer, Known known,
                                     FileStatus *opened)
{
    std::optional<Failure> failure =
        readInto(AT_FDCWD, QFile::encodeName(path), buffer, known, opened);
    if (failure)
        buffer.clear();
    return failure;
}

Folder::Folder(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        m_failure = lastFailure();
}

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<Failure> readWholeFile(const Folder &folder, const QByteArray &systemName,
                                     QByteArray &buffer, Known known)
{
    std::optional<Failure> failure =
        folder.descriptor() < 0 ? std::optional<Failure>(folder.failure())
                                : readInto(folder.descriptor(), systemName, buffer, known, nullptr);
    if (failure)
        buffer.clear();
    return failure;
}

std::optional<FileStatus> regularFileStatus(const QByteArray &systemName)
{
    struct stat info {};
    if (::stat(systemName.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return statusFrom(info);
}

std::optional<Failure> replaceFile(const QString &path, QByteArrayView content,
                                   Durability durability)
{
    FileReplacement replacement(path, durability);
    replacement.write(content);
    return replacement.commit();
}

StepFaults *setStepFaults(StepFaults *replacement)
{
    return faultSlot.set(replacement);
}

} // namespace files
